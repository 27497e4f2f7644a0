// Filled and framed rectangles, and the focus frame.
#include <algorithm>

#include "gdi_surface.h"

namespace {

// The four edges of a non-empty rectangle, one pixel wide; the side edges
// leave out the corners, so that no pixel appears twice.
struct Edges {
  // Only the first `count` parts are filled, so readers must stop there.
  RECT parts[4];
  int count = 0;
};

// A rectangle from (0, 0) to (4, 3) gives a top and a bottom row of 4 pixels and two sides of 1
// pixel each, 10 in all. With a height of 1 the top edge is the whole frame, and with a width of 1
// the left side serves as the right one too.
Edges frame_edges(const RECT& rect) {
  // Widened first, since the difference of two far-apart coordinates can exceed a LONG.
  const long long width = static_cast<long long>(rect.right) - rect.left;
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  Edges edges;
  edges.parts[edges.count++] = RECT{rect.left, rect.top, rect.right, rect.top + 1};
  if (height > 1) edges.parts[edges.count++] = RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom};
  if (height > 2) {
    edges.parts[edges.count++] = RECT{rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1};
    if (width > 1) edges.parts[edges.count++] = RECT{rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1};
  }
  return edges;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  const BrushRecord* fill = gdi::find_brush(brush);
  if (!record || !rect || !fill) return 0;
  gdi::fill(*record, *rect, fill->color);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  const BrushRecord* frame = gdi::find_brush(brush);
  if (!record || !rect || !frame) return 0;
  // frame_edges emits a top edge whatever it is given, so empty rectangles must be turned away
  // first.
  if (gdi::is_empty(*rect)) return 1;
  const Edges edges = frame_edges(*rect);
  for (int i = 0; i < edges.count; ++i) gdi::fill(*record, edges.parts[i], frame->color);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || !rect) return FALSE;
  if (gdi::is_empty(*rect)) return TRUE;
  const Edges edges = frame_edges(*rect);
  BitmapRecord& bitmap = *record->bitmap;
  for (int i = 0; i < edges.count; ++i) {
    // Pixels are written directly below, so each edge is first cut to the bitmap.
    const RECT part = gdi::intersection(edges.parts[i], gdi::bitmap_bounds(*record));
    for (LONG y = part.top; y < part.bottom; ++y) {
      for (LONG x = part.left; x < part.right; ++x) {
        // Inverting the same pixels twice restores them, so a second identical call removes the
        // frame; that needs each pixel to be visited once. The parity uses absolute coordinates,
        // which keeps the dots alternating around the corners.
        if ((x + y) % 2 == 0) bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x] ^= 0xFFFFFF;
      }
    }
  }
  return TRUE;
}
