// The diagrams of the programs drawn into memory: the same drawing functions
// on a canvas of the program's graphics mode, handed back as the picture,
// which gives its pixels and its files as the programs write them; and what
// figures drawn elsewhere take from the programs' diagrams: the corners of the
// Di-Ol-Sil diagram and the fit of the regression program's plot.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <functional>
#include <string>
#include <vector>

#include "earlylate/diagram.h"
#include "core/failure.h"
#include "core/picture.h"
#include "platform/vector.h"
#include "canvas/canvas.h"
#include "canvas/font.h"
#include "projection/diagram.h"
#include "python/src/bindings.h"
#include "python/src/rows.h"
#include "rareearth/diagram.h"
#include "regression/regression.h"
#include "spider/diagram.h"
#include "spider/profile.h"

namespace tessera::python {

namespace {

// A drawn picture for the Python side: its raster and palette, and its
// files as the suite writes them (PNG of the raster, SVG and PDF of the
// drawing operations).
class DrawnPicture {
 public:
  explicit DrawnPicture(Picture p) : picture_(std::move(p)) {}

  py::array_t<std::uint8_t> pixels() const {
    py::array_t<std::uint8_t> a({picture_.height, picture_.width});
    std::copy(picture_.pixels.begin(), picture_.pixels.end(), a.mutable_data());
    return a;
  }
  py::list palette() const {
    py::list l;
    for (const Rgb& c : picture_.palette) l.append(py::make_tuple(c.r, c.g, c.b));
    return l;
  }
  py::bytes png() const { return py::bytes(encode_png(picture_)); }
  py::bytes vector(VectorFormat format) const {
    try {
      return py::bytes(encode_vector(picture_, format));
    } catch (const VectorError& e) {
      throw std::runtime_error(e.what());
    }
  }

