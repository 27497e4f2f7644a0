/*
 * Builds the paper and media rows that an engine job record is filled from, and picks the paper
 * row for the current picture. Compact size and row-order lists are expanded on first use into
 * eight paper tables and matching name lists, both indexed by device times 4 plus source.
 * read_paper_size turns the media size name into a row number in m_paper_row, and
 * fill_page_geometry writes that row, or the user's own size, into the job. Both need m_device_id
 * and m_paper_source set beforehand, and the row number fits only the table it was found for.
 */
#include "paper_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/engine_records.h"
#include "raster.h"
#include "saturate.h"

namespace {

// The code of rows that the engine does not know by their size.
constexpr std::int32_t kOtherPaperCode = 256;

// Portrait sizes in dots at 360 dpi: ISO sizes are millimetres x 360 / 25.4
// rounded, ANSI and ARCH sizes inches x 360. The code is that of the
// portrait roll, save-roll and manual-feed rows.
struct Paper_Size {
  const char16_t* name;
  std::int32_t width, length, code;
};
// Indexes kSizes, so both must keep the same order: ARCH_A is 9, and kSizes[9] is the ARCH A size.
enum Size { A4, A3, A2, A1, A0, ANSI_B, ANSI_C, ANSI_D, ANSI_E, ARCH_A, ARCH_B, ARCH_C, ARCH_D, ARCH_E };
constexpr Paper_Size kSizes[] = {
    {u"A4", 2976, 4209, 9},        {u"A3", 4209, 5953, 8},         {u"A2", 5953, 8419, 257},
    {u"A1", 8419, 11920, 606},     {u"A0", 11920, 16852, 605},     {u"ANSI B", 3960, 6120, 262},
    {u"ANSI C", 6120, 7920, 261},  {u"ANSI D", 7920, 12240, 611},  {u"ANSI E", 12240, 15840, 610},
    {u"ARCH A", 3240, 4320, 256},  {u"ARCH B", 4320, 6480, 256},   {u"ARCH C", 6480, 8640, 256},
    {u"ARCH D", 8640, 12960, 256}, {u"ARCH E", 12960, 17280, 256},
};

// Save-roll and manual-feed rows have no orientation; they count as portrait.
enum Orientation { P, L };
struct Row {
  Size size;
  Orientation orientation;
};

// Row orders of the tables, "UserDefined" not included.
const std::vector<Row> kRoll0 = {{A4, P},     {A4, L},     {A3, P},     {A3, L},     {A2, P},
                                 {A2, L},     {A1, P},     {ANSI_B, P}, {ANSI_B, L}, {ANSI_C, P},
                                 {ANSI_C, L}, {ANSI_D, P}, {ARCH_A, P}, {ARCH_A, L}, {ARCH_B, P},
                                 {ARCH_B, L}, {ARCH_C, P}, {ARCH_C, L}, {ARCH_D, P}};
// Serves manual feed as well, through kRowOrders, so a row added here appears in both tables.
const std::vector<Row> kSaveRoll0 = {{A4, P},     {A3, P},     {A2, P},     {A1, P},     {ANSI_B, P}, {ANSI_C, P},
                                     {ANSI_D, P}, {ARCH_A, P}, {ARCH_B, P}, {ARCH_C, P}, {ARCH_D, P}};
const std::vector<Row> kBorderless0 = {{A2, L}, {A1, P}, {ANSI_B, L}, {ANSI_C, P}, {ARCH_C, L}, {ARCH_D, P}};
const std::vector<Row> kRoll1 = {
    {A4, P},     {A4, L},     {A3, P},     {A3, L},     {A2, P},     {A2, L},     {A1, P},     {A1, L},     {A0, P},
    {ANSI_B, P}, {ANSI_B, L}, {ANSI_C, P}, {ANSI_C, L}, {ANSI_D, P}, {ANSI_D, L}, {ANSI_E, P}, {ANSI_E, L}, {ARCH_A, P},
    {ARCH_A, L}, {ARCH_B, P}, {ARCH_B, L}, {ARCH_C, P}, {ARCH_C, L}, {ARCH_D, P}, {ARCH_D, L}, {ARCH_E, P}};
const std::vector<Row> kSaveRoll1 = {{A4, P},     {A3, P},     {A2, P},     {A1, P},     {A0, P},
                                     {ANSI_B, P}, {ANSI_C, P}, {ANSI_D, P}, {ANSI_E, P}, {ARCH_A, P},
                                     {ARCH_B, P}, {ARCH_C, P}, {ARCH_D, P}, {ARCH_E, P}};
const std::vector<Row> kBorderless1 = {{A2, L},     {A1, P},     {ANSI_B, L}, {ANSI_C, P}, {ANSI_E, L},
                                       {ARCH_C, L}, {ARCH_D, P}, {ARCH_D, L}, {ARCH_E, P}};

// Per "Device_ID", the rows of roll, save-roll, borderless and manual-feed paper.
const std::vector<Row>* const kRowOrders[2][4] = {{&kRoll0, &kSaveRoll0, &kBorderless0, &kSaveRoll0},
                                                  {&kRoll1, &kSaveRoll1, &kBorderless1, &kSaveRoll1}};

// Zeroes the whole row first and copies at most 59 of the 60 characters, so the name stays
// null-terminated, as the readers that take it for a C string need.
Paper_Size_Entry entry(const std::u16string& name, std::int32_t code, std::int32_t width, std::int32_t length,
                       std::int32_t printable_width, std::int32_t printable_length) {
  Paper_Size_Entry row{};
  std::copy_n(name.c_str(), std::min<std::size_t>(name.size(), 59), row.name);
  row.code = code;
  row.width = width;
  row.length = length;
  row.printable_width = printable_width;
  row.printable_length = printable_length;
  return row;
}

// A row of a source from a portrait size W x L.
Paper_Size_Entry make_row(std::int32_t source, const Row& row) {
  const Paper_Size& size = kSizes[row.size];
  const std::u16string name = std::u16string(size.name) + u" ";
  const std::int32_t W = size.width, L = size.length;
  const bool portrait = row.orientation == P;
  switch (source) {
    case kRollPaper:
      // A4 portrait gives paper 2976 x 4209 and printable 2892 x 4125; landscape swaps both pairs
      // and takes the general code instead of 9.
      return portrait ? entry(name + u"Roll Paper Portrait", size.code, W, L, W - 84, L - 84)
                      : entry(name + u"Roll Paper Landscape", kOtherPaperCode, L, W, L - 84, W - 84);
    case kSaveRollPaper:
      return entry(name + u"Save Roll Paper", size.code, W, L, W - 84, L);
    case kBorderlessPaper:
      // The printable width exceeds the paper width by 84 dots, and 28 dots are added to both
      // lengths. A2 landscape gives paper 8419 x 5981 and printable 8503 x 5981.
      return portrait ? entry(name + u"Roll Borderless Portrait", kOtherPaperCode, W, L + 28, W + 84, L + 28)
                      : entry(name + u"Roll Borderless Landscape", kOtherPaperCode, L, W + 28, L + 84, W + 28);
    default:
      // Takes 240 dots off the length, so A4 prints on 2892 x 3969.
      return entry(name + u"Manual Feed", size.code, W, L, W - 84, L - 240);
  }
}

std::array<Paper_Table, 8> make_paper_tables() {
  std::array<Paper_Table, 8> tables;
  for (std::int32_t device = 0; device < 2; ++device) {
    for (std::int32_t source = 0; source < 4; ++source) {
      Paper_Table& table = tables[device * 4 + source];
      for (const Row& row : *kRowOrders[device][source]) table.push_back(make_row(source, row));
      // Must stay the last row: fill_page_geometry falls back on table->back(). Its sizes are zero
      // because write_user_size computes them from the page instead.
      table.push_back(entry(kUserDefinedPaper, kOtherPaperCode, 0, 0, 0, 0));
    }
  }
  return tables;
}

// Built on the first call and kept until the program ends, so pointers into it stay valid. The
// row-order vectors are filled during program start, so a static initialiser in another source
// file must not call this: they could still be empty.
const std::array<Paper_Table, 8>& paper_tables() {
  static const std::array<Paper_Table, 8> tables = make_paper_tables();
  return tables;
}

// A row's name with every space written as an underscore.
std::array<std::vector<std::u16string>, 8> make_candidates() {
  // Keeps the row order, the user-defined row included, because read_paper_size uses the position
  // in this list as the row number in the paper table. A4 portrait on a roll becomes
  // "A4_Roll_Paper_Portrait".
  std::array<std::vector<std::u16string>, 8> lists;
  for (std::size_t table = 0; table < lists.size(); ++table) {
    for (const Paper_Size_Entry& row : paper_tables()[table]) {
      std::u16string name = row.name;
      std::replace(name.begin(), name.end(), u' ', u'_');
      lists[table].push_back(name);
    }
  }
  return lists;
}

// Guards the indexing of the eight tables and, through the null result of paper_table, that of
// kSourceGeometry too.
bool is_paper_table(std::int32_t device_id, std::int32_t source) {
  return device_id >= 0 && device_id <= 1 && source >= 0 && source <= 3;
}

// Print modes at 360 dpi: the four resolution columns, then columns 8 and 9.
struct Print_Mode {
  std::int32_t resolutions[4];
  std::int32_t column_8, column_9;
};
// Kinds 8 to 11 leave plain empty, which works only because make_media_table stops at kind 7
// without the colour-8 mode.
struct Paper_Kind {
  std::int32_t code;
  Print_Mode plain;   // colour and mono tables (kinds 0-7)
  Print_Mode color8;  // colour-8 table
  Print_Mode mono8;   // mono-8 table
};
constexpr Print_Mode kAt720 = {{720, 720, 720, 720}, 3, 2};
constexpr Paper_Kind kPaperKinds[12] = {
    {1, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 360, 360}, 1, 2}, {{360, 360, 360, 360}, 1, 2}},
    {332, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 360}, 3, 2}},
    {1, {{360, 360, 360, 360}, 0, 1}, {{360, 360, 360, 360}, 0, 1}, {{360, 360, 360, 360}, 0, 1}},
    {305, {{360, 360, 360, 360}, 1, 2}, {{360, 360, 360, 360}, 1, 2}, {{360, 360, 360, 360}, 1, 2}},
    {318, {{360, 360, 360, 720}, 3, 2}, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {306, {{360, 360, 360, 720}, 3, 2}, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {274, {{360, 360, 360, 720}, 3, 2}, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {330, {{360, 360, 360, 720}, 3, 2}, {{360, 360, 720, 360}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {281, {}, {{360, 360, 720, 720}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {275, {}, {{360, 360, 720, 720}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {281, {}, {{360, 360, 720, 720}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
    {275, {}, {{360, 360, 720, 720}, 3, 2}, {{360, 360, 720, 720}, 3, 2}},
};

// The values follow the order of Media_Column: the resolutions land in columns 4 to 7 and the mono
// correction in column 10.
Media_Mode_Entry media_row(std::int32_t code, std::int32_t color_mode, std::int32_t color_mode_2,
                           const Print_Mode& mode, std::int32_t mono_correction) {
  const std::int32_t* r = mode.resolutions;
  // Columns 11-15 are not read.
  return {{code, 7, color_mode, color_mode_2, r[0], r[1], r[2], r[3], mode.column_8, mode.column_9, mono_correction,
           1024, 1, 100, 0, 0}};
}

// Appends two rows per kind, so kind 4 has its 360 dpi mode in row 8 and its 720 dpi mode in row
// 9; that makes 24 rows with the colour-8 mode and 16 without. When color is false, the second
// colour mode and the mono correction are 0.
Media_Table make_media_table(bool color8_mode, bool color) {
  const int kinds = color8_mode ? 12 : 8;
  const std::int32_t color_mode = color8_mode ? 9 : 1;
  const std::int32_t color_mode_2 = color ? color_mode : 0;
  const std::int32_t mono_correction = color ? 2 : 0;
  Media_Table table;
  for (int kind = 0; kind < kinds; ++kind) {
    const Paper_Kind& paper = kPaperKinds[kind];
    const Print_Mode& at_360 = !color8_mode ? paper.plain : color ? paper.color8 : paper.mono8;
    table.push_back(media_row(paper.code, color_mode, color_mode_2, at_360, mono_correction));
    table.push_back(media_row(paper.code, color_mode, color_mode_2, kAt720, mono_correction));
  }
  return table;
}

}  // namespace

const Paper_Table* paper_table(std::int32_t device_id, std::int32_t source) {
  return is_paper_table(device_id, source) ? &paper_tables()[device_id * 4 + source] : nullptr;
}

const std::vector<std::u16string>* paper_candidates(std::int32_t device_id, std::int32_t source) {
  static const std::array<std::vector<std::u16string>, 8> lists = make_candidates();
  return is_paper_table(device_id, source) ? &lists[device_id * 4 + source] : nullptr;
}

const Media_Table& media_table(bool color8_mode, bool color) {
  static const Media_Table tables[2][2] = {{make_media_table(false, false), make_media_table(false, true)},
                                           {make_media_table(true, false), make_media_table(true, true)}};
  return tables[color8_mode][color];
}

namespace {

// What a paper source writes into the job record besides the row's sizes.
// Sizes and margins are at 360 dpi and double at 720 dpi.
struct Source_Geometry {
  std::int32_t user_width_extra;   // paper width of "UserDefined" beyond the printable width
  std::int32_t user_length_extra;  // and paper length beyond the printable length
  std::int32_t roll_margin;        // job offset 0x38
  std::int32_t borderless_margin;  // job offset 0x6C
  std::uint32_t flags;
  bool takes_media_flag;
  std::int32_t source_code;
};
// Ordered as Paper_Source. The user extras repeat the paper minus printable differences of
// make_row, so a change to one needs the same change in the other: borderless has printable width
// W + 84, hence -84 here, and equal lengths, hence 0.
constexpr Source_Geometry kSourceGeometry[4] = {
    {84, 84, 42, 0, 0x80000000u, true, 0x212},  // roll
    {84, 0, 0, 0, 0x80000801u, true, 0x100},    // save roll
    {-84, 0, 0, 42, 0x80000401u, true, 0x100},  // borderless
    {84, 240, 42, 0, 0x80000010u, false, 4},    // manual feed
};
constexpr std::uint32_t kMediaFlagBit = 0x20;

// Millimetres to dots, truncated.
double dots_of(float millimetres, std::int32_t dpi) { return std::trunc(millimetres / 25.4 * dpi); }

// Works from the printable area outwards, the reverse of make_row. A printable width of 5784 dots
// on a roll at 720 dpi gives a paper width of 5784 + 84 * 2 = 5952. The doubles go through
// saturate_to_int32 because a plain cast of a value outside the int32 range is undefined.
void write_user_size(const Source_Geometry& source, std::int32_t scale, double width, double length,
                     Engine_Job_Params* job) {
  job->paper_width = saturate_to_int32(width + source.user_width_extra * scale);
  job->paper_length = saturate_to_int32(length + source.user_length_extra * scale);
  job->printable_width = job->printable_width_2 = saturate_to_int32(width);
  job->printable_length = job->printable_length_2 = saturate_to_int32(length);
}

void write_row_size(const Paper_Size_Entry& row, std::int32_t scale, Engine_Job_Params* job) {
  job->paper_width = row.width * scale;
  job->paper_length = row.length * scale;
  job->printable_width = job->printable_width_2 = row.printable_width * scale;
  job->printable_length = job->printable_length_2 = row.printable_length * scale;
}

}  // namespace

// Leaves m_paper_row as it was when there is no media configuration, no table for the device and
// source, or no matching name.
void RASTER_Driver::read_paper_size() {
  const auto media = media_configuration(m_definition);
  if (!media) return;
  std::u16string_view name(media->get_media_size_name().text());
  if (name.substr(0, 5) == u"User-") name = kUserDefinedPaper;
  const std::vector<std::u16string>* candidates = paper_candidates(m_device_id, m_paper_source);
  if (!candidates) return;
  // Every candidate is tried: the last that the name begins with wins.
  for (std::size_t row = 0; row < candidates->size(); ++row) {
    const std::u16string& candidate = (*candidates)[row];
    // The name may be longer than the candidate, but not the other way round: "A4_Roll_Paper"
    // selects no row.
    if (name.substr(0, candidate.size()) == candidate) m_paper_row = static_cast<std::int32_t>(row);
  }
}

// Writes nothing when there is no table. The width and length, in millimetres, matter only for the
// user-defined row; other rows bring their own sizes.
void RASTER_Driver::fill_page_geometry(float width, float length, int media_flag, Engine_Job_Params* job) {
  const Paper_Table* table = paper_table(m_device_id, m_paper_source);
  if (!table) return;
  // A row from another table's match counts as the user's own size.
  const bool row_in_table = m_paper_row >= 0 && static_cast<std::size_t>(m_paper_row) < table->size();
  const Paper_Size_Entry& row = row_in_table ? (*table)[m_paper_row] : table->back();
  const Source_Geometry& source = kSourceGeometry[m_paper_source];

  // At a resolution other than 360 or 720 the scale is 0 and the sizes and margins in the job keep
  // their values, while the code, flags and source are still written.
  const std::int32_t scale = m_dpi == 360 ? 1 : m_dpi == 720 ? 2 : 0;
  if (scale != 0) {
    if (std::u16string_view(row.name) == kUserDefinedPaper) {
      write_user_size(source, scale, dots_of(width, m_dpi), dots_of(length, m_dpi), job);
    } else {
      write_row_size(row, scale, job);
    }
    job->top_margin = 0;
    job->roll_margin = source.roll_margin * scale;
    job->borderless_margin = source.borderless_margin * scale;
  }
  job->paper_code = row.code;
  // Manual feed ignores media_flag. With it set, a roll gets 0x80000000 | 0x20 = 0x80000020.
  job->paper_flags = source.flags | (source.takes_media_flag && media_flag ? kMediaFlagBit : 0);
  job->source_code = source.source_code;
}
