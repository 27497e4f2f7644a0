#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "win32/afx_gdi.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// The pixels of a text drawn in the top-left corner of a white canvas (by
// DrawText, which knows mnemonics, or by TextOut), as a string of '#' for ink
// and '.' for the rest.
std::string pattern(const std::u16string& text, int width, int height, bool mnemonics = false) {
  Canvas canvas(width, height);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT rect{0, 0, width, height};
  if (mnemonics) {
    DrawTextW(canvas.dc(), text.c_str(), int(text.size()), &rect, 0);
  } else {
    TextOutW(canvas.dc(), 0, 0, text.c_str(), int(text.size()));
  }
  std::string pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels += canvas.at(x, y) == kBlack ? '#' : '.';
  }
  return pixels;
}

TEST(TextExtent, IsSixPixelsACharacterAndThirteenHigh) {
  Canvas canvas(1, 1);
  for (const auto& [text, width] : std::vector<std::pair<std::u16string, int>>{{u"", 0}, {u"A", 6}, {u"Hello", 30}}) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), text.c_str(), int(text.size()), &size));
    EXPECT_EQ(width, size.cx);
    EXPECT_EQ(13, size.cy);
    const CSize extent = CDC::FromHandle(canvas.dc())->GetTextExtent(CString(text));
    EXPECT_EQ(width, extent.cx);
  }
  SIZE size;
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"A", -1, &size));
}

struct Placement {
  const char* name;
  std::u16string text;
  int x, y;
};

void PrintTo(const Placement& value, std::ostream* out) { *out << value.name; }

class TextPlacement : public testing::TestWithParam<Placement> {};

TEST_P(TextPlacement, InkLandsInsideTheMeasuredExtent) {
  const Placement& p = GetParam();
  Canvas canvas(80, 40);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), p.text.c_str(), int(p.text.size()), &size));
  SetBkMode(canvas.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(canvas.dc(), p.x, p.y, p.text.c_str(), int(p.text.size())));
  const RECT extent{p.x, p.y, p.x + size.cx, p.y + size.cy};
  EXPECT_GT(canvas.count(kBlack, extent).inside, 4 * int(p.text.size()));
  EXPECT_EQ(0, canvas.count(kBlack, extent).outside);
}

INSTANTIATE_TEST_SUITE_P(Gdi, TextPlacement,
                         testing::Values(Placement{"Word", u"White", 3, 5}, Placement{"Descenders", u"gjpqy", 10, 20},
                                         Placement{"Symbols", u"[&%]", 0, 0}, Placement{"AtTheEdge", u"Wide", 60, 27}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, OpaqueBackgroundFillsTheExtentOnly) {
  Canvas canvas(40, 20);
  SetBkColor(canvas.dc(), kRed);
  ASSERT_TRUE(TextOutW(canvas.dc(), 4, 3, u"Ok", 2));
  const RECT extent{4, 3, 16, 16};
  const int ink = canvas.count(kBlack, extent).inside;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(12 * 13, ink + canvas.count(kRed, extent).inside);
  EXPECT_EQ(0, canvas.count(kRed, extent).outside);
}

TEST(Font, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  std::set<std::string> seen;
  for (char16_t c = 0x21; c < 0x7F; ++c) {
    const std::string glyph = pattern(std::u16string(1, c), 6, 13);
    EXPECT_NE(std::string::npos, glyph.find('#')) << char(c);
    EXPECT_TRUE(seen.insert(glyph).second) << char(c) << " looks like another character";
  }
  EXPECT_EQ(std::string::npos, pattern(u" ", 6, 13).find('#'));
  const std::string box = pattern(u"\u00e9", 6, 13);
  EXPECT_EQ(0u, seen.count(box));
  EXPECT_EQ(box, pattern(u"\u4e00", 6, 13));
}

TEST(Font, DescendersGoBelowTheBaseLine) {
  auto below_base_line = [](const std::u16string& text) {
    return pattern(text, 6, 13).substr(9 * 6).find('#') != std::string::npos;
  };
  for (const char16_t* c : {u"g", u"j", u"p", u"q", u"y"}) EXPECT_TRUE(below_base_line(c));
  for (const char16_t* c : {u"a", u"H", u"x", u"8"}) EXPECT_FALSE(below_base_line(c));
}

TEST(ExtTextOut, FillsTheRectangleAndClipsTheTextToIt) {
  Canvas canvas(40, 20);
  SetBkColor(canvas.dc(), kRed);
  const RECT rect{2, 2, 14, 10};
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &rect, u"WWWW", 4, nullptr));
  EXPECT_GT(canvas.count(kBlack, rect).inside, 0);
  EXPECT_EQ(0, canvas.count(kBlack, rect).outside);
  EXPECT_EQ(0, canvas.count(kRed, rect).outside);
  EXPECT_EQ(12 * 8, canvas.count(kRed, rect).inside + canvas.count(kBlack, rect).inside);
  const int widths[4] = {6, 6, 6, 6};
  EXPECT_FALSE(ExtTextOutW(canvas.dc(), 0, 0, 0, nullptr, u"WWWW", 4, widths));
}

