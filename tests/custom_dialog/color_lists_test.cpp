// The colour lists' tables and operations.
#include <cstdlib>
#include <set>

#include "color_lists.h"
#include "dialog_fixture.h"

namespace {

// Shade 1 to 10 of hue h (0 to 23): index colour 10 + 10h + shade - 1.
std::uint32_t shade(int hue, int step) { return IndexColorTable[10 + 10 * hue + step - 2]; }

// Whether `shade` is `color` at `strength`, each channel within one step of rounding.
bool at_strength(std::uint32_t shade, std::uint32_t color, int strength) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int expected = static_cast<int>((((color >> shift) & 0xFF) * strength + 127) / 255);
    if (std::abs(expected - static_cast<int>((shade >> shift) & 0xFF)) > 1) return false;
  }
  return true;
}

TEST(Index_Colors, FollowTheirLayout) {
  EXPECT_EQ(255u, std::set<std::uint32_t>(IndexColorTable, IndexColorTable + kIndexColorCount).size())
      << "distinct values, so a search by value finds one index";
  const std::uint32_t firsts[9] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000, 0xFEFEFE, 0xFDFDFD};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(firsts[i], IndexColorTable[i]) << "index " << i + 1;
  for (int hue = 0; hue < 24; ++hue) {
    // Full colour, pale form, then both at 0xA5, 0x7F, 0x4C and 0x26; a repeated
    // full colour holds 1 in its zero channels.
    std::uint32_t full = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t channel = (shade(hue, 1) >> shift) & 0xFF;
      full |= (channel == 1 ? 0 : channel) << shift;
    }
    const int strengths[4] = {0xA5, 0x7F, 0x4C, 0x26};
    for (int s = 0; s < 4; ++s) {
      EXPECT_TRUE(at_strength(shade(hue, 3 + 2 * s), full, strengths[s])) << "hue " << hue << " strength " << s;
      EXPECT_TRUE(at_strength(shade(hue, 4 + 2 * s), shade(hue, 2), strengths[s])) << "hue " << hue << " pale " << s;
    }
  }
  const std::uint32_t greys[6] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(greys[i], IndexColorTable[249 + i]) << "index " << 250 + i;
}

struct Palette_Index_Case {
  std::uint32_t value;
  int index;
};
void PrintTo(const Palette_Index_Case& value, std::ostream* out) { *out << std::hex << "0x" << value.value; }

class Palette_Index : public testing::TestWithParam<Palette_Index_Case> {};
TEST_P(Palette_Index, NamedValuesFirstThenTheTable) {
  EXPECT_EQ(GetParam().index, ColorToPaletteIndex(GetParam().value));
}
INSTANTIATE_TEST_SUITE_P(Color_Lists, Palette_Index,
                         testing::Values(Palette_Index_Case{0x000000, 0}, Palette_Index_Case{0x0000FF, 1},
                                         Palette_Index_Case{0xFF00FF, 6}, Palette_Index_Case{0xFFFFFF, 7},
                                         Palette_Index_Case{0x7F7FFF, 11}, Palette_Index_Case{0x0101FF, 10},
                                         Palette_Index_Case{0xFCFCFC, 255}, Palette_Index_Case{0x000001, 0}));

class Color_Lists : public Custom_Dialog_Test {
 protected:
  void SetUp() override {
    Custom_Dialog_Test::SetUp();
    parent_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    list.Attach(CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                0, 0, 120, 100, parent_, reinterpret_cast<HMENU>(1004), nullptr, nullptr));
  }
  void TearDown() override {
    list.Detach();
    DestroyWindow(parent_);
    Custom_Dialog_Test::TearDown();
  }

  CColorComboBox list;
  CString name = u"unchanged";
  AFX_MAINTAIN_STATE2 state_{AfxGetStaticModuleState()};

 private:
  HWND parent_ = nullptr;
};

TEST_F(Color_Lists, NamesAreTheStringsExactly) {
  EXPECT_EQ(0, ColorNameIndex(u"White"));
  EXPECT_EQ(7, ColorNameIndex(u"Black"));
  EXPECT_EQ(-1, ColorNameIndex(u"black")) << "case counts";
  EXPECT_EQ(-1, ColorNameIndex(u"Other Colors"));
}

TEST_F(Color_Lists, AScreenColourFillSelectsANamedValueOnly) {
  FillOriginalColorCombo(0xFFFFFF, list, name);
  EXPECT_EQ(8, list.GetCount());
  EXPECT_EQ(7, list.GetCurSel());
  EXPECT_EQ(u"Black", name.str());
  EXPECT_EQ(0xFFFFFFu, list.GetItemData(7)) << "Black is stored as white";
  EXPECT_EQ(0x000000u, list.GetItemData(0));

  name = u"unchanged";
  FillOriginalColorCombo(0x7F7FFF, list, name);
  EXPECT_EQ(-1, list.GetCurSel());
  EXPECT_EQ(u"unchanged", name.str());
}

TEST_F(Color_Lists, AConvertedColourFillKeepsAnyOtherValueAsOtherColors) {
  FillConvertedColorCombo(0x123456, list, name);
  EXPECT_EQ(9, list.GetCount());
  EXPECT_EQ(8, list.GetCurSel());
  EXPECT_EQ(u"Other Colors", name.str());
  EXPECT_EQ(0x123456u, list.GetItemData(8));

  FillConvertedColorCombo(0x00FFFF, list, name);
  EXPECT_EQ(2, list.GetCurSel());
  EXPECT_EQ(u"Yellow", name.str());
  EXPECT_EQ(0x00FFFFu, list.GetItemData(8)) << "Other Colors holds the value also then";
}

TEST_F(Color_Lists, SelectingByValueIgnoresOtherValues) {
  FillConvertedColorCombo(0x0000FF, list, name);
  SelectColorEntry(0x7F7FFF, list);
  EXPECT_EQ(1, list.GetCurSel());
  SelectColorEntry(0xFF0000, list);
  EXPECT_EQ(5, list.GetCurSel());
}

}  // namespace
