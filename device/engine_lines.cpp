#include "engine_lines.h"

#include <algorithm>

namespace {

void put(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  pixel[3] = 0;
}

}  // namespace

bool convert_raster_row(Brix::RowReader& reader, Brix::DataBuffer& buffer, int bits_per_pixel, bool grey,
                        int count, std::uint8_t* destination) {
  if (!reader.hasNextRow()) return false;
  reader.readNextRow(buffer);
  const std::uint8_t* row = buffer.data();
  const int pixels = std::min(count, reader.width());
  switch (bits_per_pixel) {
    case 24:
      for (int k = 0; k < pixels; ++k) {
        std::uint8_t b0 = row[4 * k], b1 = row[4 * k + 1], b2 = row[4 * k + 2];
        if (b0 == b1 && b1 == b2 && (b0 == 0 || b0 == 255)) b0 = b1 = b2 = static_cast<std::uint8_t>(255 - b0);
        if (grey && !(b0 == b1 && b1 == b2)) {
          const int g = grey_level(b0, b1, b2);
          b0 = b1 = b2 = static_cast<std::uint8_t>(g);
        }
        put(destination + 4 * k, b0, b1, b2);
      }
      break;
    case 8: {
      const Color_Conversion_Table& table = color_conversion_table();
      for (int k = 0; k < pixels; ++k) {
        const Conversion_Color& color = table[row[k]];
        put(destination + 4 * k, static_cast<std::uint8_t>(color.red), static_cast<std::uint8_t>(color.green),
            static_cast<std::uint8_t>(color.blue));
      }
      break;
    }
    case 1:
      for (int k = 0; k < pixels; ++k) {
        const bool black = (row[k / 8] >> (7 - k % 8)) & 1;
        const std::uint8_t level = black ? 0 : 255;
        put(destination + 4 * k, level, level, level);
      }
      break;
    default:
      break;
  }
  return true;
}

const char16_t* engine_error_text(int code) {
  switch (code) {
    case -2:
      return u"API Call Procedure Violation";
    case -4:
      return u"Failed to write to memory.";
    case -5:
      return u"Incorrect handle used.";
    case -10:
      return u"An error has occurred. The cause cannot be identified.";
    case -15:
      return u"Spooler Error";
    default:
      return u"Other Error";
  }
}
