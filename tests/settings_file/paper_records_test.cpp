/*
 * Tests the store of paper records, keyed by resolution, cartridge and position, along with the
 * settings text it is loaded from and written to. Both fixtures build the default text in
 * g_settings_text and load the store from it, so their tests start from the defaults. Tests that
 * save a record and compare text call BuildSettingsText in between, which puts the store's values
 * into g_settings_text. The last two tests skip the store and pass small texts straight to
 * ExtractPaperRecord.
 */
#include "paper_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "settings_text.h"
#include "settings_texts.h"

namespace {

// The default text with the record of one paper in one section replaced.
std::string with_record(const std::string& section, int paper, const std::string& record) {
  std::string text = default_settings_text();
  const std::string tag = "<" + PaperTagName(paper) + ">\n      ";
  // Both sections hold the same paper tags, so the search starts at the section; otherwise paper 1
  // at 720 dpi would match the one at 360 dpi. The record begins after the tag, its line break and
  // six spaces.
  const std::size_t at = text.find(tag, text.find(section)) + tag.size();
  // The length cut out is that of the default record, so the paper must still have its default in
  // the text.
  return text.replace(at, default_record(paper).size(), record);
}

// --- Store keys -------------------------------------------------------------

struct KeyCase {
  const char* name;
  float resolution;
  int cartridge, position;
  int paper;  // 0: no entry
  // 32 for exactly 720 dpi, plus 8 for a nonzero cartridge, plus the position: 720 dpi, cartridge
  // 1, position 3 gives 32 + 8 + 3 = 43. Keys without an entry get a row too: matte position 8
  // gives 8, the row of the first photo paper.
  int row;    // PaperRecordIndex
};

void PrintTo(const KeyCase& value, std::ostream* out) { *out << value.name; }

class Store_Keys : public testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    BuildDefaultSettingsText();
    LoadRecordStore(g_settings_text);
  }
};

TEST_P(Store_Keys, SelectTheEntryOfTheResolutionAndPaper) {
  const KeyCase& c = GetParam();
  char* entry = GetPaperRecordBuffer(c.resolution, c.cartridge, c.position);
  EXPECT_EQ(c.paper != 0, entry != nullptr);
  if (c.paper != 0) {
    // Each key has its own entry: a value saved under it shows only there.
    SavePaperRecord(c.position, c.resolution, c.cartridge, 2, 0, 11, 12, 13, 4, 3, 14, 4);
    BuildSettingsText();
    EXPECT_EQ(with_record(c.resolution == 360.0f ? "<dpi360>" : "<dpi720>", c.paper,
                          record_line({2, 0, 11, 12, 13, 4, 3, 14, 4})),
              g_settings_text);
  }
  EXPECT_EQ(c.row, PaperRecordIndex(c.position, c.resolution, c.cartridge));
}

