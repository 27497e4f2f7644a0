/*
 * Serves an image held in memory through the strip callbacks of an image source, and checks how
 * its caller uses them. A fetch notes the request, renders the wanted rows and columns in the
 * requested pixel form and lends out the object's one strip; the release must come before the next
 * fetch. Misuse is counted as a protocol fault, not refused. A chosen fetch can be made to end or
 * fail, to exercise the caller's handling.
 */
#include "nivra/drawing_image_source.h"

#include <limits>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kPaletteEntries8 = 256;
// Entries 0 and 1 of the palette of the 1-bit and two-colour forms.
constexpr int kBlackAndWhite = 2;

bool transparent(std::uint32_t color) { return (color >> 24) == 0; }

// Packs pixels into a row of the requested form, one pixel at a time.
class Row_Writer {
 public:
  explicit Row_Writer(const VX_Image_Strip_Request& request) : m_request(request) {}

  void put(unsigned char* row, std::int64_t column, std::uint32_t color) {
    switch (m_request.bits_per_pixel) {
      case 32:
        // Red comes first here: 0xFF102030 is stored as 10 20 30 FF.
        row[column * 4] = std::uint8_t(color >> 16);
        row[column * 4 + 1] = std::uint8_t(color >> 8);
        row[column * 4 + 2] = std::uint8_t(color);
        row[column * 4 + 3] = std::uint8_t(color >> 24);
        break;
      case 8:
        row[column] = transparent(color) ? std::uint8_t(m_request.transparent.indexed.index)
                                         : nearest(color, kPaletteEntries8);
        break;
      case 1:
        // Bits are only ever set, so the row must start zeroed. Column 10 is mask 0x20 of byte 1.
        if (two_color_value(color) != 0) row[column / 8] |= std::uint8_t(0x80 >> (column % 8));
        break;
      case VX_Strip_Two_Color:
        row[column] = two_color_value(color);
        break;
    }
  }

  // Without padding, ten columns take 40 bytes at 32 bits, 2 at 1 bit and 10 in the other forms.
  static std::int64_t row_bytes(std::int16_t bits_per_pixel, std::int64_t width) {
    switch (bits_per_pixel) {
      case 32: return width * 4;
      case 1: return (width + 7) / 8;
      default: return width;
    }
  }

 private:
  std::uint8_t nearest(std::uint32_t color, int count) {
    // The key leaves out count, so one writer must not mix counts; it serves a single request,
    // whose form fixes the count.
    const auto found = m_cache.find(color);
    if (found != m_cache.end()) return found->second;
    const auto index = std::uint8_t(m_request.palette ? nearest_palette_index(m_request.palette, count, color) : 0);
    m_cache.emplace(color, index);
    return index;
  }

  // Dark pixels (nearer the palette's black than its white) take the
  // foreground value, light ones the background value, transparent ones 0.
  std::uint8_t two_color_value(std::uint32_t color) {
    if (transparent(color)) return 0;
    // Entry 1 is the palette's black. Without a palette nearest() gives 0, so opaque pixels count
    // as light.
    const bool dark = nearest(color, kBlackAndWhite) == 1;
    return std::uint8_t(dark ? m_request.foreground.indexed.index : m_request.background.indexed.index);
  }

  const VX_Image_Strip_Request& m_request;
  std::unordered_map<std::uint32_t, std::uint8_t> m_cache;
};

}  // namespace

// Compares squared distances over red, green and blue, ignoring the top byte. The lowest index
// wins a tie, and a count of 0 gives 0. Between black and white, 0x808080 is 49152 from black and
// 48387 from white, so white wins.
int nearest_palette_index(const VX_Rgb_Triple* palette, int count, std::uint32_t color) {
  int best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (int i = 0; i < count; ++i) {
    const long red = long((color >> 16) & 0xFF) - palette[i].red;
    const long green = long((color >> 8) & 0xFF) - palette[i].green;
    const long blue = long(color & 0xFF) - palette[i].blue;
    const long distance = red * red + green * green + blue * blue;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

VX_Memory_Image::VX_Memory_Image(int width, int height, std::vector<std::uint32_t> pixels, int x0, int y0)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)), m_shared_image(&m_data) {
  m_source.x0 = x0;
  m_source.y0 = y0;
  // The corners are inclusive: width 4 from x0 = 10 ends at 13.
  m_source.x1 = x0 + width - 1;
  m_source.y1 = y0 + height - 1;
  m_source.fetch = &VX_Memory_Image::fetch;
  m_source.release = &VX_Memory_Image::release;
  m_source.transform[0] = m_source.transform[4] = m_source.transform[8] = 1.0;
  // The callbacks find the object through this address, so it must not move while the source is in
  // use.
  m_source.user_data = this;
  m_data = {&m_source, height, VX_Shared_Image_Format_Strips};
}

