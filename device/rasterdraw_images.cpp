// Drawing actions for images: rows in the device's own pixel form, and
// shared images that the host renders strip by strip. Rows, already in the
// raster's pixel form, go to the raster as whole rows, not pixel by pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "nivra/drawing_fallbacks.h"
#include "rasterdraw.h"
#include "rasterdraw_steps.h"
#include "resource_ids.h"
#include "saturate.h"

namespace {

const char16_t kStripImageWhere[] = u"raster_plotter_draw_dci_ism_image";

// Rows asked of the host at a time stay within this many bytes.
constexpr std::int64_t kStripBudget = 524288;
constexpr std::uint8_t kTransparentIndex = 254;
constexpr Rgb_Color kTransparentColor{42, 78, 87};

// The part of a run of `count` pixels from `first` on that lies in 0 ...
// last: it starts `skip` pixels into the run.
struct Visible_Span {
  std::int64_t first;
  std::int64_t count;  // 0: nothing visible
  std::int64_t skip;
};

inline Visible_Span clip_span(std::int64_t first, std::int64_t count, std::int64_t last) {
  const std::int64_t begin = std::max<std::int64_t>(first, 0);
  const std::int64_t end = std::min(first + count - 1, last);
  if (count < 1 || begin > end) return {0, 0, 0};
  return {begin, end - begin + 1, begin - first};
}

// A row image between two corners, in raster coordinates, and its part
// inside the raster.
struct Row_Image {
  std::int64_t column;  // left column
  std::int64_t row;     // top row
  std::int64_t width;   // pixels per row, as the corners give it
  std::int64_t height;  // rows
  Visible_Span columns;
  Visible_Span rows;
};

// Inline, as the host's fills send a row image for each span of one or two dots.
inline Row_Image row_image(const RASTER_Driver& device, const VX_DCI_Point& first, const VX_DCI_Point& second) {
  std::int64_t c1 = std::int64_t(first.x) + device.m_origin_x, r1 = std::int64_t(first.y) + device.m_origin_y;
  std::int64_t c2 = std::int64_t(second.x) + device.m_origin_x, r2 = std::int64_t(second.y) + device.m_origin_y;
  device.flip_row(c1, r1);
  device.flip_row(c2, r2);
  Row_Image image{std::min(c1, c2), std::min(r1, r2), std::abs(c1 - c2) + 1, std::abs(r1 - r2) + 1, {}, {}};
  image.rows = clip_span(image.row, image.height, device.m_raster_height);
  image.columns = clip_span(image.column, image.width, device.m_raster_width);
  return image;
}

// Source row i of an image starts i x stride bytes after the first.
const unsigned char* source_row(const unsigned char* pixels, std::int64_t i, std::int64_t stride) {
  return pixels + static_cast<std::ptrdiff_t>(i * stride);
}

// Writes `count` bits of a packed row, from bit `skip` on, at the column.
// Bits are skipped only for a row that starts left of the raster, so the
// column is then 0: the bits up to the next whole byte are put at negative
// columns, which the raster cuts.
void put_bits(Raster_Buffer& raster, std::int64_t column, std::int64_t row, std::int64_t count,
              const unsigned char* bits, std::int64_t skip) {
  const int lead = static_cast<int>(skip % 8);
  raster.put_row(static_cast<int>(column - lead), static_cast<int>(row), static_cast<int>(count + lead),
                 bits + skip / 8);
}

// Writes the runs of values that `keep` accepts, one run at a time.
template <class Value, class Keep, class Put>
void put_runs(const Value* values, std::int64_t count, std::int64_t column, Keep keep, Put put) {
  for (std::int64_t start = 0; start < count;) {
    while (start < count && !keep(values[start])) ++start;
    std::int64_t end = start;
    while (end < count && keep(values[end])) ++end;
    if (end > start) put(static_cast<int>(column + start), values + start, static_cast<int>(end - start));
    start = end;
  }
}

// The device's scratch row with room for `count` values.
template <class Value>
Value* scratch_row(RASTER_Driver& device, std::int64_t count, const char16_t* where) {
  Value* row = device.m_scratch_row.room<Value>(static_cast<std::size_t>(count));
  if (!row) throw_device_failure(where, IDS_MEMORY_ALLOCATION, kRasterDrawRevision);
  return row;
}

// The index each 8-bit image index becomes under the colour substitution.
std::array<std::uint8_t, 256> index_substitution(const RASTER_Driver& device) {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v] = static_cast<std::uint8_t>(v);
    if (device.m_draw_to_black) {
      if (v != 0) table[v] = static_cast<std::uint8_t>(device.m_black_index);
      continue;
    }
    for (int rule = 0; rule < 3; ++rule) {
      if (device.m_compare_index[rule] != -1 && v == (device.m_compare_index[rule] & 0xFF)) {
        table[v] = static_cast<std::uint8_t>(device.m_swap_index[rule]);
        break;
      }
    }
  }
  return table;
}

