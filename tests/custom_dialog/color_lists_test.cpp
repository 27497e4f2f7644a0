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
  // Covers the three low bytes; the top byte of a 0x00BBGGRR value is not compared.
  for (int shift = 0; shift < 24; shift += 8) {
    // Adding 127 before dividing by 255 rounds to the nearest whole number. A channel of 0x7F at
    // strength 0xA5 is (127 * 165 + 127) / 255 = 82, or 0x52, as in the listed 0x5252A5.
    const int expected = static_cast<int>((((color >> shift) & 0xFF) * strength + 127) / 255);
    if (std::abs(expected - static_cast<int>((shade >> shift) & 0xFF)) > 1) return false;
  }
  return true;
}

// Checks the three parts of the table: 9 fixed colours, 24 hues of 10 shades each, then 6 greys,
// 255 in all. Palette indexes start at 1 and the array at 0, so index n is found at n - 1.
TEST(Index_Colors, FollowTheirLayout) {
  EXPECT_EQ(255u, std::set<std::uint32_t>(IndexColorTable, IndexColorTable + kIndexColorCount).size())
      << "distinct values, so a search by value finds one index";
  // The last two are near-whites. Pure white, 0xFFFFFF, is not in the table and gets its index by
  // another rule, tested by Palette_Index below.
  const std::uint32_t firsts[9] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000, 0xFEFEFE, 0xFDFDFD};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(firsts[i], IndexColorTable[i]) << "index " << i + 1;
  for (int hue = 0; hue < 24; ++hue) {
    // Full colour, pale form, then both at 0xA5, 0x7F, 0x4C and 0x26; a repeated
    // full colour holds 1 in its zero channels.
    std::uint32_t full = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t channel = (shade(hue, 1) >> shift) & 0xFF;
      // Hue 0 is stored as 0x0101FF because 0x0000FF already stands at index 1 and the values must
      // stay distinct. Reading a channel of 1 as 0 restores the pure colour that the weaker shades
      // are compared with.
      full |= (channel == 1 ? 0 : channel) << shift;
    }
    const int strengths[4] = {0xA5, 0x7F, 0x4C, 0x26};
    for (int s = 0; s < 4; ++s) {
      // The pass s takes shades 3, 5, 7 and 9 from the full colour and 4, 6, 8 and 10 from the
      // pale one. For hue 0 and s = 0 these are indexes 12 and 13, 0x0000A5 and 0x5252A5.
      EXPECT_TRUE(at_strength(shade(hue, 3 + 2 * s), full, strengths[s])) << "hue " << hue << " strength " << s;
      EXPECT_TRUE(at_strength(shade(hue, 4 + 2 * s), shade(hue, 2), strengths[s])) << "hue " << hue << " pale " << s;
    }
  }
  // The hues take indexes 10 to 249, so the greys start at array position 249.
  const std::uint32_t greys[6] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(greys[i], IndexColorTable[249 + i]) << "index " << 250 + i;
}

