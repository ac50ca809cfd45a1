#include "canvas/raster.h"

#include <gtest/gtest.h>

#include "canvas/test_art.h"

namespace tessera {
namespace {

using testing::art;
using Art = std::vector<std::string>;

TEST(RasterLine, LightsBothEndsAndTheNearestPixelPerStep) {
  struct Case {
    long long x1, y1, x2, y2;
    Art expected;  // the 7 x 3 pixels from (0, 0)
  } cases[] = {
      {0, 0, 6, 2, {"##.....", "..###..", ".....##"}},
      {6, 2, 0, 0, {"##.....", "..###..", ".....##"}},
      {1, 0, 3, 2, {".#.....", "..#....", "...#..."}},
      {5, 1, 5, 1, {".......", ".....#.", "......."}},
      {0, 2, 6, 2, {".......", ".......", "#######"}},
      {2, 0, 3, 2, {"..#....", "...#...", "...#..."}},  // the half step goes towards the end
  };
  for (const Case& c : cases) {
    Raster r(7, 3);
    r.line(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(art(r.picture(), 0, 0, 6, 2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// A clipped line lights exactly the pixels of the whole line that fall inside:
// the whole line is drawn into a large raster around the screen for reference.
TEST(RasterLine, ClippingKeepsThePixelsOfTheWholeLine) {
  constexpr int kOx = 700, kOy = 700;  // where the screen sits in the reference
  struct Case {
    long long x1, y1, x2, y2;
  } cases[] = {
      {100, 100, 200, -100},  // leaves through the top
      {-50, 10, 700, 300},    // crosses the screen left to right
      {639, 349, 645, -300},  // steep, along the right edge
      {-600, -600, 1200, 900},
      {120, 30, 100, 400},    // through the viewport
  };
  for (const PixelRect clip : {PixelRect{0, 0, 639, 349}, PixelRect{100, 20, 540, 320}}) {
    int lit = 0;
    for (const Case& c : cases) {
      Raster screen(640, 350);
      screen.set_clip(clip);
      screen.line(c.x1, c.y1, c.x2, c.y2, 1);
      Raster reference(2100, 1800);
      reference.line(c.x1 + kOx, c.y1 + kOy, c.x2 + kOx, c.y2 + kOy, 1);
      for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
          const bool inside = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
          const int want = inside ? reference.at(x + kOx, y + kOy) : 0;
          ASSERT_EQ(screen.at(x, y), want) << "pixel " << x << "," << y << " of line " << c.x1 << ","
                                           << c.y1 << " " << c.x2 << "," << c.y2;
          lit += want;
        }
    }
    EXPECT_GT(lit, 500);
  }
}

TEST(RasterLine, FarEndpointsKeepTheDirection) {
  Raster near(640, 350), far(640, 350);
  near.line(320, 175, 320 + 2000, 175 + 1000, 1);
  far.line(320, 175, 320 + 200000000LL, 175 + 100000000LL, 1);
  EXPECT_EQ(near.picture().pixels, far.picture().pixels);
  Raster off(640, 350);
  off.line(-5000000000LL, -7, 5000000000LL, -7, 1);  // entirely above the screen
  off.plot(100, -1, 1);
  off.plot(640, 10, 1);
  EXPECT_EQ(testing::lit_pixels(off.picture()), 0);
}

TEST(RasterEllipse, MarkerOutlines) {
  struct Case {
    double rx, ry;
    Art expected;  // the 9 x 5 pixels around the centre
  } cases[] = {
      // CGA marker: radius 3, aspect 5/12 -> 1.25 up and down
      {3, 3 * 5.0 / 12, {".........", "..#####..", ".#.....#.", "..#####..", "........."}},
      // EGA marker: radius 2, aspect 7/9.6 -> about 1.46 up and down
      {2, 2 * 7 / 9.6, {".........", "...###...", "..#...#..", "...###...", "........."}},
      {0, 0, {".........", ".........", "....#....", ".........", "........."}},
      {4, 2, {"..#####..", ".#.....#.", "#.......#", ".#.....#.", "..#####.."}},
  };
  for (const Case& c : cases) {
    Raster r(20, 20);
    r.ellipse(10, 10, c.rx, c.ry, 1);
    EXPECT_EQ(art(r.picture(), 6, 8, 14, 12), c.expected) << c.rx << " x " << c.ry;
    EXPECT_EQ(testing::lit_pixels(r.picture()), [&] {
      int n = 0;
      for (auto& row : c.expected) n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      return n;
    }());
  }
}

TEST(RasterEllipse, LargeOutlineIsClosedAndClipped) {
  Raster r(640, 350);
  r.ellipse(320, 175, 100, 73, 1);
  EXPECT_EQ(testing::lit_box(r.picture()), (testing::Box{220, 102, 420, 248}));
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!r.at(x, y)) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && r.at(x + dx, y + dy);
      ASSERT_GE(neighbours, 2) << "gap next to " << x << "," << y;
    }
  // A huge circle whose top arc crosses the screen: quick, and only that arc.
  Raster big(640, 350);
  big.ellipse(320, 100000100, 1e8, 1e8, 1);
  EXPECT_EQ(big.at(320, 100), 1);
  EXPECT_EQ(testing::lit_box(big.picture()).y1, 100);
}

TEST(RasterText, GlyphCoversItsCellAndScrollMovesABand) {
  Raster r(16, 8);
  r.plot(0, 0, 1);
  const std::uint8_t rows[2] = {0x81, 0x3C};
  r.glyph(8, 2, rows, 2, 3, 0);
  EXPECT_EQ(art(r.picture(), 0, 0, 15, 4),
            (Art{"#...............", "................", "........#......#", "..........####..",
                 "................"}));
  r.plot(0, 7, 1);
  r.scroll_up(0, 5, 2);  // rows 2..5 move to 0..3, rows 4..5 cleared, rows 6..7 kept
  EXPECT_EQ(art(r.picture(), 0, 0, 15, 7),
            (Art{"........#......#", "..........####..", "................", "................",
                 "................", "................", "................", "#..............."}));
  EXPECT_EQ(r.at(8, 0), 3);
}

}  // namespace
}  // namespace tessera
