/*
 * Checks the paper and media lookup tables row by row against values worked out here, so that a
 * slip in a table shows up as a named row. For paper, kOrders lists the row names per device and
 * source, expected_row turns a name into a full row using the portrait sizes in kSizes, and the
 * result is compared with what paper_table returns; paper_candidates must run parallel to that
 * table. For media, rows are put together from a code, a mode list and the values of a Media_Case.
 * Literal examples back up both sets of derived rows.
 */
#include "paper_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "wide.h"

namespace {

// The numbers of a row without its name, so that one EXPECT_EQ covers all five and a mismatch
// prints both rows in full through the operators below.
struct Values {
  std::int32_t code, width, length, printable_width, printable_length;
};

Values values_of(const Paper_Size_Entry& row) {
  return {row.code, row.width, row.length, row.printable_width, row.printable_length};
}

bool operator==(const Values& a, const Values& b) {
  return a.code == b.code && a.width == b.width && a.length == b.length && a.printable_width == b.printable_width &&
         a.printable_length == b.printable_length;
}

std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.code << ", " << v.width << ", " << v.length << ", " << v.printable_width << ", "
             << v.printable_length << "}";
}

std::string name_of(const Paper_Size_Entry& row) { return narrow(row.name); }

// Row orders as the Part writes them: a size, then P or L where the source
// has an orientation.
struct Order {
  // These two are the arguments for paper_table. The list in rows leaves out the closing
  // UserDefined row, which is why the tests expect one row more than it holds.
  int device_id, source;
  std::vector<std::string> rows;
};

// The order of the strings matters, since each is compared with the table row at the same index.
// Device 0 stops at A1, ANSI D and ARCH D, while device 1 goes on to A0, ANSI E and ARCH E. A row
// left out here, such as A1 L for device 0, must be absent from the table too.
const std::vector<Order> kOrders = {
    {0,
     kRollPaper,
     {"A4 P", "A4 L", "A3 P", "A3 L", "A2 P", "A2 L", "A1 P", "ANSI B P", "ANSI B L", "ANSI C P", "ANSI C L",
      "ANSI D P", "ARCH A P", "ARCH A L", "ARCH B P", "ARCH B L", "ARCH C P", "ARCH C L", "ARCH D P"}},
    {0, kSaveRollPaper, {"A4", "A3", "A2", "A1", "ANSI B", "ANSI C", "ANSI D", "ARCH A", "ARCH B", "ARCH C", "ARCH D"}},
    {0, kBorderlessPaper, {"A2 L", "A1 P", "ANSI B L", "ANSI C P", "ARCH C L", "ARCH D P"}},
    {0, kManualFeed, {"A4", "A3", "A2", "A1", "ANSI B", "ANSI C", "ANSI D", "ARCH A", "ARCH B", "ARCH C", "ARCH D"}},
    {1, kRollPaper, {"A4 P",     "A4 L",     "A3 P",     "A3 L",     "A2 P",     "A2 L",     "A1 P",
                     "A1 L",     "A0 P",     "ANSI B P", "ANSI B L", "ANSI C P", "ANSI C L", "ANSI D P",
                     "ANSI D L", "ANSI E P", "ANSI E L", "ARCH A P", "ARCH A L", "ARCH B P", "ARCH B L",
                     "ARCH C P", "ARCH C L", "ARCH D P", "ARCH D L", "ARCH E P"}},
    {1,
     kSaveRollPaper,
     {"A4", "A3", "A2", "A1", "A0", "ANSI B", "ANSI C", "ANSI D", "ANSI E", "ARCH A", "ARCH B", "ARCH C", "ARCH D",
      "ARCH E"}},
    {1,
     kBorderlessPaper,
     {"A2 L", "A1 P", "ANSI B L", "ANSI C P", "ANSI E L", "ARCH C L", "ARCH D P", "ARCH D L", "ARCH E P"}},
    {1,
     kManualFeed,
     {"A4", "A3", "A2", "A1", "A0", "ANSI B", "ANSI C", "ANSI D", "ANSI E", "ARCH A", "ARCH B", "ARCH C", "ARCH D",
      "ARCH E"}},
};

// The test framework finds PrintTo through the type's namespace; without it a failing parameter
// would be shown as raw bytes.
void PrintTo(const Order& order, std::ostream* out) {
  *out << "Device_ID " << order.device_id << ", source " << order.source;
}