// The index colours as listed, ten a row (0x00BBGGRR); the layout above
// allows a step of rounding, this list none.
constexpr std::uint32_t kListedIndexColors[kIndexColorCount] = {
    0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000, 0xFEFEFE, 0xFDFDFD, 0x0101FF,  // 1-10
    0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F, 0x00004C, 0x26264C, 0x000026, 0x131326, 0x003FFF,  // 11-20
    0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F, 0x3F4F7F, 0x00134C, 0x262F4C, 0x000926, 0x131726, 0x007FFF,  // 21-30
    0x7FBFFF, 0x0052A5, 0x527CA5, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26394C, 0x001326, 0x131C26, 0x00BFFF,  // 31-40
    0x7FDFFF, 0x007CA5, 0x5291A5, 0x005F7F, 0x3F6F7F, 0x00394C, 0x26424C, 0x001C26, 0x132126, 0x01FFFF,  // 41-50
    0x7FFFFF, 0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F, 0x004C4C, 0x264C4C, 0x002626, 0x132626, 0x00FFBF,  // 51-60
    0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00261C, 0x132621, 0x00FF7F,  // 61-70
    0x7FFFBF, 0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13261C, 0x00FF3F,  // 71-80
    0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x132617, 0x01FF01,  // 81-90
    0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x002600, 0x132613, 0x3FFF00,  // 91-100
    0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26, 0x092600, 0x172613, 0x7FFF00,  // 101-110
    0xBFFF7F, 0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26, 0x132600, 0x1C2613, 0xBFFF00,  // 111-120
    0xDFFF7F, 0x7CA500, 0x91A552, 0x5F7F00, 0x6F7F3F, 0x394C00, 0x424C26, 0x1C2600, 0x212613, 0xFFFF01,  // 121-130
    0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00, 0x7F7F3F, 0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xFFBF00,  // 131-140
    0xFFDF7F, 0xA57C00, 0xA59152, 0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226, 0x261C00, 0x262113, 0xFF7F00,  // 141-150
    0xFFBF7F, 0xA55200, 0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13, 0xFF3F00,  // 151-160
    0xFF9F7F, 0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF0101,  // 161-170
    0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF003F,  // 171-180
    0xFF7F9F, 0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0x260009, 0x261317, 0xFF007F,  // 181-190
    0xFF7FBF, 0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x26131C, 0xFF00BF,  // 191-200
    0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x261321, 0xFF01FF,  // 201-210
    0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F, 0x4C004C, 0x4C264C, 0x260026, 0x261326, 0xBF00FF,  // 211-220
    0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x1C0026, 0x211326, 0x7F00FF,  // 221-230
    0xBF7FFF, 0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39264C, 0x130026, 0x1C1326, 0x3F00FF,  // 231-240
    0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C, 0x2F264C, 0x090026, 0x171326, 0x545454,  // 241-250
    0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC,  // 251-255
};

TEST(Index_Colors, AreTheListedValuesExactly) {
  for (int n = 1; n <= kIndexColorCount; ++n) {
    // The index is written before std::hex is set, so the message shows it in decimal and the
    // colour in hexadecimal.
    EXPECT_EQ(kListedIndexColors[n - 1], IndexColorTable[n - 1]) << "index " << n << std::hex << ": 0x"
                                                                 << kListedIndexColors[n - 1];
  }
}

struct Palette_Index_Case {
  std::uint32_t value;
  int index;
};
// GoogleTest finds this overload through the struct's namespace and uses it to print a failing
// case as its colour value instead of as raw bytes.
void PrintTo(const Palette_Index_Case& value, std::ostream* out) { *out << std::hex << "0x" << value.value; }

class Palette_Index : public testing::TestWithParam<Palette_Index_Case> {};
TEST_P(Palette_Index, NamedValuesFirstThenTheTable) {
  EXPECT_EQ(GetParam().index, ColorToPaletteIndex(GetParam().value));
}
// Black is at index 7 in the table, yet 0x000000 must give 0, and white must give 7 although the
// table lacks it: the named values are tried first. 0x7F7FFF, 0x0101FF and 0xFCFCFC have to come
// from the table. 0x000001 is found in neither place and gives 0, the same answer as black.
INSTANTIATE_TEST_SUITE_P(Color_Lists, Palette_Index,
                         testing::Values(Palette_Index_Case{0x000000, 0}, Palette_Index_Case{0x0000FF, 1},
                                         Palette_Index_Case{0xFF00FF, 6}, Palette_Index_Case{0xFFFFFF, 7},
                                         Palette_Index_Case{0x7F7FFF, 11}, Palette_Index_Case{0x0101FF, 10},
                                         Palette_Index_Case{0xFCFCFC, 255}, Palette_Index_Case{0x000001, 0}));

