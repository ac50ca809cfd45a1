// PNG and sixel encoding of pictures, checked by decoding them again.
#include <gtest/gtest.h>
#include <png.h>
#include <sixel.h>

#include "core/picture.h"
#include "platform/sixel.h"
#include "canvas/canvas.h"

namespace tessera {
namespace {

// Every pixel starts as palette number 0. The palette is EGA's; a test that wants another replaces
// it afterwards.
Picture blank(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  p.palette = mode_geometry(GraphicsMode::kEga).palette;
  return p;
}

void set(Picture& p, int x, int y, std::uint8_t v) { p.pixels[static_cast<std::size_t>(y) * p.width + x] = v; }

// A decoded image as plain colours, row by row from the top, so that PNG and sixel results are
// compared the same way. `at` does not check its range.
struct Decoded {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool exact(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Sixel colours are whole percents, so a channel may come back one off.
bool same(Rgb a, Rgb b) {
  // For example 0x55 is 85, or 33.3 percent; sent as 33 percent it comes back as 84.
  auto near = [](int u, int v) { return u - v <= 1 && v - u <= 1; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

Decoded decode_png(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // The format must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and so does
  // what png_image_finish_read writes. With RGB and a row stride of 0 the rows are packed, three
  // bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  Decoded d{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) d.pixels.push_back(Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
  png_image_free(&image);
  return d;
}

TEST(EncodePng, MonochromePictureIsOneBitWhiteOnBlack) {
  Picture p = blank(640, 350);
  for (int x = 0; x < 640; ++x) set(p, x, 200, 15);
  set(p, 3, 0, 15);
  const std::string png = encode_png(p);
  // The signature (8 bytes) and the IHDR chunk (25) make 33 bytes, so the header fields read below
  // exist. Bit depth is at 8 + 4 length + 4 type + 4 width + 4 height = 24, colour type right
  // after it.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png[24], 1) << "bit depth";
  EXPECT_EQ(png[25], 3) << "palette colour type";
  // At one bit per pixel the raw rows take 80 * 350 = 28000 bytes, so this bound holds only if
  // they are compressed well.
  EXPECT_LT(png.size(), 400u);
  const Decoded d = decode_png(png);
  ASSERT_EQ(d.width, 640);
  ASSERT_EQ(d.height, 350);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_TRUE(exact(d.at(x, y), p.at(x, y) ? Rgb{255, 255, 255} : Rgb{0, 0, 0})) << x << "," << y;
}

TEST(EncodePng, ColoursKeepTheirPaletteValues) {
  for (int colours : {3, 5, 16}) {
    Picture p = blank(37, 5);  // odd width: the packed rows end in a part byte
    for (int x = 0; x < 37; ++x) set(p, x, x % 5, static_cast<std::uint8_t>(x % colours));
    const std::string png = encode_png(p);
    // Three colours need 2 bits; five would need 3, a depth PNG does not have, so they take 4 like
    // sixteen.
    EXPECT_EQ(png[24], colours <= 4 ? 2 : 4);
    const Decoded d = decode_png(png);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_TRUE(exact(d.at(x, y), p.palette[p.at(x, y)])) << colours << " " << x;
  }
  EXPECT_THROW(encode_png(Picture{}), std::runtime_error);
}

// From 640x480 up the expected sizes are whole multiples of it: 800x600 still gives 640x480,
// 1920x1080 gives twice that. Below it the height drops to a multiple of 6, the rows in a sixel
// band, and the width follows: 400 becomes 396, and 396 * 4 / 3 = 528. An area of 0x0 gives
// 640x480.
TEST(SixelSize, LargestFourToThreeAreaInWholeBands) {
  struct Case {
    int pw, ph, w, h;
  } cases[] = {
      {0, 0, 640, 480},       {1920, 1080, 1280, 960}, {800, 600, 640, 480},
      {640, 400, 528, 396},   {1280, 2000, 1280, 960}, {2560, 1440, 1920, 1440},
      {320, 200, 264, 198},
  };
  for (const Case& c : cases) {
    const SixelSize s = sixel_size(c.pw, c.ph);
    EXPECT_EQ(s.width, c.w) << c.pw << "x" << c.ph;
    EXPECT_EQ(s.height, c.h) << c.pw << "x" << c.ph;
  }
}

// Decodes with libsixel, which returns one palette index per pixel and a palette of three bytes
// per entry; the loop joins them into colours. Both buffers come from the allocator, so they are
// freed through it before its reference is dropped.
Decoded decode_sixel(const std::string& sixel) {
  sixel_allocator_t* allocator = nullptr;
  EXPECT_TRUE(SIXEL_SUCCEEDED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr)));
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  std::string bytes = sixel;
  const SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &pixels,
                       &width, &height, &palette, &colours, allocator);
  EXPECT_TRUE(SIXEL_SUCCEEDED(status));
  Decoded d{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* c = palette + 3 * pixels[i];
    d.pixels.push_back(Rgb{c[0], c[1], c[2]});
  }
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return d;
}

// Counts the rows that are not black in one column; near-black within the tolerance of `same`
// counts as black.
int lit_rows_in_column(const Decoded& d, int x) {
  int n = 0;
  for (int y = 0; y < d.height; ++y) n += !same(d.at(x, y), Rgb{0, 0, 0});
  return n;
}

TEST(EncodeSixel, ScalesToFourToThreeAndKeepsThinLines) {
  Picture cga = blank(640, 200);
  cga.palette = mode_geometry(GraphicsMode::kCga).palette;
  for (int x = 0; x < 640; ++x) set(cga, x, 100, 1);  // one raster row
  for (int y = 0; y < 200; ++y) set(cga, 11, y, 1);   // one raster column
  // The 200 raster rows are stretched to the image height, so one row rarely becomes a whole
  // number of rows: in 1920x1080 the image is 960 high, 960 / 200 = 4.8, and 5 are expected.
  struct Case {
    int pw, ph;
    int line_rows;  // how many image rows the raster row becomes
  } cases[] = {{1024, 768, 2}, {1920, 1080, 5}, {400, 300, 1}};
  for (const Case& c : cases) {
    const std::string sixel = encode_sixel(cga, c.pw, c.ph);
    ASSERT_EQ(sixel.substr(0, 2), "\x1bP");
    ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    const Decoded d = decode_sixel(sixel);
    const SixelSize s = sixel_size(c.pw, c.ph);
    ASSERT_EQ(d.width, s.width);
    ASSERT_GE(d.height, s.height);  // the decoder may pad to whole bands
    // The middle column is far from the vertical line at x = 11, so only the horizontal line is
    // counted.
    EXPECT_EQ(lit_rows_in_column(d, d.width / 2), c.line_rows) << c.pw;
    // The image column where raster column 11 begins, 11 * 1280 / 640 = 22 at double width. In an
    // image narrower than 640 several raster columns share one image column, and the lit one must
    // win over the background.
    const int column = 11 * s.width / 640;
    EXPECT_GE(lit_rows_in_column(d, column), s.height) << "the thin column survives at " << c.pw;
    EXPECT_TRUE(same(d.at(column, 0), Rgb{255, 255, 255}));
  }
  Picture colour = blank(640, 350);
  set(colour, 320, 175, 14);
  const Decoded d = decode_sixel(encode_sixel(colour, 640, 480));
  // Raster row 175 of 350 lands on 175 * 480 / 350 = 240, and the width is unchanged, so the
  // single lit pixel is found here.
  const Rgb c = d.at(320, 240);
  EXPECT_TRUE(same(c, Rgb{0xFF, 0xFF, 0x55})) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

}  // namespace
}  // namespace tessera