 private:
  Picture picture_;
};

// Draws on a fresh canvas of `mode`; a failure of the drawing (a logarithm of
// a value not above 0) or a missing font becomes a Python error.
py::dict drawn(GraphicsMode mode, const std::function<void(Canvas&)>& draw) {
  Canvas g;
  try {
    g.set_mode(mode);
    draw(g);
  } catch (const ProgramError& e) {
    throw py::value_error(reason_of(e));
  } catch (const FontError& e) {
    throw std::runtime_error(e.what());
  }
  py::dict d;
  d["picture"] = DrawnPicture(g.picture());
  return d;
}

const DisplayProfile& profile_of(const std::string& program, const std::string& display) {
  if (display != "EGA" && display != "CGA") throw py::value_error("the display is \"EGA\" or \"CGA\"");
  const bool ega = display == "EGA";
  if (program == "ree") return ega ? rareearth::kEgaProfile : rareearth::kCgaProfile;
  return ega ? spider::kEgaProfile : spider::kCgaProfile;
}

template <std::size_t N>
std::vector<elements::Values<N>> rows_of(const py::array_t<float, py::array::c_style | py::array::forcecast>& a) {
  if (a.ndim() != 2 || a.shape(1) != static_cast<py::ssize_t>(N))
    throw py::value_error(std::to_string(N) + " values per analysis are needed");
  std::vector<elements::Values<N>> rows(static_cast<std::size_t>(a.shape(0)));
  const auto v = a.unchecked<2>();
  for (py::ssize_t i = 0; i < a.shape(0); ++i)
    for (std::size_t k = 0; k < N; ++k) rows[static_cast<std::size_t>(i)][k] = v(i, static_cast<py::ssize_t>(k));
  return rows;
}

// An element pattern diagram of the analyses `series` (normalized values,
// one row each) with element labels from `label_values`.  An analysis the
// diagram cannot draw (the program would stop on it) is left out and named in
// "skipped" with its reason; the others are drawn as the program draws them.
template <std::size_t N, class Draw>
py::dict pattern_diagram(const DisplayProfile& p, const py::array_t<float, py::array::c_style | py::array::forcecast>& series,
                         const std::vector<float>& label_values, Draw draw) {
  std::vector<elements::Values<N>> rows = rows_of<N>(series);
  if (label_values.size() != N) throw py::value_error("one label value per element is needed");
  elements::Values<N> labels{};
  std::copy(label_values.begin(), label_values.end(), labels.begin());
  std::vector<elements::Values<N>> drawable;
  py::list skipped;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Canvas trial;
    try {
      trial.set_mode(p.plot_mode);
      draw(trial, p, std::vector<elements::Values<N>>{rows[i]}, labels);
      drawable.push_back(rows[i]);
    } catch (const ProgramError& e) {
      skipped.append(py::make_tuple(i, reason_of(e)));
    } catch (const FontError& e) {
      throw std::runtime_error(e.what());
    }
  }
  py::dict d = drawn(p.plot_mode, [&](Canvas& g) { draw(g, p, drawable, labels); });
  d["skipped"] = skipped;
  return d;
}

py::dict ree_diagram(const py::array_t<float, py::array::c_style | py::array::forcecast>& series,
                     const std::vector<float>& label_values, const std::string& display) {
  return pattern_diagram<rareearth::kElements>(profile_of("ree", display), series, label_values,
                                               [](Canvas& g, const DisplayProfile& p, const auto& s, const auto& l) {
                                                 rareearth::draw_diagram(g, p, s, l);
                                               });
}

py::dict spider_diagram(const py::array_t<float, py::array::c_style | py::array::forcecast>& series,
                        const std::vector<float>& label_values, const std::string& display) {
  return pattern_diagram<spider::kElements>(profile_of("spider", display), series, label_values,
                                            [](Canvas& g, const DisplayProfile& p, const auto& s, const auto& l) {
                                              spider::draw_diagram(g, p, s, l);
                                            });
}

py::dict earlylate_diagram(const std::vector<float>& early, const std::vector<float>& late) {
  if (early.size() != earlylate::kElements || late.size() != earlylate::kElements)
    throw py::value_error("37 values per analysis are needed");
  earlylate::Values e{}, l{};
  std::copy(early.begin(), early.end(), e.begin());
  std::copy(late.begin(), late.end(), l.begin());
  const earlylate::Bars bars = earlylate::compare(e, l);
  return drawn(GraphicsMode::kEga, [&](Canvas& g) { earlylate::draw_diagram(g, bars); });
}

py::dict projection_diagram(const py::array_t<float, py::array::c_style | py::array::forcecast>& points) {
  if (points.ndim() != 2 || points.shape(1) != 2) throw py::value_error("points are pairs of x and y");
  std::vector<projection::Point> p;
  const auto v = points.unchecked<2>();
  for (py::ssize_t i = 0; i < points.shape(0); ++i) p.push_back({v(i, 0), v(i, 1)});
  return drawn(GraphicsMode::kCga, [&](Canvas& g) { projection::draw_diagram(g, p); });
}

// The corners of the Di-Ol-Sil diagram in its units, as the projection
// program draws them: the outline runs -SIL, OL, SIL, DI and back; EN is the
// foot of the tick under the base.
py::dict projection_corners() {
  py::dict d;
  for (auto [name, p] : {std::pair{"-SIL", projection::kNegativeSilVertex}, std::pair{"OL", projection::kOlVertex},
                         std::pair{"SIL", projection::kSilVertex}, std::pair{"DI", projection::kDiVertex},
                         std::pair{"EN", projection::kEnTick}})
    d[name] = py::make_tuple(p.x, p.y);
  return d;
}

// The regression program's fit of the points (x[i], y[i]): the least-squares
// line, the correlation coefficient, means and limits, as its results screen
// shows them.  Points the program could not fit (all X or all Y equal) are a
// Python error with the error handler's reason.
py::dict regression_fit(const py::array_t<float, py::array::c_style | py::array::forcecast>& x,
                        const py::array_t<float, py::array::c_style | py::array::forcecast>& y) {
  if (x.ndim() != 1 || y.ndim() != 1 || x.shape(0) != y.shape(0))
    throw py::value_error("x and y are one value per point");
  std::vector<stacklang::Point> points(static_cast<std::size_t>(x.shape(0)));
  const auto xs = x.unchecked<1>();
  const auto ys = y.unchecked<1>();
  for (py::ssize_t i = 0; i < x.shape(0); ++i) points[static_cast<std::size_t>(i)] = {xs(i), ys(i)};
  regression::Fit f;
  try {
    f = regression::fit_line(points);
  } catch (const ProgramError& e) {
    throw py::value_error(reason_of(e));
  }
  py::dict d;
  d["n"] = f.n;
  d["m"] = f.m;
  d["b"] = f.b;
  d["r"] = f.r;
  d["mean_x"] = f.mean_x;
  d["mean_y"] = f.mean_y;
  d["min_x"] = f.min_x;
  d["max_x"] = f.max_x;
  d["min_y"] = f.min_y;
  d["max_y"] = f.max_y;
  return d;
}

}  // namespace

void bind_diagrams(py::module_& m) {
  py::class_<DrawnPicture>(m, "Picture")
      .def_property_readonly("pixels", &DrawnPicture::pixels)
      .def_property_readonly("palette", &DrawnPicture::palette)
      .def("png", &DrawnPicture::png)
      .def("svg", [](const DrawnPicture& p) { return p.vector(VectorFormat::kSvg); })
      .def("pdf", [](const DrawnPicture& p) { return p.vector(VectorFormat::kPdf); });
  m.def("ree_diagram", &ree_diagram);
  m.def("spider_diagram", &spider_diagram);
  m.def("earlylate_diagram", &earlylate_diagram);
  m.def("projection_diagram", &projection_diagram);
  m.def("projection_corners", &projection_corners);
  m.def("regression_fit", &regression_fit);
}

}  // namespace tessera::python