// The Part's size table: portrait width, length and code.
const std::map<std::string, Values> kSizes = {
    {"A4", {9, 2976, 4209}},        {"A3", {8, 4209, 5953}},         {"A2", {257, 5953, 8419}},
    {"A1", {606, 8419, 11920}},     {"A0", {605, 11920, 16852}},     {"ANSI B", {262, 3960, 6120}},
    {"ANSI C", {261, 6120, 7920}},  {"ANSI D", {611, 7920, 12240}},  {"ANSI E", {610, 12240, 15840}},
    {"ARCH A", {256, 3240, 4320}},  {"ARCH B", {256, 4320, 6480}},   {"ARCH C", {256, 6480, 8640}},
    {"ARCH D", {256, 8640, 12960}}, {"ARCH E", {256, 12960, 17280}},
};

// The name and values a row of the order must have, by the per-source rules.
std::pair<std::string, Values> expected_row(int source, const std::string& row_name) {
  // A trailing P or L counts as an orientation only when a space precedes it and the rest is a
  // known size. "A4 P" splits into A4 and P, whereas "ANSI B" ends in neither letter and stays
  // whole. The length test keeps the index size() - 2 in range.
  const bool oriented = row_name.size() > 2 && row_name[row_name.size() - 2] == ' ' && (row_name.back() == 'P' || row_name.back() == 'L') &&
                        kSizes.count(row_name.substr(0, row_name.size() - 2));
  const std::string size = oriented ? row_name.substr(0, row_name.size() - 2) : row_name;
  const bool landscape = oriented && row_name.back() == 'L';
  // A size missing from kSizes makes at() throw, so a mistyped row name stops the test instead of
  // being compared with zeros.
  const Values s = kSizes.at(size);
  const std::int32_t W = s.width, L = s.length;
  switch (source) {
    case kRollPaper:
      // Landscape swaps the sides and replaces the size's own code with 256. Both printable sides
      // are 84 short of the sheet: A4 landscape is 4209 x 2976 with 4125 x 2892 printable.
      return landscape ? std::make_pair(size + " Roll Paper Landscape", Values{256, L, W, L - 84, W - 84})
                       : std::make_pair(size + " Roll Paper Portrait", Values{s.code, W, L, W - 84, L - 84});
    case kSaveRollPaper:
      // Only the width loses 84; the length stays printable in full, so A4 has 2892 x 4209.
      return {size + " Save Roll Paper", {s.code, W, L, W - 84, L}};
    case kBorderlessPaper:
      // Borderless rows have code 256 in either orientation. The second side grows by 28, and the
      // printable first side exceeds the sheet by 84: A2 landscape becomes a sheet of 8419 x 5981
      // with 8503 x 5981 printable.
      return landscape ? std::make_pair(size + " Roll Borderless Landscape", Values{256, L, W + 28, L + 84, W + 28})
                       : std::make_pair(size + " Roll Borderless Portrait", Values{256, W, L + 28, W + 84, L + 28});
    default:
      // Reached by kManualFeed, the one source in kOrders without a case of its own. The length
      // loses 240 rather than 84, so A4 keeps 2892 x 3969.
      return {size + " Manual Feed", {s.code, W, L, W - 84, L - 240}};
  }
}

class PaperTables : public testing::TestWithParam<Order> {};

TEST_P(PaperTables, RowsFollowTheOrderAndTheRulesOfTheirSource) {
  const Order& order = GetParam();
  const Paper_Table* table = paper_table(order.device_id, order.source);
  // These two checks are fatal because the loop below indexes the table, and a null or short one
  // would be read out of bounds.
  ASSERT_NE(nullptr, table);
  ASSERT_EQ(order.rows.size() + 1, table->size());
  for (std::size_t row = 0; row < order.rows.size(); ++row) {
    const auto [name, values] = expected_row(order.source, order.rows[row]);
    EXPECT_EQ(name, name_of((*table)[row])) << "row " << row;
    EXPECT_EQ(values, values_of((*table)[row])) << name;
  }
  // The extra row comes last in all eight tables and has zeros for its four measures.
  EXPECT_EQ("UserDefined", name_of(table->back()));
  EXPECT_EQ((Values{256, 0, 0, 0, 0}), values_of(table->back()));
}

// Candidate i must be the name of row i with its spaces replaced, as in A4_Roll_Paper_Portrait. A
// row added to one list but not the other fails on the size before any names are compared.
TEST_P(PaperTables, HaveACandidateNamePerRowWithUnderscoresForSpaces) {
  const Paper_Table* table = paper_table(GetParam().device_id, GetParam().source);
  const std::vector<std::u16string>* candidates = paper_candidates(GetParam().device_id, GetParam().source);
  ASSERT_NE(nullptr, candidates);
  ASSERT_EQ(table->size(), candidates->size());
  for (std::size_t row = 0; row < table->size(); ++row) {
    std::string name = name_of((*table)[row]);
    for (char& c : name) c = c == ' ' ? '_' : c;
    EXPECT_EQ(name, narrow((*candidates)[row]));
  }
}

