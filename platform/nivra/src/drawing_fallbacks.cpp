/*
 * Fills polygons in software for devices that can only draw rows of pixels. A polygon is cut into
 * its sides, each window row is intersected with them to give one span of columns, and the span,
 * split further by a contour set if there is one, is painted as a one-row image. The painting ends
 * in VK_Draw_DCI_Pixels, which picks the device's installed action by colour system. The
 * fall-backs also record their calls while a test recorder is live.
 */
#include "nivra/drawing_fallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "drawing_hooks.h"
#include "nivra/drawing_actions.h"

namespace {

// The bitonal format of devices whose page is light.
constexpr VX_Bitonal_Format kLightPage = static_cast<VX_Bitonal_Format>(3);

// Columns first ... last of one row; empty when first > last.
struct Span {
  std::int64_t first;
  std::int64_t last;
};

// The device's window: columns 0 ... right, rows 0 ... top. Kept below the
// largest int so that a row's pixel count fits one.
struct Window {
  std::int64_t right;
  std::int64_t top;
};

Window window_of(const VX_Renderer_Data& device) {
  const VX_Int_XY& size = device.current_renderer_options().window_size();
  constexpr std::int64_t largest = std::numeric_limits<int>::max() - 1;
  return {std::min<std::int64_t>(size.x, largest), std::min<std::int64_t>(size.y, largest)};
}

// One side of a polygon, taken apart once for all of its rows.
struct Edge {
  std::int64_t low_y, high_y;  // the rows it crosses
  std::int64_t ay;             // the row of its first end
  double ax, dx, dy;           // its first column and the way to the second end, all whole numbers
  bool flat;                   // along a row: its ends are what lies on that row
  double left, right;          // of a flat edge
};

std::vector<Edge> edges_of(const VX_DCI_Point* points, int count) {
  std::vector<Edge> edges;
  for (int i = 0; i < count; ++i) {
    const VX_DCI_Point& a = points[i];
    // The remainder joins the last point back to the first, closing the polygon.
    const VX_DCI_Point& b = points[(i + 1) % count];
    // Coordinates are widened before subtracting, because the distance between two 32-bit values
    // may not fit in 32 bits.
    edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y), a.y, double(a.x),
                     double(std::int64_t(b.x) - a.x), double(std::int64_t(b.y) - a.y), a.y == b.y,
                     double(std::min(a.x, b.x)), double(std::max(a.x, b.x))});
  }
  return edges;
}

// Where a convex polygon crosses host row y, a row between its lowest and
// highest point. Pixels whose centres lie on the crossing; the nearest one
// when none does.
Span polygon_span(const std::vector<Edge>& edges, std::int64_t y) {
  // An inverted range, which the first crossing replaces; if no side meets the row it stays
  // inverted and the result is the empty span 1 to 0.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const Edge& edge : edges) {
    // Both end rows count, so a corner is seen by both of its sides; taking the minimum and
    // maximum makes the repeat harmless.
    if (y < edge.low_y || y > edge.high_y) continue;
    // A flat side has dy 0 and must not reach the division below.
    if (edge.flat) {
      low = std::min(low, edge.left);
      high = std::max(high, edge.right);
      continue;
    }
    // Multiplying before dividing keeps the product a whole number, exact up to 2^53, so a
    // crossing right on a pixel centre comes out whole and is not lost to rounding up or down.
    // From (0,0) to (3,6), row 2 gives 2 * 3 / 6 = 1.
    const double x = edge.ax + double(y - edge.ay) * edge.dx / edge.dy;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  if (!(low <= high)) return {1, 0};
  // Crossings 2.3 and 5.7 give columns 3 to 5. Crossings 2.3 and 2.6 give 3 to 2, with no centre
  // between them, and the next line turns that into column 2 alone, so thin shapes leave no gaps.
  Span span{static_cast<std::int64_t>(std::ceil(low)), static_cast<std::int64_t>(std::floor(high))};
  if (span.first > span.last) span.first = span.last = static_cast<std::int64_t>(std::floor(low + 0.5));
  return span;
}

