/*
 * Measures and draws text on small canvases and judges the result by its pixels. Some cases count
 * the pixels of a colour inside and outside a rectangle; others turn the canvas into a string of
 * letters and compare strings or inked rows. Most expected widths come from the measuring call
 * itself, so the cases on extents carry the rest: when measuring is wrong, placement and alignment
 * cases can fail with it. Line height is the one font size fixed here as a number.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "win32/afx_gdi.h"

namespace {

// Serves as the background colour: against the white canvas and black ink, red shows exactly where
// a background was filled.
constexpr COLORREF kRed = RGB(255, 0, 0);

SIZE extent(const std::u16string& text) {
  Canvas canvas(1, 1);
  // Starts at -1 so that a call that reports success but writes nothing is not taken for an empty
  // extent.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), text.c_str(), int(text.size()), &size));
  return size;
}
int width(const std::u16string& text) { return extent(text).cx; }
constexpr int kLine = 13;  // the classic dialog font's cell

// The pixels of a text drawn in the top-left corner of a white canvas (by
// DrawText, which knows mnemonics, or by TextOut), one character per pixel:
// '.' for white, else a letter for how dark it is.
std::string pattern(const std::u16string& text, int width, int height, bool mnemonics = false) {
  Canvas canvas(width, height);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT rect{0, 0, width, height};
  if (mnemonics) {
    // Format 0 means top left, with '&' read as a mnemonic and the text clipped to the rectangle,
    // which here is the whole canvas.
    DrawTextW(canvas.dc(), text.c_str(), int(text.size()), &rect, 0);
  } else {
    TextOutW(canvas.dc(), 0, 0, text.c_str(), int(text.size()));
  }
  std::string pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The ink is grey between black and white, so one colour channel is enough to tell how dark
      // a pixel is.
      const int level = GetGValue(canvas.at(x, y));
      // Level 0 gives 'A' and level 254 gives 'P' (254 / 16 = 15). Only a full 255 becomes '.', so
      // even the faintest smoothing counts as ink.
      pixels += level == 255 ? '.' : char('A' + level / 16);
    }
  }
  return pixels;
}
bool has_ink(const std::string& pixels) { return pixels.find_first_not_of('.') != std::string::npos; }
// The rows of a pattern `width` pixels wide that hold ink.
std::vector<int> inked_rows(const std::string& pixels, int width) {
  // The width must be the one the pattern was made with, and above zero: at width 10, row 2 is
  // characters 20 to 29. Callers take front() or back() of the result, so they must pass a pattern
  // that has ink.
  std::vector<int> rows;
  for (std::size_t y = 0; y * width < pixels.size(); ++y) {
    if (has_ink(pixels.substr(y * width, width))) rows.push_back(int(y));
  }
  return rows;
}

TEST(TextExtent, IsTheSumOfItsCharactersAndOneCellHigh) {
  Canvas canvas(1, 1);
  for (const std::u16string text : {u"", u"A", u"Hello", u"il WM"}) {
    int sum = 0;
    // Each character is measured alone, so the sum matches only if the font's widths are added
    // without kerning.
    for (char16_t c : text) sum += width(std::u16string(1, c));
    EXPECT_EQ(sum, width(text));
    // Holds for the empty text too: it has no width but is still one line high.
    EXPECT_EQ(kLine, extent(text).cy);
    EXPECT_EQ(sum, CDC::FromHandle(canvas.dc())->GetTextExtent(CString(text)).cx);
  }
  EXPECT_LT(2 * width(u"il"), width(u"WM")) << "a proportional font";
  SIZE size;
  // A negative count is refused here; it does not mean "up to the terminator" as it does for
  // DrawText.
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"A", -1, &size));
}

// Dialog units are measured in this font: the average letter and the cell
// must be the classic dialog font's 6 x 13 pixels, or the templates' texts
// do not fit.
TEST(Font, HasTheClassicDialogFontsBaseUnits) {
  const SIZE letters = extent(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // There are 52 letters, so dividing by 26 gives twice the average; adding 1 and halving rounds
  // to the nearest pixel. Total widths from 286 to 337 all give 6.
  EXPECT_EQ(6, (letters.cx / 26 + 1) / 2);
  EXPECT_EQ(13, letters.cy);
}

TEST(FontDeathTest, WithoutTheFontTheProcessEndsNamingItsPackage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where no font is loaded yet
  // The statement runs in the child process, so the changed environment does not reach the other
  // cases. The pattern is anchored at both ends: the child may print this one line and nothing
  // else.
  EXPECT_EXIT(
      {
        setenv("NIVRA_DIALOG_FONT", "/nonexistent/font.ttf", 1);
        extent(u"A");
      },
      testing::ExitedWithCode(1),
      "^the dialog font /nonexistent/font.ttf cannot be loaded \\(the package fonts-liberation has it\\)\n$");
}

struct Placement {
  const char* name;
  std::u16string text;
  int x, y;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of the struct's bytes.
void PrintTo(const Placement& value, std::ostream* out) { *out << value.name; }

class TextPlacement : public testing::TestWithParam<Placement> {};

TEST_P(TextPlacement, InkLandsInsideTheMeasuredExtent) {
  const Placement& p = GetParam();
  Canvas canvas(80, 40);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), p.text.c_str(), int(p.text.size()), &size));
  SetBkMode(canvas.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(canvas.dc(), p.x, p.y, p.text.c_str(), int(p.text.size())));
  // A glyph may reach a pixel beyond its width at either side, never above or below its line.
  const RECT extent{p.x - 1, p.y, p.x + size.cx + 1, p.y + size.cy};
  // Asks for more than four inked pixels per character, so "White" needs over 20. A stray dot does
  // not pass for text.
  EXPECT_GT(canvas.count_other(kWhite, extent).inside, 4 * int(p.text.size()));
  EXPECT_EQ(0, canvas.count_other(kWhite, extent).outside);
  int darkest = 255;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) darkest = std::min<int>(darkest, GetGValue(canvas.at(x, y)));
  EXPECT_LT(darkest, 64) << "smoothed, yet dark where the glyphs are solid";
}

// "AtTheEdge" starts at row 27, so its 13 rows end exactly at the canvas's height of 40.
INSTANTIATE_TEST_SUITE_P(Gdi, TextPlacement,
                         testing::Values(Placement{"Word", u"White", 3, 5}, Placement{"Descenders", u"gjpqy", 10, 20},
                                         Placement{"Symbols", u"[&%]", 0, 0}, Placement{"AtTheEdge", u"Wide", 55, 27}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, OpaqueBackgroundFillsTheExtentOnly) {
  Canvas canvas(40, 20);
  SetBkColor(canvas.dc(), kRed);
  ASSERT_TRUE(TextOutW(canvas.dc(), 4, 3, u"Ok", 2));
  const RECT extent{4, 3, 4 + width(u"Ok"), 3 + kLine};
  EXPECT_GT(canvas.count_other(kRed, extent).inside, 0) << "ink";
  EXPECT_EQ(0, canvas.count(kWhite, extent).inside);
  // Only the background is held to the extent. Ink outside is not counted, since a glyph may reach
  // a pixel beyond its width.
  EXPECT_EQ(0, canvas.count(kRed, extent).outside);
}

TEST(Font, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  constexpr int kRoom = 14;
  std::set<std::string> seen;
  // Runs from '!' to '~'. The space is left out because it has no ink, and is checked on its own
  // below.
  for (char16_t c = 0x21; c < 0x7F; ++c) {
    const std::string glyph = pattern(std::u16string(1, c), kRoom, kLine);
    EXPECT_TRUE(has_ink(glyph)) << char(c);
    // insert() reports false when an earlier character gave the same pattern, so pairs such as 'I'
    // and 'l' must differ in at least one pixel.
    EXPECT_TRUE(seen.insert(glyph).second) << char(c) << " looks like another character";
  }
  EXPECT_FALSE(has_ink(pattern(u" ", kRoom, kLine)));
  const std::string box = pattern(u"\u4e00", kRoom, kLine);
  EXPECT_TRUE(has_ink(box));
  EXPECT_EQ(box, pattern(u"\u4e01", kRoom, kLine)) << "characters the font lacks show one box";
  EXPECT_EQ(0u, seen.count(box));
  const std::string accented = pattern(u"\u00e9", kRoom, kLine);
  EXPECT_NE(box, accented);
  EXPECT_EQ(0u, seen.count(accented));
}

TEST(Font, DescendersGoBelowTheBaseLineAndStayInTheCell) {
  constexpr int kRoom = 10;
  // The last inked row of 'H' stands for the base line. The canvases are 20 rows high, more than
  // the cell's 13, so that a descender that leaves the cell is seen and not cut off by the canvas.
  const int base_line = inked_rows(pattern(u"H", kRoom, 20), kRoom).back();
  for (const char16_t* c : {u"g", u"j", u"p", u"q", u"y"}) {
    const std::vector<int> rows = inked_rows(pattern(c, kRoom, 20), kRoom);
    EXPECT_GT(rows.back(), base_line) << char(*c);
    EXPECT_LT(rows.back(), kLine) << char(*c);
  }
  for (const char16_t* c : {u"a", u"x", u"8"}) EXPECT_EQ(base_line, inked_rows(pattern(c, kRoom, 20), kRoom).back());
  for (const char16_t* c : {u"H", u"[", u"|", u"$"}) EXPECT_GE(inked_rows(pattern(c, kRoom, 20), kRoom).front(), 0);
}

TEST(ExtTextOut, FillsTheRectangleAndClipsTheTextToIt) {
  Canvas canvas(40, 20);
  SetBkColor(canvas.dc(), kRed);
  // The text starts at 0, 0, above and to the left of this rectangle, and its 13 rows run past the
  // bottom edge at 10. Unclipped ink would therefore show outside.
  const RECT rect{2, 2, 14, 10};
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &rect, u"WWWW", 4, nullptr));
  EXPECT_GT(canvas.count_other(kRed, rect).inside, 0) << "ink";
  EXPECT_EQ(0, canvas.count(kWhite, rect).inside);
  EXPECT_EQ(0, canvas.count_other(kWhite, rect).outside);
  const int widths[4] = {6, 6, 6, 6};
  // With an array of character spacings the call must report failure; the call above passes null
  // for it.
  EXPECT_FALSE(ExtTextOutW(canvas.dc(), 0, 0, 0, nullptr, u"WWWW", 4, widths));
}

// Expected widths are given as texts and measured when the case runs, so the table does not depend
// on the pixel widths of single letters.
struct Measure {
  const char* name;
  std::u16string text;
  UINT format;
  std::u16string room;     // the rectangle given is as wide as this text
  std::u16string widest;   // the widest line the text is laid out in
  int lines;
};

void PrintTo(const Measure& value, std::ostream* out) { *out << value.name; }

class DrawTextMeasure : public testing::TestWithParam<Measure> {};

TEST_P(DrawTextMeasure, GivesTheTextsExtent) {
  const Measure& m = GetParam();
  Canvas canvas(1, 1);
  // The rectangle starts with no height, so the bottom checked below must come from the call.
  RECT rect{10, 20, 10 + width(m.room), 20};
  // DT_CALCRECT only measures: it returns the height and moves the right and bottom edges. The
  // right edge may shrink to the widest line or grow, as for a word longer than the room.
  EXPECT_EQ(m.lines * kLine, DrawTextW(canvas.dc(), m.text.c_str(), -1, &rect, m.format | DT_CALCRECT));
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(20, rect.top);
  EXPECT_EQ(10 + width(m.widest), rect.right);
  EXPECT_EQ(20 + m.lines * kLine, rect.bottom);
  EXPECT_EQ(kWhite, canvas.at(0, 0));
}

// In "WordBreak" the room ends one 'c' short of the whole text, so "cc" moves to a second line.
// The widest line is then "ii WW", without the space at the break, and the height is 2 * 13 = 26.
INSTANTIATE_TEST_SUITE_P(
    Gdi, DrawTextMeasure,
    testing::Values(Measure{"OneLine", u"Hello", 0, u"Hello world", u"Hello", 1},
                    Measure{"LineBreaks", u"two\nlines", 0, u"Hello world", u"lines", 2},
                    Measure{"WindowsLineBreak", u"a\r\nbc", 0, u"Hello world", u"bc", 2},
                    Measure{"SingleLineKeepsBreaks", u"two\nlines", DT_SINGLELINE, u"Hello", u"two\nlines", 1},
                    Measure{"Mnemonic", u"&Help", 0, u"Hello world", u"Help", 1},
                    Measure{"NoPrefix", u"&Help", DT_NOPREFIX, u"Hello world", u"&Help", 1},
                    Measure{"DoubledAmpersand", u"a&&b", 0, u"Hello world", u"a&b", 1},
                    Measure{"WordBreak", u"ii WW cc", DT_WORDBREAK, u"ii WW c", u"ii WW", 2},
                    Measure{"WordBreakAtTheWidth", u"WWW iii", DT_WORDBREAK, u"WWW", u"WWW", 2},
                    Measure{"NarrowLettersShareALine", u"iii iii WWW", DT_WORDBREAK, u"WWW", u"WWW", 2},
                    Measure{"LongWordStaysWhole", u"abcdefgh ij", DT_WORDBREAK, u"abcd", u"abcdefgh", 2},
                    Measure{"Empty", u"", 0, u"Hello", u"", 1}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Across { left, centre, right };

struct Aligned {
  const char* name;
  UINT format;
  Across across;
  int top;  // of the line of "AB" in the rectangle 0, 0, 60, 33
};

void PrintTo(const Aligned& value, std::ostream* out) { *out << value.name; }

class DrawTextAlignment : public testing::TestWithParam<Aligned> {};

TEST_P(DrawTextAlignment, PlacesTheLineInTheRectangle) {
  Canvas canvas(70, 40);
  SetBkColor(canvas.dc(), kRed);
  RECT rect{0, 0, 60, 33};
  // The result is the line's height for every alignment, also where the line is moved down in the
  // rectangle.
  EXPECT_EQ(kLine, DrawTextW(canvas.dc(), u"AB", 2, &rect, GetParam().format));
  const int line = width(u"AB");
  const int left = GetParam().across == Across::left ? 0 : GetParam().across == Across::centre ? (60 - line) / 2 : 60 - line;
  const RECT text{left, GetParam().top, left + line, GetParam().top + kLine};
  // The default background mode is opaque, so the line shows as a solid block of red and ink whose
  // edges can be checked exactly.
  EXPECT_EQ(0, canvas.count(kWhite, text).inside) << "background or ink";
  EXPECT_EQ(0, canvas.count_other(kWhite, text).outside);
}

// The last case leaves out DT_SINGLELINE, without which DT_VCENTER has no effect, so the line
// stays at the top.
INSTANTIATE_TEST_SUITE_P(
    Gdi, DrawTextAlignment,
    testing::Values(Aligned{"TopLeft", DT_LEFT, Across::left, 0},
                    Aligned{"Centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE, Across::centre, 10},
                    Aligned{"BottomRight", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, Across::right, 20},
                    Aligned{"VerticalOnlyForSingleLines", DT_VCENTER, Across::left, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The mnemonic's line runs under the whole character, one row clear of the
// base line; nothing else changes.
TEST(DrawText, UnderlinesTheMnemonic) {
  constexpr int kRoom = 12;
  const std::string marked = pattern(u"&H", kRoom, kLine, true);
  const std::string plain = pattern(u"H", kRoom, kLine, true);
  // The last row of 'H' plus 2 leaves one empty row between: if the letter ends at row 9, the line
  // is at row 11.
  const int below_base_line = inked_rows(plain, kRoom).back() + 2;
  const int advance = width(u"H");
  // The underline is solid black over the character's full advance, not just its ink, and stops
  // there.
  EXPECT_EQ(std::string(advance, 'A') + std::string(kRoom - advance, '.'),
            marked.substr(below_base_line * kRoom, kRoom));
  EXPECT_EQ(marked.substr(0, below_base_line * kRoom), plain.substr(0, below_base_line * kRoom));
  EXPECT_EQ(marked.substr((below_base_line + 1) * kRoom), plain.substr((below_base_line + 1) * kRoom));
  // A doubled ampersand draws one plain '&' with no underline, the same as TextOut draws for a
  // single one.
  EXPECT_EQ(pattern(u"&", kRoom, kLine), pattern(u"&&", kRoom, kLine, true));
}

TEST(DrawText, ClipsToTheRectangleUnlessTold) {
  Canvas canvas(80, 20);
  // The rectangle is 10 rows high, less than a line, and too narrow for eight letters, so the text
  // would overflow to the right and below.
  RECT rect{5, 2, 20, 12};
  DrawTextW(canvas.dc(), u"MMMMMMMM", -1, &rect, 0);
  EXPECT_GT(canvas.count_other(kWhite, rect).inside, 0);
  EXPECT_EQ(0, canvas.count_other(kWhite, rect).outside);
  // Drawn over the same canvas: nothing was outside the rectangle before, so any ink found there
  // now comes from this call.
  DrawTextW(canvas.dc(), u"MMMMMMMM", -1, &rect, DT_NOCLIP);
  EXPECT_GT(canvas.count_other(kWhite, rect).outside, 0);
}

}  // namespace
