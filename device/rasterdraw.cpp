// Drawing actions: clearing, dots and triangle strips, with the steps that
// every action shares.
#include "rasterdraw.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <type_traits>

#include "application.h"
#include "nivra/drawing_fallbacks.h"
#include "nivra/exception.h"
#include "rasterdraw_steps.h"
#include "resource_ids.h"
#include "win32/resources.h"

// The actions have the types the host calls them by.
static_assert(std::is_same_v<decltype(raster_plotter_clear_drawing_buffer), VX_Clear_Action>);
// as_action casts the function type away, so a wrong signature would go unnoticed once installed.
// These checks catch it at compile time. raster_plotter_draw_dci_image cannot be checked this way,
// as decltype of an overloaded name is ill-formed.
static_assert(std::is_same_v<decltype(raster_plotter_draw_dci_polytriangle), VX_Polytriangle_Action>);
static_assert(std::is_same_v<decltype(raster_plotter_draw_dci_dot), VX_Dot_Action>);
static_assert(std::is_same_v<decltype(raster_plotter_draw_over400dpi_dci_dot), VX_Dot_Action>);
static_assert(std::is_same_v<decltype(raster_plotter_draw_rgb32_image), VX_Row_Image_Action>);
static_assert(std::is_same_v<decltype(raster_plotter_draw_index8_image), VX_Row_Image_Action>);
static_assert(std::is_same_v<decltype(raster_plotter_draw_bitonal_image), VX_Bitonal_Image_Action>);

