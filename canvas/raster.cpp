#include "canvas/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace tessera {
namespace {

// Coordinates are cut to this range before any arithmetic, so that products
// of two differences stay well inside 64 bits.  Nothing this far out is ever
// visible; a line towards such a point keeps its direction to far better than
// a pixel across the raster.
constexpr long long kFar = 1LL << 28;

long long cut(long long v) { return std::clamp(v, -kFar, kFar); }

// a / n rounded to the nearest whole number, halves away from zero; n > 0.
long long divide_nearest(long long a, long long n) {
  long long magnitude = (2 * (a < 0 ? -a : a) + n) / (2 * n);
  return a < 0 ? -magnitude : magnitude;
}

// Ellipses too small to show a ring (a radius below one pixel, or both below
// two), or too large for a vector outline to be drawn faithfully, are kept as
// the pixels they light.
bool keeps_outline(double rx, double ry) {
  constexpr double kLargest = 16384.0;
  return std::min(rx, ry) >= 1.0 && std::max(rx, ry) >= 2.0 && std::max(rx, ry) <= kLargest;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The pixels a shape can touch, whatever its clip: its bounds widened by the
// pixel a stroke spreads to either side.
PixelRect reach(const Shape& s) {
  auto lo = [](double v) { return static_cast<int>(std::floor(v)) - 1; };
  auto hi = [](double v) { return static_cast<int>(std::ceil(v)) + 1; };
  switch (s.kind) {
    case Shape::Kind::kPoint:
      return PixelRect{lo(s.x1) + 1, lo(s.y1) + 1, hi(s.x1) - 1, hi(s.y1) - 1};
    case Shape::Kind::kLine:
      return PixelRect{lo(std::min(s.x1, s.x2)), lo(std::min(s.y1, s.y2)), hi(std::max(s.x1, s.x2)),
                       hi(std::max(s.y1, s.y2))};
    case Shape::Kind::kEllipse:
      return PixelRect{lo(s.x1 - s.x2), lo(s.y1 - s.y2), hi(s.x1 + s.x2), hi(s.y1 + s.y2)};
    case Shape::Kind::kGlyph:
      break;
  }
  const int x = static_cast<int>(s.x1), y = static_cast<int>(s.y1);
  return PixelRect{x, y, x + 7, y + s.rows - 1};
}

// Cuts the segment (x1, y1)-(x2, y2) to the rectangle [xmin, xmax] x [ymin,
// ymax] (Liang-Barsky); false when no part of it lies inside.
bool cut_segment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                 double ymax) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x1, ay = y1;
  x1 = ax + t0 * dx, y1 = ay + t0 * dy;
  x2 = ax + t1 * dx, y2 = ay + t1 * dy;
  return true;
}

}  // namespace

void Raster::keep(const Shape& shape) {
  if (!intersect(reach(shape), shape.clip).empty()) picture_.shapes.push_back(shape);
}

void Raster::keep_point(long long x, long long y, std::uint8_t colour) {
  if (!inside(x, y)) return;
  Shape s;
  s.kind = Shape::Kind::kPoint;
  s.colour = colour;
  s.x1 = static_cast<double>(x), s.y1 = static_cast<double>(y);
  s.clip = clip_;
  picture_.shapes.push_back(s);
}

Raster::Raster(int width, int height) {
  picture_.width = width;
  picture_.height = height;
  picture_.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  reset_clip();
}

void Raster::clear() {
  std::fill(picture_.pixels.begin(), picture_.pixels.end(), 0);
  picture_.shapes.clear();
}

void Raster::set_clip(PixelRect rect) {
  clip_.x1 = std::max(std::min(rect.x1, rect.x2), 0);
  clip_.y1 = std::max(std::min(rect.y1, rect.y2), 0);
  clip_.x2 = std::min(std::max(rect.x1, rect.x2), width() - 1);
  clip_.y2 = std::min(std::max(rect.y1, rect.y2), height() - 1);
}

