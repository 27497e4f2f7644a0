// The selection lists of the custom items: the rows the dialogs show and the
// engine values the device sends for their positions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "custom_items.h"
#include "wide.h"

namespace {

using Rows = std::vector<std::pair<std::u16string, std::int32_t>>;

// The rows are the whole expectation, so a missing, extra or reordered entry fails the comparison.
struct List_Case {
  const char* name;
  const Named_Value_Entry* table;
  Rows rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const List_Case& c, std::ostream* out) { *out << c.name; }

class SelectionLists : public testing::TestWithParam<List_Case> {};

TEST_P(SelectionLists, HoldTheirRowsInOrderUntilTheEmptyName) {
  const List_Case& c = GetParam();
  Rows rows;
  // The table is a bare pointer without a length, so named_value_count alone decides where reading
  // stops.
  for (int i = 0; i < named_value_count(c.table); ++i) rows.emplace_back(c.table[i].name, c.table[i].value);
  EXPECT_EQ(c.rows, rows);
}

// A value need not equal its row's position: Vivid is at position 1 but carries 2. The lambda puts
// the case name into the test name, so names must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, SelectionLists,
    testing::Values(List_Case{"Gamma", Gamma_Table, {{u"1.5", 150}, {u"1.8", 180}, {u"2.2", 220}}},
                    List_Case{"ColorCorrection", Color_Correction_Table, {{u"Photo-realistic", 0}, {u"Vivid", 2}}},
                    List_Case{"CutMethod",
                              Cut_Method_Table,
                              {{u"Standard", 0}, {u"Thin Paper", 1}, {u"Thick Paper, Fast", 2}, {u"Thick Paper, Slow", 3}}},
                    List_Case{"PlatenGap",
                              Platen_Gap_Table,
                              {{u"Auto", 0}, {u"Wider", 1}, {u"Wide", 2}, {u"Standard", 3}, {u"Narrow", 4}}}),
    [](const testing::TestParamInfo<List_Case>& info) { return std::string(info.param.name); });

TEST(NamedColors, StoreWhiteAndBlackExchangedAndTheOthersAsThemselves) {
  const std::vector<std::pair<unsigned, std::uint32_t>> expected = {
      {3, 0x000000}, {4, 0x0000FF}, {5, 0x00FFFF}, {6, 0x00FF00},
      {7, 0xFFFF00}, {8, 0xFF0000}, {9, 0xFF00FF}, {10, 0xFFFFFF}};
  std::vector<std::pair<unsigned, std::uint32_t>> colors;
  // Keeps the table's order, so the comparison below fixes ids, values and sequence together.
  for (const Named_Color& color : Named_Colors) colors.emplace_back(color.string_id, color.value);
  EXPECT_EQ(expected, colors);
}

}  // namespace