INSTANTIATE_TEST_SUITE_P(
    Paper_Records, Store_Keys,
    testing::Values(KeyCase{"FirstMatte360", 360.0f, 0, 0, 1, 0}, KeyCase{"LastMatte360", 360.0f, 0, 7, 8, 7},
                    KeyCase{"FirstPhoto360", 360.0f, 1, 0, 9, 8}, KeyCase{"LastPhoto720", 720.0f, 1, 11, 20, 51},
                    KeyCase{"FourthPhoto720", 720.0f, 1, 3, 12, 43}, KeyCase{"FirstMatte720", 720.0f, 0, 0, 1, 32},
                    KeyCase{"AnyNonZeroCartridge", 360.0f, 3, 11, 20, 19},
                    KeyCase{"MattePastItsList", 360.0f, 0, 8, 0, 8}, KeyCase{"PhotoPastItsList", 720.0f, 1, 12, 0, 52},
                    KeyCase{"NegativePosition", 360.0f, 0, -1, 0, -1}, KeyCase{"Resolution300", 300.0f, 0, 0, 0, 0},
                    KeyCase{"NearlyRound720", 720.001f, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace

namespace {

class Paper_Record_Store : public testing::Test {
 protected:
  void SetUp() override {
    BuildDefaultSettingsText();
    LoadRecordStore(g_settings_text);
  }
};

TEST_F(Paper_Record_Store, AKeyWithoutEntryNeitherChangesTheStoreNorTheOutputs) {
  BuildSettingsText();
  const std::string before = g_settings_text;
  SavePaperRecord(0, 300.0f, 0, 2, 0, 11, 12, 13, 4, 3, 14, 4);
  SavePaperRecord(8, 360.0f, 0, 2, 0, 11, 12, 13, 4, 3, 14, 4);
  BuildSettingsText();
  EXPECT_EQ(before, g_settings_text);
  // No default record holds -1, so any output that was written, even with a default, would show.
  int v[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  LoadPaperRecord(0, 300.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  LoadPaperRecord(12, 720.0f, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  EXPECT_TRUE(std::all_of(v, v + 9, [](int value) { return value == -1; }));
}

TEST_F(Paper_Record_Store, TheSamePaperNameKeepsSeparateValuesPerCartridge) {
  SavePaperRecord(0, 360.0f, 0, 2, 0, 1, 1, 1, 1, 1, 1, 1);
  // Position 0 means paper 1 for cartridge 0 but paper 9 for a nonzero cartridge, so this save
  // must not touch the one above.
  SavePaperRecord(0, 360.0f, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2);
  int matte[9], photo[9];
  LoadPaperRecord(0, 360.0f, 0, &matte[0], &matte[1], &matte[2], &matte[3], &matte[4], &matte[5], &matte[6], &matte[7],
                  &matte[8]);
  LoadPaperRecord(0, 360.0f, 1, &photo[0], &photo[1], &photo[2], &photo[3], &photo[4], &photo[5], &photo[6], &photo[7],
                  &photo[8]);
  EXPECT_EQ(2, matte[0]);
  EXPECT_EQ(1, matte[8]);
  EXPECT_EQ(0, photo[0]);
  EXPECT_EQ(2, photo[8]);
}

TEST_F(Paper_Record_Store, TheDefaultTextIsByteExact) {
  BuildDefaultSettingsText();
  const std::string text = g_settings_text;
  EXPECT_EQ(9263u, text.size());
  EXPECT_EQ(default_settings_text(), text);
  EXPECT_EQ(std::string::npos, text.find('\r'));
  // Each of the 40 records takes three lines, each of the two sections two more, and the root two:
  // 120 + 4 + 2 = 126.
  EXPECT_EQ(126, std::count(text.begin(), text.end(), '\n'));
  const std::string fourth_line = "      " + record_line({1, 1, 0, 0, 0, 0, 0, 1, 0}) + "\n";
  EXPECT_EQ(fourth_line, text.substr(std::string("<korva>\n  <dpi360>\n    <paper01>\n").size(), 201));
}

TEST_F(Paper_Record_Store, TheDefaultTableHoldsTheUsedRowsOnly) {
  for (int row = 0; row < 64; ++row) {
    // Each resolution owns 32 rows but only 20 papers, so papers 21 to 32 must stay all zero. Row
    // 43 is 43 % 32 + 1 = paper 12.
    const int paper = row % 32 + 1;
    Paper_Record_Values expected{};
    if (paper <= 20) {
      const int thickness = paper >= 17 ? 3 : (paper == 6 || paper == 7 || paper == 14 || paper == 15) ? 2 : 1;
      expected = {1, 1, 0, 0, 0, 0, 0, thickness, 0};
    }
    EXPECT_EQ(expected, DefaultPaperSettings[row]) << "row " << row;
  }
}

TEST_F(Paper_Record_Store, TheLongestTextTheStoreCanMakeIs12863Bytes) {
  for (float resolution : {360.0f, 720.0f}) {
    for (int position = 0; position < 12; ++position) {
      for (int cartridge : {0, 1}) {
        // INT_MIN prints as 11 characters where each default value takes one. 40 records of 9
        // values grow by 10 each, so 9263 + 3600 = 12863. Cartridge 0 has no entry for positions 8
        // to 11, and those saves do nothing.
        SavePaperRecord(position, resolution, cartridge, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                        INT_MIN, INT_MIN);
      }
    }
  }
  BuildSettingsText();
  EXPECT_EQ(12863u, std::strlen(g_settings_text));
  EXPECT_EQ(1, ValidateDefinitionText(g_settings_text));
}

TEST_F(Paper_Record_Store, AnEntryTakesAPaperElementOf8191CharactersAndNoMore) {
  char entry[kPaperRecordSize] = "previous";
  const auto text_of = [](std::size_t inner) {
    return "<dpi360><paper01>" + std::string(inner, ' ') + "</paper01></dpi360>";
  };
  // The oversized element comes first, while the entry still holds its old text, to show that a
  // refusal leaves it alone.
  EXPECT_EQ(-1, ExtractPaperRecord(text_of(8192).c_str(), "paper01", "dpi360", entry));
  EXPECT_STREQ("previous", entry);
  EXPECT_EQ(0, ExtractPaperRecord(text_of(8191).c_str(), "paper01", "dpi360", entry));
  EXPECT_EQ(8191u, std::strlen(entry));
}

TEST_F(Paper_Record_Store, AMissingSectionOrPaperLeavesTheEntry) {
  char entry[kPaperRecordSize] = "previous";
  EXPECT_EQ(-1, ExtractPaperRecord("<dpi360><paper01>x</paper01></dpi360>", "paper01", "dpi720", entry));
  EXPECT_EQ(-1, ExtractPaperRecord("<dpi360><paper01>x</paper01></dpi360>", "paper02", "dpi360", entry));
  EXPECT_STREQ("previous", entry);
  EXPECT_EQ(0, ExtractPaperRecord("<dpi360><paper01>x</paper01></dpi360>", "paper01", "dpi360", entry));
  EXPECT_STREQ("x", entry);
}

}  // namespace