// Fetches count from 1, since fetch() records a request before serve() compares the number.
void VX_Memory_Image::stop_at(int nth_fetch, Stop how) {
  m_stop_fetch = nth_fetch;
  m_stop = how;
}

VX_Image_Strip* VX_Memory_Image::fetch(const VX_Image_Strip_Request* request, void* user_data, void** context) {
  auto* self = static_cast<VX_Memory_Image*>(user_data);
  // In order means no strip is out, the context slot is the source's own and its fetching count is
  // 1.
  if (self->m_held || context != &self->m_source.context || self->m_source.fetching != 1) ++self->m_protocol_faults;
  *context = &self->m_strip;
  self->m_requests.push_back(*request);
  if (self->m_inspect) self->m_inspect(*request);
  return self->serve(*request);
}

void VX_Memory_Image::release(VX_Image_Strip* strip, void* user_data, void* context) {
  auto* self = static_cast<VX_Memory_Image*>(user_data);
  // The strip and context must be those the fetch handed out, with the fetching count back at 0.
  if (!self->m_held || strip != &self->m_strip || context != &self->m_strip || self->m_source.fetching != 0) {
    ++self->m_protocol_faults;
  }
  self->m_held = false;
  ++self->m_releases;
}

VX_Image_Strip* VX_Memory_Image::serve(const VX_Image_Strip_Request& request) {
  const bool stopping = static_cast<int>(m_requests.size()) == m_stop_fetch;
  // Leaves before m_held is set, so no release is due; the other ways of stopping still lend a
  // strip that must be released.
  if (stopping && m_stop == Stop::no_strip) return nullptr;
  const std::int64_t stride = Row_Writer::row_bytes(request.bits_per_pixel, std::int64_t(request.x1) - request.x0 + 1) +
                              m_row_padding;
  render(request, static_cast<std::int32_t>(stride));
  // The strip points into m_strip_bytes, so its pixels last only until the next render.
  m_strip = {m_strip_bytes.data(), static_cast<std::int32_t>(stride), request.last_row - request.first_row + 1, 0, 0};
  if (stopping) {
    if (m_stop == Stop::end_status) m_strip.end_status = 1;
    if (m_stop == Stop::error_status) m_strip.error_status = 1;
    if (m_stop == Stop::no_data) m_strip.data = nullptr;
  }
  m_held = true;
  return &m_strip;
}

// Strip row i is source row last_row - i: the top row comes first. Source
// row y1 is the image's top row, source column x0 its left column.
void VX_Memory_Image::render(const VX_Image_Strip_Request& request, std::int32_t stride) {
  const std::int64_t rows = std::int64_t(request.last_row) - request.first_row + 1;
  const std::int64_t columns = std::int64_t(request.x1) - request.x0 + 1;
  // Zeroing clears the padding and the bits that the 1-bit form only sets.
  m_strip_bytes.assign(static_cast<std::size_t>(rows * stride), 0);
  Row_Writer writer(request);
  for (std::int64_t i = 0; i < rows; ++i) {
    // For y1 = 3 and source rows 1 to 2, strip row 0 is image row 3 - 2 = 1 and strip row 1 is
    // image row 2.
    const std::int64_t image_row = std::int64_t(m_source.y1) - (request.last_row - i);
    unsigned char* row = m_strip_bytes.data() + i * stride;
    for (std::int64_t j = 0; j < columns; ++j) {
      const std::int64_t image_column = std::int64_t(request.x0) + j - m_source.x0;
      // A request may reach beyond the image; pixels out there are colour 0, which is transparent.
      const bool inside = image_row >= 0 && image_row < m_height && image_column >= 0 && image_column < m_width;
      writer.put(row, j, inside ? m_pixels[std::size_t(image_row * m_width + image_column)] : 0);
    }
  }
}
