// The colour list's entries, drawn into a bitmap and read back by pixel.
#include <algorithm>

#include "color_lists.h"
#include "dialog_fixture.h"
#include "display_palette.h"
#include "win32/afx_gdi.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 16;  // swatch side 12, text at x = 17

// Draws single entries of a filled list into a memory bitmap by calling DrawItem directly, with no
// paint message involved. The bitmap is four rows higher than an entry, so rows 0, 1, 18 and 19
// can show whether anything is drawn outside it.
class Draw_Item : public Custom_Dialog_Test {
 protected:
  void SetUp() override {
    Custom_Dialog_Test::SetUp();
    parent_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // CBS_HASSTRINGS makes an owner-drawn combo box keep its entries' text, which can then be read
    // back for drawing.
    list.Attach(CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                0, 0, kWidth, 100, parent_, reinterpret_cast<HMENU>(1008), nullptr, nullptr));
    CString name;
    FillConvertedColorCombo(0x7F7FFF, list, name);
    dc_.CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight + 4);
    SelectObject(dc_, bitmap_);
    // A colour that none of the tests expects from drawing, so a pixel that still has it was not
    // touched.
    CBrush grey(RGB(1, 2, 3));
    const CRect all(0, 0, kWidth, kHeight + 4);
    dc_.FillRect(all, &grey);
  }
  void TearDown() override {
    // A bitmap cannot be deleted while it is selected into a device context, so the context goes
    // first. The list object lets go of its window before the parent takes the child down with it,
    // and both are gone before the base class checks for live windows.
    dc_.DeleteDC();
    DeleteObject(bitmap_);
    list.Detach();
    DestroyWindow(parent_);
    Custom_Dialog_Test::TearDown();
  }

  void draw(int entry, UINT state = 0) {
    // The rectangle covers rows 2 to 17. An entry of -1 becomes the largest UINT, which is how
    // Windows marks "no entry".
    DRAWITEMSTRUCT item{ODT_COMBOBOX, 1008, static_cast<UINT>(entry), ODA_DRAWENTIRE, state, list.m_hWnd, dc_,
                        {0, 2, kWidth, 2 + kHeight}, 0};
    list.DrawItem(&item);
  }
  COLORREF pixel(int x, int y) const { return dc_.GetPixel(x, y); }
  // Whether a pixel of the colour lies in the columns [from, to) of the entry.
  bool colour_in_columns(COLORREF color, int from, int to) const {
    for (int x = from; x < to; ++x)
      for (int y = 2; y < 2 + kHeight; ++y)
        if (pixel(x, y) == color) return true;
    return false;
  }
  // Whether the columns [from, to) of the entry hold text of the colour on the
  // background: the colour or, at the glyphs' smoothed edges, a blend of both.
  bool text_in_columns(COLORREF color, COLORREF background, int from, int to) const {
    // The bounds may come in either order. With black text on white a smoothed grey such as
    // 0x808080 passes, but so would a swatch colour, so the columns asked for must leave the
    // swatch out.
    auto between = [](int value, int a, int b) { return std::min(a, b) <= value && value <= std::max(a, b); };
    for (int x = from; x < to; ++x) {
      for (int y = 2; y < 2 + kHeight; ++y) {
        const COLORREF p = pixel(x, y);
        if (p != background && between(GetRValue(p), GetRValue(color), GetRValue(background)) &&
            between(GetGValue(p), GetGValue(color), GetGValue(background)) &&
            between(GetBValue(p), GetBValue(color), GetBValue(background))) {
          return true;
        }
      }
    }
    return false;
  }
  int text_width(const CString& text) const { return dc_.GetTextExtent(text).cx; }

  // Declared before `list`, so the plug-in's module state is in force before the list object is
  // made and until after it is destroyed.
  AFX_MAINTAIN_STATE2 state_{AfxGetStaticModuleState()};
  CColorComboBox list;

 private:
  HWND parent_ = nullptr;
  CDC dc_;
  HBITMAP bitmap_ = nullptr;
};

struct Swatch_Case {
  const char* name;
  int entry;
  // Put into m_custom_color before drawing. Entry 8 shows it; the White case sets 0x123456 to
  // check that a named entry ignores it.
  std::int32_t custom;
  COLORREF swatch;
};
void PrintTo(const Swatch_Case& value, std::ostream* out) { *out << value.name; }