INSTANTIATE_TEST_SUITE_P(EightTables, PaperTables, testing::ValuesIn(kOrders));

TEST(PaperTableCounts, AreThoseOfThePart) {
  // The first index is the device, the second the source. The totals are written out apart from
  // kOrders and include the UserDefined row: the 19 roll paper rows listed for device 0 give 20.
  const int counts[2][4] = {{20, 12, 7, 12}, {27, 15, 10, 15}};
  for (int device = 0; device < 2; ++device) {
    for (int source = 0; source < 4; ++source) {
      EXPECT_EQ(std::size_t(counts[device][source]), paper_table(device, source)->size()) << device << "/" << source;
    }
  }
}

struct Example {
  int device_id, source, row;
  const char* name;
  Values values;
  const char16_t* candidate;
};

void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

class PaperExamples : public testing::TestWithParam<Example> {};

TEST_P(PaperExamples, HoldTheirValues) {
  const Example& e = GetParam();
  // at() throws when the row is out of range, so a table that has become too short fails the test
  // rather than being read past its end.
  const Paper_Size_Entry& row = paper_table(e.device_id, e.source)->at(e.row);
  EXPECT_EQ(e.name, name_of(row));
  EXPECT_EQ(e.values, values_of(row));
  EXPECT_EQ(std::u16string(e.candidate), paper_candidates(e.device_id, e.source)->at(e.row));
}

// Literal rows that do not pass through expected_row, so a mistake shared by that function and the
// tables still shows. They touch all four sources, and the last one is the closing row of a 15-row
// table, at index 14.
INSTANTIATE_TEST_SUITE_P(
    OfThePart, PaperExamples,
    testing::Values(
        Example{0, kRollPaper, 0, "A4 Roll Paper Portrait", {9, 2976, 4209, 2892, 4125}, u"A4_Roll_Paper_Portrait"},
        Example{0, kSaveRollPaper, 0, "A4 Save Roll Paper", {9, 2976, 4209, 2892, 4209}, u"A4_Save_Roll_Paper"},
        Example{0,
                kBorderlessPaper,
                0,
                "A2 Roll Borderless Landscape",
                {256, 8419, 5981, 8503, 5981},
                u"A2_Roll_Borderless_Landscape"},
        Example{0, kManualFeed, 0, "A4 Manual Feed", {9, 2976, 4209, 2892, 3969}, u"A4_Manual_Feed"},
        Example{
            0, kSaveRollPaper, 4, "ANSI B Save Roll Paper", {262, 3960, 6120, 3876, 6120}, u"ANSI_B_Save_Roll_Paper"},
        Example{0,
                kBorderlessPaper,
                5,
                "ARCH D Roll Borderless Portrait",
                {256, 8640, 12988, 8724, 12988},
                u"ARCH_D_Roll_Borderless_Portrait"},
        Example{
            1, kRollPaper, 8, "A0 Roll Paper Portrait", {605, 11920, 16852, 11836, 16768}, u"A0_Roll_Paper_Portrait"},
        Example{1, kManualFeed, 14, "UserDefined", {256, 0, 0, 0, 0}, u"UserDefined"}));

// Each pair puts one argument just outside its range and keeps the other valid; both lookups must
// answer null.
TEST(PaperTableLookup, KnowsOnlyDevices0And1AndSources0To3) {
  for (auto [device, source] : std::vector<std::pair<int, int>>{{2, 0}, {-1, 0}, {0, 4}, {1, -1}}) {
    EXPECT_EQ(nullptr, paper_table(device, source)) << device << "/" << source;
    EXPECT_EQ(nullptr, paper_candidates(device, source)) << device << "/" << source;
  }
}

using Row = std::vector<std::int32_t>;

// A vector brings its own comparison and printing. The 11 must not exceed the length of the column
// array, since nothing checks it here.
Row read_columns(const Media_Mode_Entry& entry) { return Row(entry.column, entry.column + 11); }

// The two flags select the table, rows counts its entries at two per paper kind, and the last
// three values are the same in every row of that table.
struct Media_Case {
  bool color8, color;
  std::size_t rows;
  std::int32_t color_mode, color_mode_2, mono_correction;
};

