/*
 * Paints into the pixel array of the selected bitmap, where pixel (x, y) sits at y * width + x,
 * using rectangles whose right and bottom edges are exclusive. fill clips to the bitmap and
 * resolves its colour itself, while the two pixel functions rely on the caller for a clip that
 * lies on the bitmap and a colour already resolved.
 */
#include "gdi_surface.h"

#include <algorithm>

namespace gdi {

RECT bitmap_bounds(const DeviceContextRecord& dc) { return RECT{0, 0, dc.bitmap->width, dc.bitmap->height}; }

RECT intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool is_empty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

void fill(DeviceContextRecord& dc, const RECT& area, COLORREF color) {
  const RECT clipped = intersection(area, bitmap_bounds(dc));
  const COLORREF plain = resolve(dc, color);
  for (LONG y = clipped.top; y < clipped.bottom; ++y) {
    COLORREF* row = &dc.bitmap->pixels[static_cast<std::size_t>(y) * dc.bitmap->width];
    // An area wholly left of the bitmap clips to right < left; the max makes that an empty range
    // instead of a reversed one.
    std::fill(row + clipped.left, row + std::max(clipped.left, clipped.right), plain);
  }
}

void set_pixel(DeviceContextRecord& dc, const RECT& clip, long long x, long long y, COLORREF plain) {
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  dc.bitmap->pixels[static_cast<std::size_t>(y) * dc.bitmap->width + static_cast<std::size_t>(x)] = plain;
}

void blend_pixel(DeviceContextRecord& dc, const RECT& clip, long long x, long long y, COLORREF plain,
                 std::uint8_t coverage) {
  if (coverage == 0 || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  COLORREF& pixel = dc.bitmap->pixels[static_cast<std::size_t>(y) * dc.bitmap->width + static_cast<std::size_t>(x)];
  // Adding 127 rounds to the nearest value: ink 1 over old 0 at coverage 128 gives (128 + 127) /
  // 255 = 1, where plain division would give 0.
  auto mix = [coverage](int ink, int old) { return static_cast<BYTE>((ink * coverage + old * (255 - coverage) + 127) / 255); };
  pixel = RGB(mix(GetRValue(plain), GetRValue(pixel)), mix(GetGValue(plain), GetGValue(pixel)),
              mix(GetBValue(plain), GetBValue(pixel)));
}

}  // namespace gdi
