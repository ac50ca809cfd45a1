// Pictures as vector files: the shapes a drawing leaves, written as SVG and
// PDF and rendered back by rsvg-convert and pdftoppm, give the raster picture
// within antialiasing (no pixel more than one pixel from where the raster
// has it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/vector.h"
#include "canvas/canvas.h"
#include "tests/vector_check.h"

namespace tessera {
namespace {

using testing::compare;
using testing::render_pdf;
using testing::render_svg;

class VectorPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tessera-vector-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const Picture& p, VectorFormat format, const std::string& name) {
    const std::filesystem::path file = dir_ / name;
    testing::spit(file, encode_vector(p, format));
    return file;
  }

  std::filesystem::path dir_;
};

// A diagram of every kind of shape: a stroke frame, lines cut by a viewport,
// markers, points, text in the grid, a scroll of rows 1 to 24 that cuts a
// line in two, and a label written over another.
void diagram(Canvas& c, GraphicsMode mode) {
  c.set_mode(mode);
  const int h = mode_geometry(mode).cell_height;
  const int height = mode_geometry(mode).height;
  c.move_to(100, 10);
  for (int i = 0; i < 2; ++i) c.draw_strokes("NL6;D66;");
  for (int i = 0; i < 10; ++i) c.draw_strokes("NU3;R30;");
  c.line(610, static_cast<float>(height - 3 * h), 630, static_cast<float>(height - 1));  // into row 25
  c.print_at(1, 2, "10000", true);
  c.print_at(24, 5, "SCROLLED", true);  // moves up to row 23
  c.print_at(25, 13, "LA  CE  ND", false);
  c.print_at(25, 40, "WRITTEN", false);
  c.print_at(25, 40, "OVER", false);
  c.set_viewport(100, 10, 400, 142);
  c.set_window(0, 0, 10, 4);
  c.move_to(0, 1);
  for (int k = 1; k <= 12; ++k) {
    const float y = 1 + 2.5f * std::sin(0.9f * static_cast<float>(k));
    c.line_to(static_cast<float>(k), y);
    c.circle(static_cast<float>(k), y, 0.1f);
  }
  c.line(-5, -5, 20, 9);  // through the viewport, cut at its edges
  c.set_viewport(0, 0, 639, height - 1);
  c.set_window(0, 0, 639, static_cast<float>(height - 1));
  for (int i = 0; i < 20; ++i) c.plot_point(450.0f + 7 * i, 100.0f + 3 * i);
  c.circle(560, 60, 40);
  c.circle(300, 8 * h, 1.5f);  // smaller than an outline
  // Far off the screen: a line through it from millions of pixels away, and
  // a circle around a centre far outside whose edge crosses it.
  c.line(-3e7f, -1e7f, 3e7f, 1e7f + 150);
  const ModeGeometry& g = mode_geometry(mode);
  const float radius = 3e6f, top = static_cast<float>(g.height) - 40;  // pixel row of its top
  c.circle(320, static_cast<float>(g.height - 1) - (top + radius * g.aspect), radius);
}

TEST_F(VectorPicture, SvgRenderingMatchesTheRaster) {
  for (GraphicsMode mode : {GraphicsMode::kEga, GraphicsMode::kCga}) {
    Canvas c;
    diagram(c, mode);
    const Picture& p = c.picture();
    for (const Shape& s : p.shapes) {
      // Every shape stays near the page, however far off it was drawn.
      EXPECT_LT(std::fabs(s.x1), 2e4) << static_cast<int>(s.kind);
      EXPECT_LT(std::fabs(s.y1), 2e4) << static_cast<int>(s.kind);
    }
    const testing::Rendering r = render_svg(write(p, VectorFormat::kSvg, "p.svg"));
    ASSERT_EQ(r.width, p.width);
    ASSERT_EQ(r.height, p.height);
    const testing::Difference d = compare(p, r);
    EXPECT_EQ(d.stray, 0) << d;
    EXPECT_LT(d.differing, d.lit / 10) << d;
    // Text cells lie on whole pixels: the rows of labels come out exactly,
    // the label written over another included.
    const int h = mode_geometry(mode).cell_height;
    for (int row : {23, 25})
      for (int y = (row - 1) * h; y < row * h; ++y)
        for (int x = 0; x < 400; ++x)
          ASSERT_EQ(r.at(x, y) >= 128, p.at(x, y) != 0) << "row " << row << " at " << x << "," << y;
  }
}