class Swatch : public Draw_Item, public testing::WithParamInterface<Swatch_Case> {};

TEST_P(Swatch, FillsTheSquareInsideABlackFrame) {
  list.m_custom_color = GetParam().custom;
  draw(GetParam().entry);
  // The entry is rows 2 to 17; the swatch columns 2 to 13 and rows 4 to 15, framed.
  EXPECT_EQ(GetParam().swatch, pixel(8, 10));
  // The frame takes the outer ring, so the filled part is columns 3 to 12 and rows 5 to 14; these
  // are two of its opposite corners.
  EXPECT_EQ(GetParam().swatch, pixel(3, 5));
  EXPECT_EQ(GetParam().swatch, pixel(12, 14));
  EXPECT_EQ(RGB(0, 0, 0), pixel(2, 4)) << "frame";
  EXPECT_EQ(RGB(0, 0, 0), pixel(13, 15)) << "frame";
  EXPECT_EQ(RGB(0, 0, 0), pixel(2, 15)) << "frame";
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(1, 3)) << "background around the swatch";
  // Column 14 and row 16 are the first ones past the frame.
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(14, 10));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(8, 16));
  EXPECT_EQ(RGB(1, 2, 3), pixel(0, 1)) << "nothing outside the entry";
  EXPECT_EQ(RGB(1, 2, 3), pixel(0, 18));
}
// 0x7F7FFF has blue first and red last, as a COLORREF does: red 0xFF, green 0x7F, blue 0x7F. -1
// stands for no custom colour.
INSTANTIATE_TEST_SUITE_P(Draw_Item, Swatch,
                         testing::Values(Swatch_Case{"WhiteIsTrueWhite", 0, 0x123456, RGB(255, 255, 255)},
                                         Swatch_Case{"BlackIsTrueBlack", 7, -1, RGB(0, 0, 0)},
                                         Swatch_Case{"Red", 1, -1, RGB(255, 0, 0)},
                                         Swatch_Case{"Yellow", 2, -1, RGB(255, 255, 0)},
                                         Swatch_Case{"Green", 3, -1, RGB(0, 255, 0)},
                                         Swatch_Case{"Cyan", 4, -1, RGB(0, 255, 255)},
                                         Swatch_Case{"Blue", 5, -1, RGB(0, 0, 255)},
                                         Swatch_Case{"Magenta", 6, -1, RGB(255, 0, 255)},
                                         Swatch_Case{"OtherColorsShowsTheCustomColour", 8, 0x7F7FFF,
                                                     RGB(0xFF, 0x7F, 0x7F)},
                                         Swatch_Case{"NoCustomColourDrawsWhite", 8, -1, RGB(255, 255, 255)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Draw_Item, TheTextStartsAfterTheSwatchInTheTextColour) {
  draw(1);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_FALSE(text_in_columns(text, window, 14, 17)) << "a gap before the text";
  EXPECT_TRUE(text_in_columns(text, window, 17, 17 + text_width(u"R"))) << "the first letter";
  // The widths of "Re" and "Red" bound the third letter, so text cut off after two letters fails
  // here.
  EXPECT_TRUE(text_in_columns(text, window, 17 + text_width(u"Re"), 17 + text_width(u"Red")))
      << "the third letter of Red";
  // Starts one column later to leave room for the smoothed edge of the last letter.
  EXPECT_FALSE(text_in_columns(text, window, 17 + text_width(u"Red") + 1, kWidth)) << "three letters only";
}

// The text starts one pixel after the swatch's room (the entry's height) and
// is centred on the entry's height by the text's own height.
TEST_F(Draw_Item, TheTextIsPlacedAfterTheSwatchAndCentred) {
  draw(2);
  CDC expected;
  expected.CreateCompatibleDC(nullptr);
  const HBITMAP picture = CreateCompatibleBitmap(expected, kWidth, kHeight + 4);
  SelectObject(expected, picture);
  CBrush window(GetSysColor(COLOR_WINDOW));
  expected.FillRect(CRect(0, 0, kWidth, kHeight + 4), &window);
  expected.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  expected.SetBkColor(GetSysColor(COLOR_WINDOW));
  const CSize extent = expected.GetTextExtent(u"Yellow", 6);
  // The entry starts at row 2. For a text 13 pixels high, (16 - 13) / 2 is 1 in integer division,
  // so it would start at row 3.
  expected.TextOut(kHeight + 1, 2 + (kHeight - extent.cy) / 2, u"Yellow", 6);
  int differing = 0;
  // Compares from column 17 on, because the second picture has no swatch.
  for (int y = 2; y < 2 + kHeight; ++y)
    for (int x = kHeight + 1; x < kWidth; ++x) differing += pixel(x, y) != expected.GetPixel(x, y);
  expected.DeleteDC();
  DeleteObject(picture);
  EXPECT_EQ(0, differing);
}

TEST_F(Draw_Item, TheSelectedStateAloneChangesNothing) {
  draw(1);
  std::vector<COLORREF> plain;
  for (int y = 0; y < kHeight + 4; ++y)
    for (int x = 0; x < kWidth; ++x) plain.push_back(pixel(x, y));
  draw(1, ODS_SELECTED);
  std::vector<COLORREF> selected;
  for (int y = 0; y < kHeight + 4; ++y)
    for (int x = 0; x < kWidth; ++x) selected.push_back(pixel(x, y));
  EXPECT_EQ(plain, selected) << "no highlight: only the focus marks the selection";
}

TEST_F(Draw_Item, ADisabledEntryIsGreyOnTheButtonFace) {
  draw(1, ODS_DISABLED);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pixel(1, 3));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pixel(kWidth - 2, 10));
  EXPECT_TRUE(text_in_columns(GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNFACE), 17, 17 + text_width(u"R")));
  // Looks for the exact colour, since a blend test could take the grey letters for smoothed window
  // text.
  EXPECT_FALSE(colour_in_columns(GetSysColor(COLOR_WINDOWTEXT), 17, kWidth));
  EXPECT_EQ(RGB(255, 0, 0), pixel(8, 10)) << "the swatch keeps its colour";
}