// Gives each test a real combo box with the same owner-drawn styles as the dialog's colour lists,
// wrapped by list.
class Color_Lists : public Custom_Dialog_Test {
 protected:
  void SetUp() override {
    Custom_Dialog_Test::SetUp();
    // A child window needs a parent, so an invisible popup plays the dialog's part.
    parent_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id; 1004 is the first screen-colour
    // list. The control is invisible and is filled and read through messages alone.
    list.Attach(CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                0, 0, 120, 100, parent_, reinterpret_cast<HMENU>(1004), nullptr, nullptr));
  }
  void TearDown() override {
    // Destroying the parent destroys the combo box with it. The wrapper lets go of the handle
    // first, so it is not left attached to a window that no longer exists.
    list.Detach();
    DestroyWindow(parent_);
    Custom_Dialog_Test::TearDown();
  }

  CColorComboBox list;
  // A start value that is no colour's name, so a test can tell a name that was left alone from one
  // that was written.
  CString name = u"unchanged";
  // Being a member, it keeps this module's MFC state current from before SetUp until after
  // TearDown, and so during the test body as well.
  AFX_MAINTAIN_STATE2 state_{AfxGetStaticModuleState()};

 private:
  HWND parent_ = nullptr;
};

// Positions follow the string ids from White on. Other Colors is a string too, but it is an entry
// for the remaining values and no colour name, so it gives -1.
TEST_F(Color_Lists, NamesAreTheStringsExactly) {
  EXPECT_EQ(0, ColorNameIndex(u"White"));
  EXPECT_EQ(7, ColorNameIndex(u"Black"));
  EXPECT_EQ(-1, ColorNameIndex(u"black")) << "case counts";
  EXPECT_EQ(-1, ColorNameIndex(u"Other Colors"));
}

TEST_F(Color_Lists, AScreenColourFillSelectsANamedValueOnly) {
  // The stored values of White and Black are exchanged: position 0, White, holds 0x000000 and
  // position 7, Black, holds 0xFFFFFF. Filling with 0xFFFFFF therefore has to select Black.
  FillOriginalColorCombo(0xFFFFFF, list, name);
  EXPECT_EQ(8, list.GetCount());
  EXPECT_EQ(7, list.GetCurSel());
  EXPECT_EQ(u"Black", name.str());
  EXPECT_EQ(0xFFFFFFu, list.GetItemData(7)) << "Black is stored as white";
  EXPECT_EQ(0x000000u, list.GetItemData(0));

  name = u"unchanged";
  // This value is in the index table, at 11, but is not one of the eight named colours, so no
  // entry is selected and the name is left as it was.
  FillOriginalColorCombo(0x7F7FFF, list, name);
  EXPECT_EQ(-1, list.GetCurSel());
  EXPECT_EQ(u"unchanged", name.str());
}

TEST_F(Color_Lists, AConvertedColourFillKeepsAnyOtherValueAsOtherColors) {
  // The converted list has a ninth entry, at position 8, which takes up the given value as its
  // item data, so an unnamed colour is not lost.
  FillConvertedColorCombo(0x123456, list, name);
  EXPECT_EQ(9, list.GetCount());
  EXPECT_EQ(8, list.GetCurSel());
  EXPECT_EQ(u"Other Colors", name.str());
  EXPECT_EQ(0x123456u, list.GetItemData(8));

  // Fills the same list again, so the 0x123456 of the first call must be replaced. In 0x00BBGGRR
  // order 0x00FFFF is green plus red, hence Yellow.
  FillConvertedColorCombo(0x00FFFF, list, name);
  EXPECT_EQ(2, list.GetCurSel());
  EXPECT_EQ(u"Yellow", name.str());
  EXPECT_EQ(0x00FFFFu, list.GetItemData(8)) << "Other Colors holds the value also then";
}

TEST_F(Color_Lists, SelectingByValueIgnoresOtherValues) {
  FillConvertedColorCombo(0x0000FF, list, name);
  // No entry holds this value, so the selection made by the fill, Red at position 1, has to stay.
  SelectColorEntry(0x7F7FFF, list);
  EXPECT_EQ(1, list.GetCurSel());
  // Blue is the high byte in this order, so the value selects position 5, Blue, and not Red.
  SelectColorEntry(0xFF0000, list);
  EXPECT_EQ(5, list.GetCurSel());
}

}  // namespace
