// Painting pixels of the bitmap selected into a device context, clipped to it.
#pragma once

#include <cstdint>

#include "gdi_records.h"

namespace gdi {

RECT bitmap_bounds(const DeviceContextRecord& dc);
RECT intersection(const RECT& a, const RECT& b);
bool is_empty(const RECT& rect);

// Sets every pixel of `area` that lies on the bitmap to the colour, resolved
// for the device context.
void fill(DeviceContextRecord& dc, const RECT& area, COLORREF color);
// Sets one pixel to a plain colour when it lies inside `clip`, which lies on
// the bitmap.
void set_pixel(DeviceContextRecord& dc, const RECT& clip, long long x, long long y, COLORREF plain);
// Mixes a plain colour into one pixel inside `clip` by its coverage, from 0
// (the pixel stays) to 255 (the colour replaces it): anti-aliased text.
void blend_pixel(DeviceContextRecord& dc, const RECT& clip, long long x, long long y, COLORREF plain,
                 std::uint8_t coverage);

}  // namespace gdi
