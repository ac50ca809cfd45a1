#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

}  // namespace

Raster::Raster(int width, int height) {
  picture_.width = width;
  picture_.height = height;
  picture_.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  reset_clip();
}

void Raster::clear() { std::fill(picture_.pixels.begin(), picture_.pixels.end(), 0); }

void Raster::set_clip(PixelRect rect) {
  clip_.x1 = std::max(std::min(rect.x1, rect.x2), 0);
  clip_.y1 = std::max(std::min(rect.y1, rect.y2), 0);
  clip_.x2 = std::min(std::max(rect.x1, rect.x2), width() - 1);
  clip_.y2 = std::min(std::max(rect.y1, rect.y2), height() - 1);
}

void Raster::reset_clip() { clip_ = PixelRect{0, 0, width() - 1, height() - 1}; }

void Raster::plot(long long x, long long y, std::uint8_t colour) { set(x, y, colour); }

void Raster::line(long long x1, long long y1, long long x2, long long y2, std::uint8_t colour) {
  x1 = cut(x1), y1 = cut(y1), x2 = cut(x2), y2 = cut(y2);
  const long long dx = x2 - x1, dy = y2 - y1;
  const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) {
    set(x1, y1, colour);
    return;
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
    set(cx + dx, cy + dy, colour), set(cx + dx, cy - dy, colour);
    set(cx - dx, cy + dy, colour), set(cx - dx, cy - dy, colour);
  });
  for_offsets(cy, my, clip_.y1, clip_.y2, [&](long long dy) {
    const double t = ry > 0 ? static_cast<double>(dy) / ry : 0.0;
    const double w = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    const long long dx = static_cast<long long>(std::floor(w + 0.5));
    set(cx + dx, cy + dy, colour), set(cx + dx, cy - dy, colour);
    set(cx - dx, cy + dy, colour), set(cx - dx, cy - dy, colour);
  });
}

void Raster::glyph(int x, int y, const std::uint8_t* rows, int height, std::uint8_t foreground,
                   std::uint8_t background) {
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
}

}  // namespace tessera