void Raster::reset_clip() { clip_ = PixelRect{0, 0, width() - 1, height() - 1}; }

void Raster::plot(long long x, long long y, std::uint8_t colour) {
  keep_point(x, y, colour);
  set(x, y, colour);
}

void Raster::line(long long x1, long long y1, long long x2, long long y2, std::uint8_t colour) {
  x1 = cut(x1), y1 = cut(y1), x2 = cut(x2), y2 = cut(y2);
  const long long dx = x2 - x1, dy = y2 - y1;
  const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) {
    plot(x1, y1, colour);
    return;
  }
  {
    // The part of the line within a pixel of the clip rectangle.
    Shape s;
    s.kind = Shape::Kind::kLine;
    s.colour = colour;
    s.x1 = static_cast<double>(x1), s.y1 = static_cast<double>(y1);
    s.x2 = static_cast<double>(x2), s.y2 = static_cast<double>(y2);
    s.clip = clip_;
    if (cut_segment(s.x1, s.y1, s.x2, s.y2, clip_.x1 - 1.0, clip_.y1 - 1.0, clip_.x2 + 1.0, clip_.y2 + 1.0))
      keep(s);
  }
  // Step along the longer axis; only the steps whose major coordinate lies in
  // the clip rectangle are walked, so a long line costs no more than a short one.
  const bool x_major = adx >= ady;
  const long long n = x_major ? adx : ady;
  const long long start = x_major ? x1 : y1;
  const long long step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const long long lo = x_major ? clip_.x1 : clip_.y1;
  const long long hi = x_major ? clip_.x2 : clip_.y2;
  long long first = step > 0 ? lo - start : start - hi;
  long long last = step > 0 ? hi - start : start - lo;
  first = std::max(first, 0LL);
  last = std::min(last, n);
  const long long minor_start = x_major ? y1 : x1;
  const long long minor_delta = x_major ? dy : dx;
  for (long long i = first; i <= last; ++i) {
    const long long major = start + step * i;
    const long long minor = minor_start + divide_nearest(i * minor_delta, n);
    if (x_major)
      set(major, minor, colour);
    else
      set(minor, major, colour);
  }
}

void Raster::ellipse(long long cx, long long cy, double rx, double ry, std::uint8_t colour) {
  cx = cut(cx), cy = cut(cy);
  rx = std::min(std::fabs(rx), static_cast<double>(kFar));
  ry = std::min(std::fabs(ry), static_cast<double>(kFar));
  if (std::isnan(rx) || std::isnan(ry)) return;
  const bool outline = keeps_outline(rx, ry);
  if (outline) {
    Shape s;
    s.kind = Shape::Kind::kEllipse;
    s.colour = colour;
    s.x1 = static_cast<double>(cx), s.y1 = static_cast<double>(cy);
    s.x2 = rx, s.y2 = ry;
    s.clip = clip_;
    keep(s);
  }
  std::vector<std::pair<long long, long long>> lit;  // the pixels, when they are the shape
  auto light = [&](long long x, long long y) {
    set(x, y, colour);
    if (!outline && inside(x, y)) lit.emplace_back(x, y);
  };
  const long long mx = static_cast<long long>(std::floor(rx));
  const long long my = static_cast<long long>(std::floor(ry));

  // The offsets d in [0, m] whose pixel c + d or c - d falls in [lo, hi], as
  // at most two intervals; the walk over each is then bounded by the raster.
  // Calls fn(d) for the offsets d in [0, m] whose pixel c + d or c - d can
  // fall in [lo, hi]: two intervals, each no longer than the clip rectangle,
  // so a huge circle around an off-screen centre costs no more than a small one.
  auto for_offsets = [](long long c, long long m, long long lo, long long hi, auto&& fn) {
    const long long ranges[2][2] = {{lo - c, hi - c}, {c - hi, c - lo}};
    for (const auto& range : ranges) {
      const long long a = std::max(range[0], 0LL), b = std::min(range[1], m);
      for (long long d = a; d <= b; ++d) fn(d);
    }
  };

  for_offsets(cx, mx, clip_.x1, clip_.x2, [&](long long dx) {
    const double t = rx > 0 ? static_cast<double>(dx) / rx : 0.0;
    const double h = ry * std::sqrt(std::max(0.0, 1.0 - t * t));
    const long long dy = static_cast<long long>(std::floor(h + 0.5));
    light(cx + dx, cy + dy), light(cx + dx, cy - dy);
    light(cx - dx, cy + dy), light(cx - dx, cy - dy);
  });
  for_offsets(cy, my, clip_.y1, clip_.y2, [&](long long dy) {
    const double t = ry > 0 ? static_cast<double>(dy) / ry : 0.0;
    const double w = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    const long long dx = static_cast<long long>(std::floor(w + 0.5));
    light(cx + dx, cy + dy), light(cx + dx, cy - dy);
    light(cx - dx, cy + dy), light(cx - dx, cy - dy);
  });
  std::sort(lit.begin(), lit.end());
  lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
  for (auto [x, y] : lit) keep_point(x, y, colour);
}

