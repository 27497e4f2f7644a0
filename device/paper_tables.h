// The built-in paper and media tables behind the engine's job record: paper
// sizes in dots per "Device_ID" and paper source, the media size names that
// select their rows, and the print modes per paper kind and resolution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sizes in dots at 360 dpi.
struct Paper_Size_Entry {
  char16_t name[60];
  std::int32_t code;
  std::int32_t width;
  std::int32_t length;
  std::int32_t printable_width;
  std::int32_t printable_length;
};
using Paper_Table = std::vector<Paper_Size_Entry>;

// The last row of every paper table: the printable area of the media
// configuration gives its size.
inline constexpr char16_t kUserDefinedPaper[] = u"UserDefined";

// Paper sources, as read from the media configuration.
enum Paper_Source { kRollPaper = 0, kSaveRollPaper = 1, kBorderlessPaper = 2, kManualFeed = 3 };

// The table of a "Device_ID" (0 or 1) and paper source; null for any other.
const Paper_Table* paper_table(std::int32_t device_id, std::int32_t source);
// The media size names that select the rows of that table, one per row in
// row order; null where paper_table is.
const std::vector<std::u16string>* paper_candidates(std::int32_t device_id, std::int32_t source);

// A print mode: 16 values, of which the engine records read columns 0-10.
struct Media_Mode_Entry {
  std::int32_t column[16];
};
using Media_Table = std::vector<Media_Mode_Entry>;

enum Media_Column {
  kMediaCode = 0,
  kMediaMode = 1,
  kMediaColorMode = 2,
  kMediaColorMode2 = 3,
  kMediaResolutions = 4,  // four columns
  kMediaPrintDirection = 8,
  kMediaColumn9 = 9,
  kMediaMonoCorrection = 10,
};

// Row 2 x paper kind at 360 dpi, the next row at 720 dpi. The tables with
// "Color8Mode" have 12 paper kinds, the others 8.
const Media_Table& media_table(bool color8_mode, bool color);