// Paints runs of one colour through the device's row-image action.
class Span_Painter {
 public:
  // Prepares the smallest repeatable piece of a row in the device's pixel form. Without a
  // rendition the colour and the palette index are 0.
  Span_Painter(const VX_Renderer_Data* device, const VX_Rendition* rendition)
      : m_device(device), m_rendition(rendition) {
    const VX_Renderer_Options& options = device->current_renderer_options();
    const std::uint32_t color = rendition ? rendition->color() : 0;
    switch (options.color_system()) {
      case VX_Color_System_RGB32:
        // Lowest byte first: 0xFF102030 is stored as 30 20 10 FF.
        m_pattern = {std::uint8_t(color), std::uint8_t(color >> 8), std::uint8_t(color >> 16),
                     std::uint8_t(color >> 24)};
        break;
      case VX_Color_System_Palette8:
        m_pattern = {rendition ? rendition->color_index() : std::uint8_t(0)};
        break;
      // Other colour systems are packed as bits, with eight equal pixels to the pattern byte.
      default:
        m_bits = true;
        m_pattern = {std::uint8_t(VK_Bitonal_Ink(options.bitonal_format(), color) ? 0xFF : 0x00)};
        break;
    }
  }

  // The buffer only grows, and as it holds one colour throughout, any shorter run can reuse its
  // beginning. Ten pixels take 40 bytes in 32-bit form and 2 bytes as bits. The count must fit an
  // int, which clipping to the window ensures.
  void paint(std::int64_t x, std::int64_t y, std::int64_t count) {
    const std::size_t bytes = m_bits ? std::size_t(count + 7) / 8 : std::size_t(count) * m_pattern.size();
    while (m_pixels.size() < bytes) m_pixels.insert(m_pixels.end(), m_pattern.begin(), m_pattern.end());
    VK_Draw_DCI_Pixels(m_device, m_rendition, int(x), int(y), int(count), 1, int(bytes), m_pixels.data());
  }

 private:
  const VX_Renderer_Data* m_device;
  const VX_Rendition* m_rendition;
  std::vector<std::uint8_t> m_pattern;  // one pixel, or eight bits
  bool m_bits = false;
  std::vector<std::uint8_t> m_pixels;
};

// Paints the pixels of a span that lie inside the contour, run by run.
void paint_clipped(Span_Painter& painter, const VX_Contour_Set_Data& contour, const Span& span, std::int64_t y) {
  std::int64_t run = 0;
  // Runs one column past the span so that a run reaching its end is painted too; that extra column
  // is never tested against the contour. For columns 2 to 5 with only 3 outside, x = 3 paints
  // column 2 and x = 6 paints columns 4 and 5.
  for (std::int64_t x = span.first; x <= span.last + 1; ++x) {
    if (x <= span.last && contour.point_inside(VX_Point{float(x), float(y), 0.0f})) {
      ++run;
    } else if (run > 0) {
      painter.paint(x - run, y, run);
      run = 0;
    }
  }
}

// Takes the points in either winding order. Each row gets a single span from its leftmost to its
// rightmost crossing, which is right only for convex shapes: a notch would be filled in.
void fill_convex(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                 const VX_DCI_Point* points) {
  if (!device || count < 3 || !points) return;
  const Window window = window_of(*device);
  std::int64_t bottom = points[0].y, top = points[0].y;
  for (int i = 1; i < count; ++i) {
    bottom = std::min<std::int64_t>(bottom, points[i].y);
    top = std::max<std::int64_t>(top, points[i].y);
  }
  const VX_Contour_Set_Data* contour = rendition ? rendition->contour_set() : nullptr;
  Span_Painter painter(device, rendition);
  const std::vector<Edge> edges = edges_of(points, count);
  // Limiting the rows to both the polygon and the window meets polygon_span()'s condition on y and
  // spends no time on rows off the window.
  for (std::int64_t y = std::max<std::int64_t>(bottom, 0); y <= std::min(top, window.top); ++y) {
    Span span = polygon_span(edges, y);
    // A span wholly left of the window, such as -8 to -3, becomes 0 to -3 and is skipped as empty.
    span.first = std::max<std::int64_t>(span.first, 0);
    span.last = std::min(span.last, window.right);
    if (span.first > span.last) continue;
    if (contour) {
      paint_clipped(painter, *contour, span, y);
    } else {
      painter.paint(span.first, y, span.last - span.first + 1);
    }
  }
}

}  // namespace

