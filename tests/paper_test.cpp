// The hardcopies of a rare-earth and a projection diagram in the paper style
// (TESSERA_PICTURE_STYLE=paper), read back as a reader of a paper would: the
// PDF through pdftoppm and pdftotext, the SVG through rsvg-convert.  And the
// default style, byte for byte as the files written before the paper style.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/vector_check.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::output_of_command;
using testing::Rendering;

// The page of the paper style, in points: the 480 by 360 picture with a
// margin of 24 and the caption below.
constexpr double kMargin = 24, kWidth = 480, kHeight = 360;

struct Diagram {
  const char* bin;
  const char* script;
  std::vector<const char*> samples;
  int cell_height;
  std::vector<std::string> labels;
  std::string caption;
  const char* reference;  // tests/pictures/NAME.svg and .pdf, the default style
};

const Diagram kDiagrams[] = {
    {"kvlanthe", " RGYree.dat<ENTER>a<ENTER>YY <F12> <ESC>", {"CODES", "REE.DAT"}, 14,
     {"LA", "CE", "ND", "SM", "EU", "GD", "DY", "HO", "ER", "TM", "YB", "LU", "10000", "0.1"},
     "KVLANTHE, A:REE.DAT, chondrite-normalized (default values)", "kvlanthe"},
    {"kvprojec",
     " RBASALTS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER>10<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>"
     "<F12> <ESC>",
     {"CODES", "BASALTS.DAT"}, 8, {"DI", "-SIL", "SIL", "OL", "EN"}, "KVPROJEC, A:BASALTS.DAT", "kvprojec"},
};

// The SVG at one pixel a point, as the PDF is rendered.
Rendering render_svg_in_points(const std::filesystem::path& svg) {
  const std::string out = svg.string() + ".rendered.png";
  if (std::system(("rsvg-convert -d 72 -p 72 -o '" + out + "' '" + svg.string() + "' 2>/dev/null").c_str()) != 0)
    return {};
  return testing::read_rendering(out);
}

// How the rendering of the page shows the raster: each lit pixel of the
// raster has ink near its place on the page, or stands in a text cell that
// has ink (the characters are another font's; ink is any pixel darker than
// three quarters of white), and each inked pixel of the
// picture's area lies near a lit pixel of the raster or in a cell of text.
// The count of pixels of either kind that do not, with the first.
struct Misses {
  int count = 0;
  std::string first;
};

Misses compare_page(const Picture& raster, int cell_height, const Rendering& r) {
  Misses m;
  if (r.width < kWidth + 2 * kMargin || r.height < kHeight + 2 * kMargin) {
    m.count = 1;
    m.first = "page " + std::to_string(r.width) + "x" + std::to_string(r.height);
    return m;
  }
  const double sx = kWidth / raster.width, sy = kHeight / raster.height;
  auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < r.width && y < r.height && r.at(x, y) < 192; };
  auto ink_near = [&](double px, double py, int reach) {
    for (int y = static_cast<int>(py) - reach; y <= static_cast<int>(py) + reach; ++y)
      for (int x = static_cast<int>(px) - reach; x <= static_cast<int>(px) + reach; ++x)
        if (ink(x, y)) return true;
    return false;
  };
  // The cells of the raster's character grid that hold lit pixels, and
  // whether the page has ink in them.
  const int columns = raster.width / 8, rows = raster.height / cell_height;
  std::vector<int> lit_in_cell(static_cast<std::size_t>(columns * rows));
  for (int y = 0; y < rows * cell_height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (raster.at(x, y) != 0) ++lit_in_cell[static_cast<std::size_t>(y / cell_height * columns + x / 8)];
  auto cell_inked = [&](int column, int row) {
    for (int y = static_cast<int>(kMargin + row * cell_height * sy); y < kMargin + (row + 1) * cell_height * sy; ++y)
      for (int x = static_cast<int>(kMargin + column * 8 * sx); x < kMargin + (column + 1) * 8 * sx; ++x)
        if (ink(x, y)) return true;
    return false;
  };
  auto miss = [&](const std::string& what) {
    if (m.count++ == 0) m.first = what;
  };
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x) {
      if (raster.at(x, y) == 0) continue;
      if (ink_near(kMargin + (x + 0.5) * sx, kMargin + (y + 0.5) * sy, 2)) continue;
      if (y / cell_height < rows && cell_inked(x / 8, y / cell_height)) continue;
      miss("raster " + std::to_string(x) + "," + std::to_string(y) + " has no ink");
    }
  auto lit_near = [&](int x, int y) {
    for (int v = std::max(0, y - 2); v <= std::min(raster.height - 1, y + 2); ++v)
      for (int u = std::max(0, x - 2); u <= std::min(raster.width - 1, x + 2); ++u)
        if (raster.at(u, v) != 0) return true;
    return false;
  };
  for (int py = static_cast<int>(kMargin); py < kMargin + kHeight; ++py)
    for (int px = static_cast<int>(kMargin); px < kMargin + kWidth; ++px) {
      if (!ink(px, py)) continue;
      const int x = static_cast<int>((px + 0.5 - kMargin) / sx), y = static_cast<int>((py + 0.5 - kMargin) / sy);
      if (lit_near(x, y)) continue;
      if (y / cell_height < rows && lit_in_cell[static_cast<std::size_t>(y / cell_height * columns + x / 8)] > 0)
        continue;
      miss("ink at " + std::to_string(px) + "," + std::to_string(py) + " where the raster has nothing");
    }
  return m;
}