std::uint32_t raster_rgb(const Rgb_Color& color) {
  return std::uint32_t(color.red) | std::uint32_t(color.green) << 8 | std::uint32_t(color.blue) << 16;
}

// The colour substitution of 32-bit image pixels, in the raster's form.
class Rgb_Substitution {
 public:
  explicit Rgb_Substitution(const RASTER_Driver& device) : m_on(device.m_change_color != 0) {
    if (!m_on) return;
    m_to_black = device.m_draw_to_black != 0;
    for (int rule = 0; rule < 3; ++rule) {
      if (!device.m_convert_color[rule]) continue;
      // A swap to black is stored as the raster's black; one to white is kept.
      const std::uint32_t swap = raster_rgb(device.m_swap_rgb[rule]);
      m_rules[m_rule_count++] = {raster_exchange_black_white(raster_rgb(device.m_compare_rgb[rule])),
                                 swap == 0 ? 0xFFFFFFu : swap};
    }
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    if (!m_on) return pixel;
    if (m_to_black) return pixel | 0xFFFFFFu;
    for (int i = 0; i < m_rule_count; ++i) {
      if ((pixel & 0xFFFFFFu) == m_rules[i].compare) return (pixel & 0xFF000000u) | m_rules[i].swap;
    }
    return pixel;
  }

 private:
  struct Rule {
    std::uint32_t compare;
    std::uint32_t swap;
  };
  bool m_on;
  bool m_to_black = false;
  std::array<Rule, 3> m_rules{};
  int m_rule_count = 0;
};

// --- Shared images pulled in strips ---

enum class Strip_Form { index8, rgb32, bits, two_color };

// Steps a serial number on, never to 0.
void step_counter(std::int32_t& counter) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1);
  if (counter == 0) counter = 1;
}

// To the nearest integer, halves up, within 32 bits.
std::int32_t round_half_up(float value) { return saturate_to_int32(std::floor(static_cast<double>(value) + 0.5)); }

// Red, green and blue of a palette entry, whose blue is bits 0-7.
VX_Rgb_Triple palette_rgb(const VX_Palette& palette, int index) {
  const std::uint32_t color = palette.entry(index).color;
  return {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color)};
}

// What the action asks the host for, and how it writes what comes back.
struct Strip_Plan {
  Strip_Form form;
  std::int64_t row_size;  // bytes per row, for the strip height
  bool transparent;
};