void VK_Fill_2DI_Polygon(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                         const VX_DCI_Point* points, int edge_hint, int line_width, bool wide, bool closed_hint) {
  if (auto* log = nivra_test::drawing_call_log()) {
    log->fills.push_back({device, rendition, count, points, edge_hint, line_width, wide, closed_hint});
  }
  fill_convex(device, rendition, count, points);
}

void VK_Standard_Draw_DCI_Polytriangle(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                                       const VX_DCI_Point* points) {
  if (auto* log = nivra_test::drawing_call_log()) log->polytriangles.push_back({device, rendition, count, points});
  // Each point after the second makes a triangle with the two before it: five points give 0-1-2,
  // 1-2-3 and 2-3-4, and fewer than three give none. Pixels on a shared side are painted with both
  // triangles.
  for (int k = 0; k + 2 < count; ++k) fill_convex(device, rendition, 3, points + k);
}

void VK_Standard_Draw_DCI_Bitonal_Image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                        const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                        const unsigned char* bits, const VX_Bitonal_Format* format) {
  if (auto* log = nivra_test::drawing_call_log()) {
    log->bitonal_images.push_back({device, rendition, first, second, stride, bits, format});
  }
}

void VK_Standard_Draw_DCI_Image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                const VX_DCI_Point* point, const VX_Shared_Image* image) {
  if (auto* log = nivra_test::drawing_call_log()) {
    log->images.push_back({device, rendition, point ? *point : VX_DCI_Point{}, image});
  }
}

// Tells whether a colour is drawn as a set bit. The top byte is ignored, so 0xFF000000 counts as
// black: set on a light page, clear in other formats, where all other colours are set.
bool VK_Bitonal_Ink(VX_Bitonal_Format format, std::uint32_t color) {
  const bool black = (color & 0xFFFFFFu) == 0;
  return format == kLightPage ? black : !black;
}

// The rows run downwards from top while y grows upwards: x 10, top 20, width 4 and 3 rows give the
// corners (10,20) and (13,18). Rows of 32-bit pixels must follow each other without padding, as
// their stride is not passed on.
bool VK_Draw_DCI_Pixels(const VX_Renderer_Data* device, const VX_Rendition* rendition, int x, int top, int width,
                        int rows, int stride, const unsigned char* pixels) {
  if (!device || width < 1 || rows < 1) return false;
  // The corner sums are made in 64 bits and then limited, so an image reaching past the 32-bit
  // range cannot wrap round to the other side.
  const auto corner = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  };
  const VX_DCI_Point top_left{x, top, 0};
  const VX_DCI_Point bottom_right{corner(std::int64_t(x) + width - 1), corner(std::int64_t(top) - rows + 1), 0};
  const VX_Renderer_Options& options = device->current_renderer_options();
  switch (options.color_system()) {
    case VX_Color_System_RGB32:
    case VX_Color_System_Palette8: {
      const bool rgb = options.color_system() == VX_Color_System_RGB32;
      const VX_Installed_Action<VX_Row_Image_Action> draw(
          *device, rgb ? VX_Action_DCI_Rgb32_Image : VX_Action_DCI_Index8_Image);
      // False tells the caller that the device has no such action and nothing was drawn.
      if (!draw) return false;
      // Stride 0: 32-bit rows as wide as the corners.
      draw(rendition, &top_left, &bottom_right, rgb ? 0 : stride, pixels);
      return true;
    }
    case VX_Color_System_Bitonal: {
      const VX_Installed_Action<VX_Bitonal_Image_Action> draw(*device, VX_Action_DCI_Bitonal_Image);
      if (!draw) return false;
      // A local copy, because the action takes the format by address.
      const VX_Bitonal_Format format = options.bitonal_format();
      draw(rendition, &top_left, &bottom_right, stride, pixels, &format);
      return true;
    }
  }
  return false;
}