void PrintTo(const Media_Case& c, std::ostream* out) { *out << "Color8Mode " << c.color8 << ", colour " << c.color; }

class MediaTables : public testing::TestWithParam<Media_Case> {};

// The 360-dpi rows of the Part, columns 4-7, 8 and 9, for the plain tables
// and for colour-8 and mono-8.
const std::vector<Row> kPlainModes = {
    {360, 360, 720, 360, 3, 2}, {360, 360, 720, 360, 3, 2}, {360, 360, 360, 360, 0, 1}, {360, 360, 360, 360, 1, 2},
    {360, 360, 360, 720, 3, 2}, {360, 360, 360, 720, 3, 2}, {360, 360, 360, 720, 3, 2}, {360, 360, 360, 720, 3, 2}};
const std::vector<Row> kColor8Modes = {
    {360, 360, 360, 360, 1, 2}, {360, 360, 720, 360, 3, 2}, {360, 360, 360, 360, 0, 1}, {360, 360, 360, 360, 1, 2},
    {360, 360, 720, 360, 3, 2}, {360, 360, 720, 360, 3, 2}, {360, 360, 720, 360, 3, 2}, {360, 360, 720, 360, 3, 2},
    {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}};
// Differs from kColor8Modes only at kinds 4 to 7, where the fourth number is 720 instead of 360.
const std::vector<Row> kMono8Modes = {
    {360, 360, 360, 360, 1, 2}, {360, 360, 720, 360, 3, 2}, {360, 360, 360, 360, 0, 1}, {360, 360, 360, 360, 1, 2},
    {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2},
    {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}, {360, 360, 720, 720, 3, 2}};
// One code per paper kind, in table order; the plain tables use the first eight. Codes repeat,
// with 1 at kinds 0 and 2 and 281 at kinds 8 and 10, so a row is known by its position and not by
// its code.
const Row kMediaCodes = {1, 332, 1, 305, 318, 306, 274, 330, 281, 275, 281, 275};

TEST_P(MediaTables, HoldTwoRowsPerPaperKind) {
  const Media_Case& c = GetParam();
  const Media_Table& table = media_table(c.color8, c.color);
  ASSERT_EQ(c.rows, table.size());
  // Colour makes no difference to the modes of the plain tables, so one list serves both of them.
  const std::vector<Row>& modes = !c.color8 ? kPlainModes : c.color ? kColor8Modes : kMono8Modes;
  for (std::size_t kind = 0; kind < c.rows / 2; ++kind) {
    const Row& m = modes[kind];
    // A row is built from four leading columns, six mode columns and the correction, eleven in
    // all. The six modes at 720 dpi are the same for every kind.
    const Row head = {kMediaCodes[kind], 7, c.color_mode, c.color_mode_2};
    Row at_360 = head, at_720 = head;
    at_360.insert(at_360.end(), m.begin(), m.end());
    at_720.insert(at_720.end(), {720, 720, 720, 720, 3, 2});
    at_360.push_back(c.mono_correction);
    at_720.push_back(c.mono_correction);
    // Kind k owns rows 2k and 2k + 1 with 360 dpi first, so kind 4 is found at rows 8 and 9.
    EXPECT_EQ(at_360, read_columns(table[2 * kind])) << "kind " << kind << " at 360 dpi";
    EXPECT_EQ(at_720, read_columns(table[2 * kind + 1])) << "kind " << kind << " at 720 dpi";
  }
}

INSTANTIATE_TEST_SUITE_P(Four, MediaTables,
                         testing::Values(Media_Case{false, true, 16, 1, 1, 2}, Media_Case{false, false, 16, 1, 0, 0},
                                         Media_Case{true, true, 24, 9, 9, 2}, Media_Case{true, false, 24, 9, 0, 0}));

// Row 9 is the 720-dpi row of kind 4, hence code 318. Row 4 is the 360-dpi row of kind 2, which
// shares code 1 with row 0 but has other modes.
TEST(MediaTableExamples, AreThoseOfThePart) {
  EXPECT_EQ((Row{1, 7, 1, 1, 360, 360, 720, 360, 3, 2, 2}), read_columns(media_table(false, true)[0]));
  EXPECT_EQ((Row{318, 7, 9, 0, 720, 720, 720, 720, 3, 2, 0}), read_columns(media_table(true, false)[9]));
  EXPECT_EQ((Row{1, 7, 1, 1, 360, 360, 360, 360, 0, 1, 2}), read_columns(media_table(false, true)[4]));
}

}  // namespace