// Fills the request's pixel form, colours and palette for the device's
// colour system.
Strip_Plan plan_strips(RASTER_Driver& device, const VX_Rendition& rendition, const VX_Image_Source& source,
                       std::int64_t width, VX_Image_Strip_Request& request, std::array<VX_Rgb_Triple, 256>& palette) {
  const std::uint32_t background = device.m_background_color;
  const std::uint8_t background_blue = static_cast<std::uint8_t>(background >> 16);
  const bool light_page = (background & 0xFFFFFFu) != 0;
  const bool clipped = rendition.contour_set() != nullptr;
  const std::int64_t padded_row = (width + 3) / 4 * 4;
  const auto indexed = [](std::int16_t index, std::uint8_t blue) {
    VX_Strip_Value value{};
    value.indexed = {index, blue, 0};
    return value;
  };
  request.transparent = indexed(0, kTransparentColor.blue);
  request.foreground = indexed(0, source.foreground_blue);
  switch (device.m_color_system) {
    case 0:
      request.pixel_form = 1;
      request.bits_per_pixel = 8;
      for (int i = 0; i < VX_Palette::entry_count; ++i) palette[i] = palette_rgb(device.m_palette, i);
      step_counter(device.m_picture_counter);
      request.background = indexed(0, background_blue);
      request.transparent = indexed(kTransparentIndex, kTransparentColor.blue);
      request.foreground = indexed(rendition.color_index(), source.foreground_blue);
      return {Strip_Form::index8, padded_row, source.transparent == 1 || clipped};
    case 1:
      request.pixel_form = 3;
      request.bits_per_pixel = 32;
      request.background.rgb = {std::uint8_t(background), std::uint8_t(background >> 8), background_blue, 0};
      request.transparent.rgb = {kTransparentColor.red, kTransparentColor.green, kTransparentColor.blue, 0};
      request.foreground.rgb = {source.foreground_red, source.foreground_green, source.foreground_blue, 0};
      return {Strip_Form::rgb32, width * 4, source.transparent == 1 || clipped};
    case 2:
      request.background = indexed(0, background_blue);
      if (light_page && source.transparent == 0 && clipped) {
        request.pixel_form = 0;
        request.bits_per_pixel = 1;
        palette[0] = VX_Rgb_Triple{255, 255, 255};
        palette[1] = VX_Rgb_Triple{0, 0, 0};
        request.foreground = indexed(1, source.foreground_blue);
        return {Strip_Form::bits, (width + 31) / 8 / 4 * 4, false};
      }
      request.pixel_form = 1;
      request.bits_per_pixel = VX_Strip_Two_Color;
      palette[0] = palette[2] = palette[3] = VX_Rgb_Triple{255, 255, 255};
      palette[1] = VX_Rgb_Triple{0, 0, 0};
      step_counter(device.m_picture_counter);
      request.background = indexed(light_page ? 2 : 1, background_blue);
      request.foreground = indexed(light_page ? 1 : 2, source.foreground_blue);
      return {Strip_Form::two_color, padded_row, false};
  }
  throw_device_failure(kStripImageWhere, IDS_INVALID_COLOR_SYSTEM, kRasterDrawRevision);
}

// The clip contour's points as integer pairs for the request.
std::unique_ptr<VX_Int_XY[]> contour_pairs(const VX_Contour_Set_Data& contour) {
  const std::int32_t count = std::max(contour.point_count(), 0);
  std::unique_ptr<VX_Int_XY[]> pairs(new (std::nothrow) VX_Int_XY[static_cast<std::size_t>(count)]);
  if (!pairs) throw_drawing_memory_error(kStripImageWhere);
  for (std::int32_t i = 0; i < count; ++i) {
    pairs[i] = VX_Int_XY(round_half_up(contour.points()[i].x), round_half_up(contour.points()[i].y));
  }
  return pairs;
}

// Whether the form keeps a scratch image of the strip's size: nothing is
// written into it, but one that cannot be built ends the image.
bool has_scratch(const Strip_Plan& plan, const VX_Image_Source& source, const VX_Rendition& rendition) {
  switch (plan.form) {
    case Strip_Form::rgb32: return source.transparent != 1 && !rendition.contour_set();
    case Strip_Form::two_color: return false;
    default: return true;
  }
}

// Builds the scratch image for strips of `rows` rows; false when it is not
// usable, after releasing it.
bool build_scratch(Raster_Buffer& scratch, const RASTER_Driver& device, const Strip_Plan& plan, std::int64_t width,
                   std::int64_t rows) {
  const int w = static_cast<int>(width), h = static_cast<int>(rows);
  if (plan.form == Strip_Form::index8) {
    std::array<Brix::RgbColor, 256> colors{};
    for (int i = 0; i < VX_Palette::entry_count; ++i) {
      const VX_Rgb_Triple rgb = palette_rgb(device.m_palette, i);
      colors[i] = {rgb.red, rgb.green, rgb.blue, 255};
    }
    scratch.create_palette_image(w, h, colors.data());
  } else {
    scratch.create_image(w, h, plan.form == Strip_Form::rgb32 ? 3 : 0, 0, 3);
  }
  if (scratch.is_image_valid() && scratch.has_context()) return true;
  scratch.release();
  return false;
}

