// Test support for vector files: an SVG or a PDF rendered back to pixels by
// the tools a reader of the file would use (rsvg-convert, pdftoppm), and the
// comparison of such a rendering with the raster picture.
#pragma once

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/picture.h"
#include "tests/harness.h"

namespace tessera::testing {

// A rendering: the colour of each pixel, and its brightness (the largest of
// red, green and blue).
struct Rendering {
  int width = 0, height = 0;
  std::vector<Rgb> colour;
  std::vector<std::uint8_t> level;
  std::uint8_t at(int x, int y) const { return level[static_cast<std::size_t>(y) * width + x]; }
  Rgb rgb(int x, int y) const { return colour[static_cast<std::size_t>(y) * width + x]; }
};

inline Rendering read_rendering(const std::filesystem::path& png_file) {
  const std::string png = slurp(png_file);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rendering r;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return r;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  png_color black{0, 0, 0};
  if (png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
    r.width = static_cast<int>(image.width);
    r.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      r.colour.push_back(Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
      r.level.push_back(std::max({rgb[i], rgb[i + 1], rgb[i + 2]}));
    }
  }
  png_image_free(&image);
  return r;
}

// The SVG file at its own size, through rsvg-convert; empty when that fails.
inline Rendering render_svg(const std::filesystem::path& svg) {
  const std::filesystem::path out = svg.string() + ".rendered.png";
  const std::string cmd = "rsvg-convert -o '" + out.string() + "' '" + svg.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return read_rendering(out);
}

// Page `page` (from 1) of the PDF file at 72 pixels to the inch (one pixel a
// point), through pdftoppm; empty when that fails.
inline Rendering render_pdf(const std::filesystem::path& pdf, int page = 1) {
  const std::string base = pdf.string() + ".rendered";
  const std::string cmd = "pdftoppm -png -r 72 -singlefile -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + pdf.string() + "' '" + base + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return read_rendering(base + ".png");
}

// How a rendering differs from the raster: a pixel is lit in the rendering
// when it is at least half bright, in the raster when it is not background.
// Antialiasing moves the edge of a slanted line by a pixel and closes the gap
// between two lines that nearly meet, so a differing pixel counts as stray
// only when it is lit in one and the other has no lit pixel within one pixel
// of it: a shape missing, added or out of place.
struct Difference {
  int lit = 0;         // lit pixels of the raster
  int differing = 0;   // pixels lit in one and not in the other
  int stray = 0;       // of those, the lit ones with no lit pixel of the other within one pixel
  std::string where;   // the first stray pixel, for the message
};

inline Difference compare(const Picture& raster, const Rendering& r) {
  Difference d;
  if (r.width != raster.width || r.height != raster.height) {
    d.stray = d.differing = 1;
    d.where = "size " + std::to_string(r.width) + "x" + std::to_string(r.height);
    return d;
  }
  auto rendered = [&](int x, int y) { return r.at(x, y) >= 128; };
  auto drawn = [&](int x, int y) { return raster.at(x, y) != 0; };
  // True when `image` has a lit pixel within one pixel of (x, y).
  auto near = [&](auto&& image, int x, int y) {
    for (int v = std::max(0, y - 1); v <= std::min(raster.height - 1, y + 1); ++v)
      for (int u = std::max(0, x - 1); u <= std::min(raster.width - 1, x + 1); ++u)
        if (image(u, v)) return true;
    return false;
  };
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const bool a = drawn(x, y), b = rendered(x, y);
      d.lit += a;
      if (a == b) continue;
      ++d.differing;
      if (a ? !near(rendered, x, y) : !near(drawn, x, y)) {
        if (d.stray++ == 0) d.where = std::to_string(x) + "," + std::to_string(y) + (a ? " drawn" : " rendered");
      }
    }
  }
  return d;
}

inline std::ostream& operator<<(std::ostream& o, const Difference& d) {
  return o << d.differing << " of " << d.lit << " lit pixels differ, " << d.stray << " stray (" << d.where << ")";
}

// Runs a command and gives its standard output.
inline std::string output_of_command(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The number of pages of a PDF file as pdfinfo reports it (-1 when it cannot).
inline int pdf_pages(const std::filesystem::path& pdf) {
  std::istringstream info(output_of_command("pdfinfo '" + pdf.string() + "' 2>/dev/null"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return -1;
}

}  // namespace tessera::testing