TEST_F(VectorPicture, ThePalettesColours) {
  // EGA: the sixteen colours of its palette; CGA: white on black.
  for (GraphicsMode mode : {GraphicsMode::kEga, GraphicsMode::kCga}) {
    Canvas c;
    c.set_mode(mode);
    for (int colour = 0; colour < 16; ++colour) c.line(10, 5 + 10 * colour, 200, 5 + 10 * colour, colour);
    c.print_at(20, 30, "TEXT", false);
    const testing::Rendering r = render_svg(write(c.picture(), VectorFormat::kSvg, "p.svg"));
    ASSERT_EQ(r.height, c.picture().height);
    for (int colour = 0; colour < 16; ++colour) {
      const Rgb want = c.picture().palette[static_cast<std::size_t>(colour)];
      const Rgb got = r.rgb(100, 5 + 10 * colour);
      EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "colour " << colour;
    }
    // The glyph cells come out pixel for pixel: white on black.
    const int h = mode_geometry(mode).cell_height;
    int white = 0;
    for (int y = 19 * h; y < 20 * h; ++y) {
      for (int x = 29 * 8; x < 33 * 8; ++x) {
        const Rgb got = r.rgb(x, y);
        const int want = c.picture().at(x, y) ? 255 : 0;
        EXPECT_TRUE(got.r == want && got.g == want && got.b == want) << x << "," << y;
        white += want != 0;
      }
    }
    EXPECT_GT(white, 20);
  }
}

TEST_F(VectorPicture, PdfPageIsThePictureSize) {
  Canvas c;
  diagram(c, GraphicsMode::kEga);
  const std::filesystem::path pdf = write(c.picture(), VectorFormat::kPdf, "p.pdf");
  EXPECT_EQ(testing::pdf_pages(pdf), 1);
  EXPECT_NE(testing::output_of_command("pdfinfo '" + pdf.string() + "'").find(" 640 x 350 pts"), std::string::npos);
  const testing::Difference d = compare(c.picture(), render_pdf(pdf));
  EXPECT_EQ(d.stray, 0) << d;
  EXPECT_LT(d.differing, d.lit / 10) << d;
}

TEST_F(VectorPicture, ThePaperStyleInksInBlackKeepsColoursAndWritesTheCellsAsText) {
  Canvas c;
  c.set_caption("KVTEST, A:ROCKS.DAT");
  c.set_mode(GraphicsMode::kEga);  // the caption is kept over the mode change
  for (int colour = 0; colour < 16; ++colour) c.line(10, 5 + 10 * colour, 200, 5 + 10 * colour, colour);
  c.print_at(20, 30, "TEXT", false);
  c.print_at(22, 40, "WRITTEN", false);
  c.print_at(22, 40, "OVER", false);
  c.plot_point(500, 100);
  const Picture& p = c.picture();
  const std::filesystem::path svg = dir_ / "paper.svg", pdf = dir_ / "paper.pdf";
  testing::spit(svg, encode_vector(p, VectorFormat::kSvg, PictureStyle::kPaper));
  testing::spit(pdf, encode_vector(p, VectorFormat::kPdf, PictureStyle::kPaper));
  // Four pixels a point, so a line a point wide covers whole pixels: the
  // picture 480 by 360 points from (24, 24).
  const std::string svg_png = (dir_ / "paper-svg.png").string(), pdf_png = (dir_ / "paper-pdf").string();
  ASSERT_EQ(std::system(("rsvg-convert -d 288 -p 288 -o '" + svg_png + "' '" + svg.string() + "' 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("pdftoppm -png -r 288 -singlefile '" + pdf.string() + "' '" + pdf_png + "' 2>/dev/null").c_str()), 0);
  for (const std::string& rendered : {svg_png, pdf_png + ".png"}) {
    const testing::Rendering r = testing::read_rendering(rendered);
    ASSERT_EQ(r.width, 4 * 528) << rendered;
    for (int colour = 0; colour < 16; ++colour) {
      const Rgb screen = p.palette[static_cast<std::size_t>(colour)];
      const bool white = screen.r == 255 && screen.g == 255 && screen.b == 255;
      const Rgb want = colour == 0 ? Rgb{255, 255, 255} : white ? Rgb{0, 0, 0} : screen;
      const int y = static_cast<int>(4 * (24 + (5 + 10 * colour + 0.5) * 360.0 / 350.0));
      const Rgb got = r.rgb(400, y);
      EXPECT_TRUE(std::abs(got.r - want.r) < 8 && std::abs(got.g - want.g) < 8 && std::abs(got.b - want.b) < 8)
          << rendered << " colour " << colour << ": " << int{got.r} << "," << int{got.g} << "," << int{got.b};
    }
    // The point: at least 1.5 points (6 pixels here) each way.
    const int px = static_cast<int>(4 * (24 + 500.5 * 0.75)), py = static_cast<int>(4 * (24 + 100.5 * 360.0 / 350.0));
    int across = 0, down = 0;
    for (int d = -8; d <= 8; ++d) {
      across += r.at(px + d, py) < 128;
      down += r.at(px, py + d) < 128;
    }
    EXPECT_GE(across, 6) << rendered;
    EXPECT_GE(down, 6) << rendered;
  }
  const std::string text = testing::output_of_command("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  for (const char* shown : {"TEXT", "OVERTEN", "KVTEST, A:ROCKS.DAT"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  EXPECT_EQ(text.find("WRITTEN"), std::string::npos) << "the cells written over are not text";
  EXPECT_NE(testing::output_of_command("pdfinfo '" + pdf.string() + "'").find(" 528 x 414 pts"), std::string::npos);
}

}  // namespace
}  // namespace tessera