// The strip the action holds, given back on every way out.
class Held_Strip {
 public:
  explicit Held_Strip(VX_Image_Source& source) : m_source(source) {}
  ~Held_Strip() { release(); }
  Held_Strip(const Held_Strip&) = delete;
  Held_Strip& operator=(const Held_Strip&) = delete;

  const VX_Image_Strip* fetch(const VX_Image_Strip_Request& request) {
    m_source.fetching = 1;
    m_strip = m_source.fetch ? m_source.fetch(&request, m_source.user_data, &m_source.context) : nullptr;
    return m_strip;
  }
  void release() {
    if (!m_strip) return;
    m_source.fetching = 0;
    if (m_source.release) m_source.release(m_strip, m_source.user_data, m_source.context);
    m_strip = nullptr;
  }

 private:
  VX_Image_Source& m_source;
  VX_Image_Strip* m_strip = nullptr;
};

// The request's values that are the same for every form and strip.
VX_Image_Strip_Request common_request(const VX_Image_Source& source, VX_Rgb_Triple* palette) {
  VX_Image_Strip_Request request{};
  request.x0 = request.area_x0 = source.x0;
  request.x1 = request.area_x1 = source.x1;
  request.image_id = source.image_id;
  request.options = static_cast<std::int16_t>(source.options);
  request.palette = palette;
  request.scale = 1.0;
  std::copy(std::begin(source.transform), std::end(source.transform), request.transform);
  return request;
}

// Source rows first ... last as strip `number`.
void ask_for_strip(VX_Image_Strip_Request& request, std::int64_t first, std::int64_t last, int number) {
  request.first_row = request.area_first_row = static_cast<std::int32_t>(first);
  request.last_row = request.area_last_row = static_cast<std::int32_t>(last);
  std::fill(std::begin(request.strip_reserved), std::end(request.strip_reserved), 0);
  request.strip_number = static_cast<std::int16_t>(number);
}

bool is_stop(const VX_Image_Strip* strip) {
  return !strip || strip->end_status != 0 || strip->error_status != 0 || !strip->data;
}

// Writes one strip: its row i goes to raster row `top_row` + i, its pixel
// j to column `columns.first` + j - `columns.skip`.
void write_strip(RASTER_Driver& device, const Strip_Plan& plan, const VX_Image_Strip& strip, std::int64_t rows,
                 std::int64_t top_row, const Visible_Span& columns, std::uint32_t* line) {
  if (columns.count == 0) return;
  Raster_Buffer& raster = device.m_raster;
  const Visible_Span visible_rows = clip_span(top_row, rows, device.m_raster_height);
  for (std::int64_t i = visible_rows.skip; i < visible_rows.skip + visible_rows.count; ++i) {
    const unsigned char* data = source_row(strip.data, i, strip.stride);
    const int row = static_cast<int>(top_row + i);
    switch (plan.form) {
      case Strip_Form::bits:
        put_bits(raster, columns.first, row, columns.count, data, columns.skip);
        break;
      case Strip_Form::two_color:
        for (std::int64_t j = 0; j < columns.count; ++j) {
          const unsigned char value = data[columns.skip + j];
          if (value >= 1 && value <= 3) raster.put_pixel1(static_cast<int>(columns.first + j), row, value == 1);
        }
        break;
      case Strip_Form::index8:
        put_runs(data + columns.skip, columns.count, columns.first,
                 [&plan](unsigned char v) { return !plan.transparent || v != kTransparentIndex; },
                 [&raster, row](int column, const unsigned char* run, int count) {
                   raster.put_row(column, row, count, run);
                 });
        break;
      case Strip_Form::rgb32:
        // Bytes red, green, blue, alpha: the raster's own order.
        std::memcpy(line, data + columns.skip * 4, static_cast<std::size_t>(columns.count) * 4);
        for (std::int64_t j = 0; j < columns.count; ++j) line[j] = raster_exchange_black_white(line[j]);
        put_runs(line, columns.count, columns.first,
                 [&plan](std::uint32_t v) {
                   return !plan.transparent || ((v >> 24) != 0 && (v & 0xFFFFFFu) != raster_rgb(kTransparentColor));
                 },
                 [&raster, row](int column, const std::uint32_t* run, int count) {
                   raster.put_row(column, row, count, run);
                 });
        break;
    }
  }
}