struct Measure {
  const char* name;
  std::u16string text;
  UINT format;
  int width;  // of the rectangle given
  LONG right, bottom;
};

void PrintTo(const Measure& value, std::ostream* out) { *out << value.name; }

class DrawTextMeasure : public testing::TestWithParam<Measure> {};

TEST_P(DrawTextMeasure, GivesTheTextsExtent) {
  const Measure& m = GetParam();
  Canvas canvas(1, 1);
  RECT rect{10, 20, 10 + m.width, 20};
  EXPECT_EQ(m.bottom, DrawTextW(canvas.dc(), m.text.c_str(), -1, &rect, m.format | DT_CALCRECT));
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(20, rect.top);
  EXPECT_EQ(10 + m.right, rect.right);
  EXPECT_EQ(20 + m.bottom, rect.bottom);
  EXPECT_EQ(kWhite, canvas.at(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, DrawTextMeasure,
    testing::Values(Measure{"OneLine", u"Hello", 0, 100, 30, 13}, Measure{"LineBreaks", u"two\nlines", 0, 100, 30, 26},
                    Measure{"WindowsLineBreak", u"a\r\nbc", 0, 100, 12, 26},
                    Measure{"SingleLineKeepsBreaks", u"two\nlines", DT_SINGLELINE, 100, 54, 13},
                    Measure{"Mnemonic", u"&Help", 0, 100, 24, 13},
                    Measure{"NoPrefix", u"&Help", DT_NOPREFIX, 100, 30, 13},
                    Measure{"DoubledAmpersand", u"a&&b", 0, 100, 18, 13},
                    Measure{"WordBreak", u"aa bb cc", DT_WORDBREAK, 36, 30, 26},
                    Measure{"WordBreakAtTheWidth", u"aaa bbb", DT_WORDBREAK, 18, 18, 26},
                    Measure{"LongWordStaysWhole", u"abcdefgh ij", DT_WORDBREAK, 24, 48, 26},
                    Measure{"Empty", u"", 0, 100, 0, 13}),
    [](const auto& info) { return std::string(info.param.name); });

struct Aligned {
  const char* name;
  UINT format;
  RECT text;  // where the two cells of "AB" land in the rectangle 0, 0, 60, 33
};

void PrintTo(const Aligned& value, std::ostream* out) { *out << value.name; }

class DrawTextAlignment : public testing::TestWithParam<Aligned> {};

TEST_P(DrawTextAlignment, PlacesTheLineInTheRectangle) {
  Canvas canvas(70, 40);
  SetBkColor(canvas.dc(), kRed);
  RECT rect{0, 0, 60, 33};
  EXPECT_EQ(13, DrawTextW(canvas.dc(), u"AB", 2, &rect, GetParam().format));
  const RECT& text = GetParam().text;
  EXPECT_EQ(12 * 13, canvas.count(kRed, text).inside + canvas.count(kBlack, text).inside);
  EXPECT_EQ(0, canvas.count(kRed, text).outside + canvas.count(kBlack, text).outside);
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, DrawTextAlignment,
    testing::Values(Aligned{"TopLeft", DT_LEFT, {0, 0, 12, 13}},
                    Aligned{"Centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {24, 10, 36, 23}},
                    Aligned{"BottomRight", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {48, 20, 60, 33}},
                    Aligned{"VerticalOnlyForSingleLines", DT_VCENTER, {0, 0, 12, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawText, UnderlinesTheMnemonic) {
  const std::string marked = pattern(u"&H", 6, 13, true);
  const std::string plain = pattern(u"H", 6, 13, true);
  EXPECT_EQ("#####.", marked.substr(11 * 6, 6));
  EXPECT_EQ(std::string(6, '.'), plain.substr(11 * 6, 6));
  EXPECT_EQ(marked.substr(0, 11 * 6), plain.substr(0, 11 * 6));
  EXPECT_EQ(pattern(u"&", 6, 13), pattern(u"&&", 6, 13, true));
}

TEST(DrawText, ClipsToTheRectangleUnlessTold) {
  Canvas canvas(80, 20);
  RECT rect{5, 2, 20, 12};
  DrawTextW(canvas.dc(), u"MMMMMMMM", -1, &rect, 0);
  EXPECT_GT(canvas.count(kBlack, rect).inside, 0);
  EXPECT_EQ(0, canvas.count(kBlack, rect).outside);
  DrawTextW(canvas.dc(), u"MMMMMMMM", -1, &rect, DT_NOCLIP);
  EXPECT_GT(canvas.count(kBlack, rect).outside, 0);
}

}  // namespace