// The share of the page that is white.
double white_share(const Rendering& r) {
  int white = 0;
  for (std::uint8_t level : r.level) white += level >= 250;
  return r.level.empty() ? 0 : static_cast<double>(white) / static_cast<double>(r.level.size());
}

// A PDF without the moment it was made (cairo writes its /CreationDate).
std::string undated(std::string pdf) {
  const std::string key = "/CreationDate (D:";
  const std::size_t at = pdf.find(key);
  if (at != std::string::npos) pdf.replace(at + key.size(), pdf.find(')', at) - at - key.size(), "");
  return pdf;
}

// Runs of blanks as one, as pdftotext joins words.
std::string one_blank(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

class PaperStyle : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("TESSERA_PICTURE_STYLE"); }
};

TEST_F(PaperStyle, TheHardcopiesOfARareEarthAndAProjectionDiagram) {
  for (const Diagram& d : kDiagrams) {
    Harness h;
    for (const char* s : d.samples) h.use_sample(s);
    std::filesystem::create_directory(h.path("pics"));
    setenv("TESSERA_PICTURE_STYLE", "paper", 1);
    auto r = h.run_binary(d.bin, d.script, "--pictures pics");
    ASSERT_EQ(r.status, 0) << d.bin << ": " << r.stderr_text;
    const Picture raster = testing::load_png(h.path("HARDCOPY-001.PNG"));

    for (const char* form : {"PDF", "SVG"}) {
      const std::filesystem::path file = h.path(std::string("HARDCOPY-001.") + form);
      const Rendering page = form[0] == 'P' ? testing::render_pdf(file) : render_svg_in_points(file);
      ASSERT_GT(page.width, 0) << d.bin << " " << form;
      EXPECT_EQ(page.width, kWidth + 2 * kMargin) << d.bin << " " << form;
      EXPECT_EQ(page.rgb(0, 0).r, 255) << d.bin << " " << form << ": a white page";
      EXPECT_GT(white_share(page), 0.9) << d.bin << " " << form;
      const Misses m = compare_page(raster, d.cell_height, page);
      EXPECT_EQ(m.count, 0) << d.bin << " " << form << ": " << m.first;
    }

    // The text is text: the labels of the diagram and the caption.
    const std::string text = output_of_command("pdftotext '" + h.path("HARDCOPY-001.PDF").string() + "' - 2>/dev/null");
    const std::string svg = h.read("HARDCOPY-001.SVG");
    for (const std::string& label : d.labels) {
      EXPECT_NE(text.find(label), std::string::npos) << d.bin << ": " << label << " in\n" << text;
      EXPECT_NE(svg.find(label), std::string::npos) << d.bin << ": " << label;
    }
    EXPECT_NE(text.find(one_blank(d.caption)), std::string::npos) << d.bin << ": the caption in\n" << text;
    EXPECT_NE(svg.find(">" + d.caption + "</text>"), std::string::npos) << d.bin;
    EXPECT_NE(svg.find("font-family=\"DejaVu Sans Mono\""), std::string::npos) << d.bin;
    EXPECT_NE(output_of_command("pdffonts '" + h.path("HARDCOPY-001.PDF").string() + "' 2>/dev/null").find("DejaVuSansMono"),
              std::string::npos)
        << d.bin << ": the font is in the PDF";
    // --pictures writes its SVG in the same style; the PNG is the screen's.
    EXPECT_EQ(h.read("pics/picture-1.svg"), svg) << d.bin;
    EXPECT_EQ(h.read("pics/picture-1.png"), h.read("HARDCOPY-001.PNG")) << d.bin;
  }
}

TEST_F(PaperStyle, TheDefaultStyleIsAsBefore) {
  const std::filesystem::path references = std::filesystem::path(TESSERA_SOURCE_DIR) / "tests" / "pictures";
  for (const char* style : {"", "screen"}) {
    for (const Diagram& d : kDiagrams) {
      Harness h;
      for (const char* s : d.samples) h.use_sample(s);
      std::filesystem::create_directory(h.path("pics"));
      if (*style) setenv("TESSERA_PICTURE_STYLE", style, 1);
      auto r = h.run_binary(d.bin, d.script, "--pictures pics");
      ASSERT_EQ(r.status, 0) << d.bin << ": " << r.stderr_text;
      EXPECT_TRUE(h.read("HARDCOPY-001.SVG") == testing::slurp(references / (std::string(d.reference) + ".svg")))
          << d.bin << " " << style;
      EXPECT_TRUE(undated(h.read("HARDCOPY-001.PDF")) ==
                  undated(testing::slurp(references / (std::string(d.reference) + ".pdf"))))
          << d.bin << " " << style;
      EXPECT_TRUE(h.read("pics/picture-1.svg") == h.read("HARDCOPY-001.SVG")) << d.bin << " " << style;
      unsetenv("TESSERA_PICTURE_STYLE");
    }
  }
}

}  // namespace
}  // namespace tessera