// Pulls the image from the host in strips and writes them; the image's
// bottom-left corner is at host point (x, y).
void raster_plotter_draw_dci_ism_image(RASTER_Driver& device, const VX_Rendition& rendition, std::int64_t x, std::int64_t y,
                      VX_Image_Source& source) {
  const std::int64_t left = x + device.m_origin_x;
  const std::int64_t bottom = y + device.m_origin_y;
  make_active(device);
  const std::int64_t width = std::int64_t(source.x1) - source.x0 + 1;
  const std::int64_t height = std::int64_t(source.y1) - source.y0 + 1;
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return;

  step_counter(device.m_picture_counter);
  std::array<VX_Rgb_Triple, 256> palette{};
  VX_Image_Strip_Request request = common_request(source, palette.data());
  const Strip_Plan plan = plan_strips(device, rendition, source, width, request, palette);
  request.serial = device.m_picture_counter;

  const std::int64_t strip_rows = std::clamp<std::int64_t>(kStripBudget / plan.row_size, 1, height);
  request.strip_count = static_cast<std::int16_t>((height + strip_rows - 1) / strip_rows);

  std::unique_ptr<VX_Int_XY[]> contour;
  if (const VX_Contour_Set_Data* set = rendition.contour_set()) {
    contour = contour_pairs(*set);
    request.contour_points = contour.get();
    request.contour_count = set->m_contour_count;
    request.contour_fill_rule = set->m_fill_rule;
  }
  const Visible_Span columns = clip_span(left, width, device.m_raster_width);
  // No line is needed when no column is visible.
  std::uint32_t* line = nullptr;
  if (plan.form == Strip_Form::rgb32 && columns.count > 0) {
    line = scratch_row<std::uint32_t>(device, columns.count, kStripImageWhere);
  }

  const bool scratch_needed = has_scratch(plan, source, rendition);
  Raster_Buffer scratch;
  std::int64_t scratch_rows = 0;
  Held_Strip held(source);
  int number = 1;
  for (std::int64_t remaining = height; remaining > 0;) {
    const std::int64_t rows = std::min(strip_rows, remaining);
    ask_for_strip(request, source.y0 + remaining - rows, source.y0 + remaining - 1, number);
    if (scratch_needed && scratch_rows != rows) {
      if (!build_scratch(scratch, device, plan, width, rows)) break;
      scratch_rows = rows;
    }
    if (device.is_plot_aborted()) break;
    const VX_Image_Strip* strip = held.fetch(request);
    ++number;
    if (is_stop(strip)) break;
    const std::int64_t top_row = device.m_raster_height - remaining - bottom + 1;
    write_strip(device, plan, *strip, rows, top_row, columns, line);
    held.release();
    remaining -= rows;
  }
}

// Both forms of the image-at-point action: the point is the image's top-left corner.
void draw_image_at(const VX_Renderer_Data* renderer, const VX_Rendition* rendition, const VX_DCI_Point& point,
                   const VX_Shared_Image* image) {
  RASTER_Driver& device = drawing_device(renderer);
  const VX_Shared_Image_Data* data = image ? image->data() : nullptr;
  const std::int64_t bottom = std::int64_t(point.y) - (data ? data->height : 0) + 1;
  make_active(device);
  if (data && data->format == VX_Shared_Image_Format_Strips) {
    if (data->source) raster_plotter_draw_dci_ism_image(device, rendition_or_default(rendition), point.x, bottom, *data->source);
    return;
  }
  VK_Standard_Draw_DCI_Image(renderer, rendition, &point, image);
}

}  // namespace