TEST_F(Draw_Item, TheFocusIsADottedFrameAroundTheEntry) {
  draw(1);
  // Row 2 is the entry's top edge and this column lies past the text, so it gives the bare
  // background.
  const COLORREF plain = pixel(kWidth - 2, 2);
  draw(1, ODS_FOCUS | ODS_SELECTED);
  int changed = 0;
  for (int x = 0; x < kWidth; ++x) changed += pixel(x, 2) != plain;
  EXPECT_EQ(kWidth / 2, changed) << "every other pixel of the top edge";
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(kWidth / 2, 10)) << "no highlight inside";
}

// Uses no fixture, because Custom_Dialog_Test switches the palette screen off in SetUp; here the
// screen and its palette are ready before the list is made.
TEST(Draw_Item_Palette, OnA256ColourScreenTheSwatchIsTheDisplayPalettesNearestColour) {
  Attached_Plug_In plug_in;
  ASSERT_TRUE(plug_in.attached());
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  win32_test::set_screen_palette(true);
  MakeDisplayPalette();
  ASSERT_NE(nullptr, DisplayPalette());
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  CColorComboBox list(0x7F7FFF);
  list.Attach(CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0,
                              0, kWidth, 100, parent, reinterpret_cast<HMENU>(1008), nullptr, nullptr));
  CString name;
  FillConvertedColorCombo(0x7F7FFF, list, name);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item{ODT_COMBOBOX, 1008, 8, ODA_DRAWENTIRE, 0, list.m_hWnd, dc, {0, 0, kWidth, kHeight}, 0};
  list.DrawItem(&item);
  // 0x7F is 127, which is 25 from 0x66 (102) and 26 from 0x99 (153), the neighbouring levels of a
  // cube with steps of 0x33, so green and blue become 0x66.
  EXPECT_EQ(RGB(0xFF, 0x66, 0x66), dc.GetPixel(8, 8)) << "the cube's nearest colour to 0x7F7FFF";
  EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), dc.GetPixel(kWidth - 2, 8)) << "the background is the window colour";
  SelectObject(dc, previous);
  dc.DeleteDC();
  DeleteObject(bitmap);
  list.Detach();
  DestroyWindow(parent);
  // The switch holds beyond this test, and there is no TearDown here to reset it.
  win32_test::set_screen_palette(false);
}

TEST_F(Draw_Item, NoEntryDrawsNothing) {
  draw(-1);
  // One pixel in the swatch's place and one further right both keep the fill.
  EXPECT_EQ(RGB(1, 2, 3), pixel(8, 10));
  EXPECT_EQ(RGB(1, 2, 3), pixel(60, 10));
}

}  // namespace