void Raster::glyph(int x, int y, const std::uint8_t* rows, int height, std::uint8_t foreground,
                   std::uint8_t background, char32_t character) {
  Shape s;
  s.kind = Shape::Kind::kGlyph;
  s.character = character;
  s.colour = foreground;
  s.background = background;
  s.clip = PixelRect{0, 0, width() - 1, this->height() - 1};
  for (int from = 0; from < height; from += static_cast<int>(s.bits.size())) {
    s.rows = static_cast<std::uint8_t>(std::min<int>(height - from, static_cast<int>(s.bits.size())));
    std::copy(rows + from, rows + from + s.rows, s.bits.begin());
    s.x1 = x, s.y1 = y + from;
    keep(s);
  }
  for (int r = 0; r < height; ++r) {
    const int py = y + r;
    if (py < 0 || py >= this->height()) continue;
    std::uint8_t* out = &picture_.pixels[static_cast<std::size_t>(py) * width()];
    for (int c = 0; c < 8; ++c) {
      const int px = x + c;
      if (px < 0 || px >= width()) continue;
      out[px] = (rows[r] & (0x80 >> c)) ? foreground : background;
    }
  }
}

void Raster::scroll_up(int top, int bottom, int amount) {
  top = std::max(top, 0);
  bottom = std::min(bottom, height() - 1);
  if (top > bottom || amount <= 0) return;
  const std::size_t row = static_cast<std::size_t>(width());
  std::uint8_t* base = picture_.pixels.data();
  const int moved = std::max(bottom - top + 1 - amount, 0);
  if (moved > 0)
    std::memmove(base + top * row, base + (top + amount) * row, moved * row);
  std::memset(base + (top + moved) * row, 0, (bottom - top + 1 - moved) * row);

  // Each shape in three parts: what lay in the rows that move, moved up with
  // them, and what lay above or below the band, where it stays.
  const PixelRect source{0, top + amount, width() - 1, bottom};
  const PixelRect still[2] = {{0, 0, width() - 1, top - 1}, {0, bottom + 1, width() - 1, height() - 1}};
  std::vector<Shape> kept;
  kept.reserve(picture_.shapes.size());
  for (const Shape& s : picture_.shapes) {
    const PixelRect r = reach(s);
    const PixelRect from = intersect(s.clip, source);
    if (!intersect(from, r).empty()) {
      Shape m = s;
      m.y1 -= amount;
      if (m.kind == Shape::Kind::kLine) m.y2 -= amount;
      m.clip = PixelRect{from.x1, from.y1 - amount, from.x2, from.y2 - amount};
      kept.push_back(m);
    }
    for (const PixelRect& band : still) {
      const PixelRect stays = intersect(s.clip, band);
      if (intersect(stays, r).empty()) continue;
      Shape u = s;
      u.clip = stays;
      kept.push_back(u);
    }
  }
  picture_.shapes.swap(kept);
}

}  // namespace tessera