void raster_plotter_draw_bitonal_image(const VX_Renderer_Data* renderer, const VX_Rendition* rendition,
                                       const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                       const unsigned char* bits, const VX_Bitonal_Format* format) {
  RASTER_Driver& device = drawing_device(renderer);
  if (!begin_drawing(device)) return;
  if (!format || *format != device.current_renderer_options().bitonal_format()) {
    VK_Standard_Draw_DCI_Bitonal_Image(renderer, rendition, first, second, stride, bits, format);
    return;
  }
  const Row_Image image = row_image(device, *first, *second);
  if (image.rows.count == 0 || image.columns.count == 0) return;
  for (std::int64_t i = image.rows.skip; i < image.rows.skip + image.rows.count; ++i) {
    put_bits(device.m_raster, image.columns.first, image.row + i, image.columns.count, source_row(bits, i, stride),
             image.columns.skip);
  }
}

void raster_plotter_draw_index8_image(const VX_Renderer_Data* renderer, const VX_Rendition*,
                                      const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                      const unsigned char* pixels) {
  RASTER_Driver& device = drawing_device(renderer);
  if (!begin_drawing(device)) return;
  const Row_Image image = row_image(device, *first, *second);
  if (image.rows.count == 0 || image.columns.count == 0) return;
  const int column = static_cast<int>(image.columns.first), count = static_cast<int>(image.columns.count);
  if (!device.m_change_color) {
    for (std::int64_t i = image.rows.skip; i < image.rows.skip + image.rows.count; ++i) {
      device.m_raster.put_row(column, static_cast<int>(image.row + i), count,
                               source_row(pixels, i, stride) + image.columns.skip);
    }
    return;
  }
  const std::array<std::uint8_t, 256> substitution = index_substitution(device);
  unsigned char* const scratch = scratch_row<unsigned char>(device, count, u"raster_plotter_draw_index8_image");
  for (std::int64_t i = image.rows.skip; i < image.rows.skip + image.rows.count; ++i) {
    const unsigned char* source = source_row(pixels, i, stride) + image.columns.skip;
    std::transform(source, source + count, scratch, [&](unsigned char v) { return substitution[v]; });
    device.m_raster.put_row(column, static_cast<int>(image.row + i), count, scratch);
  }
}

// A row holds stride / 4 pixels when the stride is given, else the corners'
// width; either way rows follow each other without gaps.
void raster_plotter_draw_rgb32_image(const VX_Renderer_Data* renderer, const VX_Rendition*,
                                     const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                     const unsigned char* pixels) {
  RASTER_Driver& device = drawing_device(renderer);
  if (!begin_drawing(device)) return;
  Row_Image image = row_image(device, *first, *second);
  if (stride > 0) image.width = stride / 4;
  image.columns = clip_span(image.column, image.width, device.m_raster_width);
  if (image.rows.count == 0 || image.columns.count == 0) return;
  const int column = static_cast<int>(image.columns.first), count = static_cast<int>(image.columns.count);
  const Rgb_Substitution substitute(device);
  std::uint32_t* const scratch = scratch_row<std::uint32_t>(device, count, u"raster_plotter_draw_rgb32_image");
  for (std::int64_t i = image.rows.skip; i < image.rows.skip + image.rows.count; ++i) {
    // Bytes blue, green, red, alpha: the host's colour word.
    const unsigned char* source = source_row(pixels, i, image.width * 4) + image.columns.skip * 4;
    for (int j = 0; j < count; ++j) {
      std::uint32_t color;
      std::memcpy(&color, source + std::size_t(j) * 4, sizeof color);
      scratch[j] = substitute(raster_pixel32(color));
    }
    device.m_raster.put_row(column, static_cast<int>(image.row + i), count, scratch);
  }
}

void raster_plotter_draw_dci_image(const VX_Renderer_Data* renderer, const VX_Rendition* rendition,
                                   const VX_DCI_Point* point, const VX_Shared_Image* image) {
  draw_image_at(renderer, rendition, *point, image);
}

void raster_plotter_draw_dci_image(const VX_Renderer_Data* renderer, const VX_Rendition* rendition,
                                   const float* point, const VX_Shared_Image* image) {
  const VX_DCI_Point truncated{saturate_to_int32(point[0]), saturate_to_int32(point[1]), saturate_to_int32(point[2])};
  draw_image_at(renderer, rendition, truncated, image);
}
