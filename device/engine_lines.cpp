/*
 * Turns raster rows into the engine's four-byte pixels, and the engine's error codes into text.
 * Each call of convert_raster_row takes the next row from the reader and chooses a converter by
 * depth: 24-bit colours have black and white exchanged, 8-bit indices go through the shared
 * conversion table, and single bits become black or white.
 */
#include "engine_lines.h"

#include <algorithm>
#include <cstring>

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "engine pixels are built as little-endian words");

// An engine pixel as a word: red in the low byte, the fourth byte 0.
constexpr std::uint32_t kWhiteWord = 0x00FFFFFF;

std::uint32_t load(const std::uint8_t* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void store(std::uint8_t* bytes, std::uint32_t word) { std::memcpy(bytes, &word, sizeof word); }

std::uint32_t word_of(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  // The masks keep an out-of-range component from spilling into its neighbour. Red 1, green 2,
  // blue 3 give 0x00030201, which lies in memory as 1, 2, 3, 0.
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// Black and white exchanged back; other colours unchanged.
std::uint32_t printed_colour(std::uint32_t stored) {
  // The fourth byte is cleared first, or a black stored as 0xFF000000 would not be recognised.
  const std::uint32_t colour = stored & kWhiteWord;
  return colour == 0 || colour == kWhiteWord ? colour ^ kWhiteWord : colour;
}

// Four pixels at a time where the compiler can: the same as printed_colour.
using Words = std::uint32_t __attribute__((vector_size(16)));

void convert_24(const std::uint8_t* row, int pixels, std::uint8_t* destination) {
  const Words white = {kWhiteWord, kWhiteWord, kWhiteWord, kWhiteWord};
  int k = 0;
  for (; k + 4 <= pixels; k += 4) {
    Words colours;
    std::memcpy(&colours, row + 4 * k, sizeof colours);
    colours &= white;
    // A vector comparison sets all bits of each lane where it holds. Masked with white, that flips
    // only the black and white lanes; the others are combined with 0 and stay as they are.
    colours ^= reinterpret_cast<Words>((colours == 0) | (colours == white)) & white;
    std::memcpy(destination + 4 * k, &colours, sizeof colours);
  }
  // Takes the last pixels that do not fill a vector: of 10 pixels, 8 are done above and 2 here.
  for (; k < pixels; ++k) store(destination + 4 * k, printed_colour(load(row + 4 * k)));
}

void convert_24_grey(const std::uint8_t* row, int pixels, std::uint8_t* destination) {
  for (int k = 0; k < pixels; ++k) {
    // The exchange has to come before the grey is worked out, so that stored black prints as white
    // here too.
    const std::uint32_t colour = printed_colour(load(row + 4 * k));
    const std::uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = colour >> 16;
    const bool plain = red == green && green == blue;
    // Equal components already are their own grey, as the weights add up to 100. Pure red gives 30
    // * 255 / 100 = 76.
    const std::uint32_t g = plain ? red : static_cast<std::uint32_t>(grey_level(red, green, blue));
    store(destination + 4 * k, word_of(g, g, g));
  }
}

// Eight dots of one index, as in the blank stretches that make up most of a
// page, take one look-up.
void convert_8(const std::uint8_t* row, int pixels, std::uint8_t* destination) {
  std::uint32_t words[256];
  const Color_Conversion_Table& table = color_conversion_table();
  // The table is packed anew for each row, so a change to it takes effect from the next row on.
  for (int i = 0; i < 256; ++i) words[i] = word_of(table[i].red, table[i].green, table[i].blue);
  int k = 0;
  for (; k + 8 <= pixels; k += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, row + k, sizeof eight);
    // The multiplication repeats the lowest byte in all eight places: index 7 gives
    // 0x0707070707070707, which equals the word read only if all eight dots are 7.
    if (eight == (eight & 0xFF) * 0x0101010101010101u) {
      const std::uint32_t word = words[eight & 0xFF];
      for (int i = 0; i < 8; ++i) store(destination + 4 * (k + i), word);
    } else {
      for (int i = 0; i < 8; ++i) store(destination + 4 * (k + i), words[row[k + i]]);
    }
  }
  for (; k < pixels; ++k) store(destination + 4 * k, words[row[k]]);
}

void convert_1(const std::uint8_t* row, int pixels, std::uint8_t* destination) {
  for (int k = 0; k < pixels; ++k) {
    // The leftmost dot is the highest bit: dot 10 is bit 5 of byte 1. A set bit prints black.
    const bool black = (row[k / 8] >> (7 - k % 8)) & 1;
    store(destination + 4 * k, black ? 0 : kWhiteWord);
  }
}

}  // namespace

bool convert_raster_row(Brix::RowReader& reader, Brix::DataBuffer& buffer, int bits_per_pixel, bool grey,
                        int count, std::uint8_t* destination) {
  if (!reader.hasNextRow()) return false;
  reader.readNextRow(buffer);
  const std::uint8_t* row = buffer.data();
  // When the row is narrower than `count`, the rest of the destination is not written, so the
  // caller decides what stands there.
  const int pixels = std::min(count, reader.width());
  switch (bits_per_pixel) {
    case 24:
      (grey ? convert_24_grey : convert_24)(row, pixels, destination);
      break;
    // `grey` is not consulted at this depth; the colours come from the table as they are.
    case 8:
      convert_8(row, pixels, destination);
      break;
    case 1:
      convert_1(row, pixels, destination);
      break;
    default:
      break;
  }
  return true;
}

// The texts are literals, so the pointer stays valid and must not be freed.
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