namespace {

// The pixel a dot writes, in the device's colour system.
struct Dot_Value {
  std::int32_t color_system;
  std::uint32_t value;
};

// A colour passed with the dot takes precedence over the rendition's; null means the rendition
// decides. For colour system 0 that value is a palette index, of which only the low byte counts.
Dot_Value dot_value(const RASTER_Driver& device, const VX_Rendition& rendition, const std::uint32_t* color,
                    const char16_t* where) {
  switch (device.m_color_system) {
    case 0:
      return {0, (color ? *color : rendition.color_index()) & 0xFFu};
    case 1:
      return {1, raster_pixel32(color ? *color : rendition.color())};
    case 2: {
      const bool black = ((color ? *color : rendition.color()) & 0xFFFFFFu) == 0;
      const bool light_page = (device.m_background_color & 0xFFFFFFu) != 0;
      // Bit 1 stands for black on a light page and for any other colour on a black page. Black on
      // white gives 1, red on white 0, red on black 1 and black on black 0.
      return {2, light_page == black ? 1u : 0u};
    }
  }
  throw_device_failure(where, IDS_INVALID_COLOR_SYSTEM, kRasterDrawRevision);
}

// The pixel must lie inside the raster (inside_raster).
void put_dot(Raster_Buffer& raster, const Dot_Value& dot, std::int64_t column, std::int64_t row) {
  const int x = static_cast<int>(column), y = static_cast<int>(row);
  switch (dot.color_system) {
    case 0: raster.put_pixel8(x, y, static_cast<int>(dot.value)); break;
    case 1: raster.put_pixel32(x, y, dot.value); break;
    default: raster.put_pixel1(x, y, static_cast<int>(dot.value)); break;
  }
}

// Line width in dots for the host's fill: dpi x 0.1 (single precision) x
// weight in double precision, truncated, at least 1.
int polytriangle_line_width(std::int32_t dpi, float line_weight) {
  // Zero, negative and NaN weights all fail the comparison and count as 1. At 600 dpi and weight 1
  // the product is about 60.000001, which truncates to 60.
  const double weight = line_weight > 0.0f ? line_weight : 1.0;
  const double width = static_cast<double>(dpi) * static_cast<double>(0.1f) * weight;
  // The negated test also catches NaN, which a plain width < 1.0 would let through to the cast.
  // The upper limit is needed because converting a double beyond the range of int is undefined.
  if (!(width >= 1.0)) return 1;
  if (width >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(width);
}

// Wider than tall over the triangle's three points.
bool is_wide(const VX_DCI_Point* triangle) {
  const auto [left, right] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
  const auto [bottom, top] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
  // The differences are taken in 64 bits, since two 32-bit coordinates can lie further apart than
  // an int holds. Equal extents count as not wide.
  return std::int64_t(right) - left > std::int64_t(top) - bottom;
}

}  // namespace

const VX_Rendition& rendition_or_default(const VX_Rendition* rendition) {
  static const VX_Rendition none;
  return rendition ? *rendition : none;
}

void make_active(RASTER_Driver& device) { device.set_active_driver(&device); }

// On an abort the raster is released at once, so a caller that gets false must return without
// touching it.
bool begin_drawing(RASTER_Driver& device) {
  make_active(device);
  if (!device.is_plot_aborted()) return true;
  device.m_raster.release();
  return false;
}

// Both limits are inclusive, matching a raster created one larger each way. The 64-bit parameters
// take sums of point and origin before anything is narrowed to int.
bool inside_raster(const RASTER_Driver& device, std::int64_t column, std::int64_t row) {
  return column >= 0 && column <= device.m_raster_width && row >= 0 && row <= device.m_raster_height;
}

Contour_Hold::Contour_Hold(VX_Contour_Set_Data& contour) : m_contour(contour) { ++m_contour.m_reference_count; }

Contour_Hold::~Contour_Hold() {
  // The last hold to go deletes the contour, so it must have been made with new and must not be
  // used after the hold ends unless another reference exists.
  if (--m_contour.m_reference_count == 0) delete &m_contour;
}

bool Contour_Hold::inside(std::int64_t x, std::int64_t y, std::int32_t z) const {
  return m_contour.point_inside(VX_Point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

void throw_drawing_memory_error(const char16_t* where) {
  WCHAR text[4096];
  throw VX_Error(GetResourceInstance(), 100, where, load_resource_text(IDS_MEMORY_ALLOCATION, text, 4096),
                 kRasterDrawRevision);
}

void raster_plotter_clear_drawing_buffer(const VX_Renderer_Data* renderer) {
  RASTER_Driver& device = drawing_device(renderer);
  make_active(device);
  // Clearing needs no pixel value, so dot_value never runs here and an invalid colour system has
  // to be caught separately. The abort state is not asked for either, as only make_active is
  // called.
  if (device.m_color_system < 0 || device.m_color_system > 2) {
    throw_device_failure(u"raster_plotter_clear_drawing_buffer", IDS_INVALID_COLOR_SYSTEM, kRasterDrawRevision);
  }
  device.m_raster.clear();
}

void raster_plotter_draw_dci_dot(const VX_Renderer_Data* renderer, const VX_Rendition* rendition,
                                 const VX_DCI_Point* point, const std::uint32_t* color) {
  RASTER_Driver& device = drawing_device(renderer);
  if (!begin_drawing(device)) return;
  // This tests the host's point before the origin is added. The origin can still move the dot off
  // the raster, so inside_raster tests again before the write.
  if (point->y < 0 || point->y > device.m_raster_height || point->x < 0 || point->x > device.m_raster_width) return;
  const VX_Rendition& drawn = rendition_or_default(rendition);
  // The contour is tested with the host's point, before the row flip.
  if (VX_Contour_Set_Data* contour = drawn.contour_set()) {
    // The temporary hold lasts to the end of this condition, so the contour pointer must not be
    // used below it.
    if (!Contour_Hold(*contour).inside(point->x, point->y, point->z)) return;
  }
  // Widening before the addition keeps a large coordinate plus the origin from overflowing 32
  // bits.
  std::int64_t column = std::int64_t(point->x) + device.m_origin_x;
  std::int64_t row = std::int64_t(point->y) + device.m_origin_y;
  device.flip_row(column, row);
  // The value is worked out before the bounds test, so an invalid colour system throws even for a
  // dot that would land outside.
  const Dot_Value dot = dot_value(device, drawn, color, u"raster_plotter_draw_dci_dot");
  if (inside_raster(device, column, row)) put_dot(device.m_raster, dot, column, row);
}

// Above 600 dpi a 4 x 4 block: one column left of the point, two right, two
// rows above, one below; from 401 to 600 dpi the point's pixel, the one to
// its right and the two above them. Blocks at the edges are pushed inside.
void raster_plotter_draw_over400dpi_dci_dot(const VX_Renderer_Data* renderer, const VX_Rendition* rendition,
                                            const VX_DCI_Point* point, const std::uint32_t* color) {
  RASTER_Driver& device = drawing_device(renderer);
  const std::int64_t x = std::int64_t(point->x) + device.m_origin_x;
  const std::int64_t y = std::int64_t(point->y) + device.m_origin_y;
  if (!begin_drawing(device)) return;
  const VX_Rendition& drawn = rendition_or_default(rendition);
  const Dot_Value dot = dot_value(device, drawn, color, u"raster_plotter_draw_over400dpi_dci_dot");
  const std::int64_t w = device.m_raster_width, h = device.m_raster_height;

  // One hold spans the whole block, so the contour cannot be deleted between its pixels.
  std::optional<Contour_Hold> contour;
  if (VX_Contour_Set_Data* set = drawn.contour_set()) contour.emplace(*set);
  const auto plot = [&](std::int64_t column, std::int64_t row) {
    if (!inside_raster(device, column, row)) return;
    if (contour && !contour->inside(column, h - row, point->z)) return;
    put_dot(device.m_raster, dot, column, row);
  };

  if (device.m_dpi > 600) {
    // With w = 1000, x = 500 gives columns 499 to 502, and x = 999 is pushed back to 997 to 1000.
    // At x = 0 there is no column to the left, so the block starts at 0.
    const std::int64_t c0 = x > w - 3 ? w - 3 : (x > 0 ? x - 1 : x);
    std::int64_t r0 = h - y - 2;
    // Host y grows upwards and raster rows downwards. With h = 1000, y = 0 gives 998, which is
    // limited to 997 so that the block ends on row 1000; y = 1000 gives -2, which becomes 0.
    r0 = r0 < 0 ? 0 : std::min(r0, h - 3);
    for (std::int64_t column = c0; column < c0 + 4; ++column) {
      for (std::int64_t row = r0; row < r0 + 4; ++row) plot(column, row);
    }
  } else {
    const std::int64_t c0 = std::min(x, w - 1);
    // With h = 1000, y = 0 gives rows 999 and 1000. At y = 1000 the limit holds the start at row 0
    // instead of -1.
    const std::int64_t r0 = h - std::min(y + 1, h);
    for (std::int64_t row = r0; row < r0 + 2; ++row) {
      for (std::int64_t column = c0; column < c0 + 2; ++column) plot(column, row);
    }
  }
}

void raster_plotter_draw_dci_polytriangle(const VX_Renderer_Data* renderer, const VX_Rendition* rendition, int count,
                                          const VX_DCI_Point* points) {
  RASTER_Driver& device = drawing_device(renderer);
  if (!begin_drawing(device)) return;
  const VX_Rendition& drawn = rendition_or_default(rendition);
  // Contour clipping and host patterns are left to the host's own routine, which gets the
  // rendition as it came, null included.
  if (drawn.contour_set() || drawn.fill_pattern() == VX_Fill_Pattern_Host) {
    VK_Standard_Draw_DCI_Polytriangle(renderer, rendition, count, points);
    return;
  }
  const int line_width = polytriangle_line_width(device.m_dpi, drawn.line_weight());
  // Each triangle shares two points with the one before, so 5 points make 3 triangles, starting at
  // points 0, 1 and 2. Fewer than 3 points draw nothing.
  for (int k = 0; k + 2 < count; ++k) {
    VK_Fill_2DI_Polygon(renderer, rendition, 3, points + k, 1, line_width, is_wide(points + k), false);
  }
}
