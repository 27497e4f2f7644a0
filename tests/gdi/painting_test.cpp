/*
 * Fills rectangles, draws frames and focus rectangles and writes text into small bitmaps in
 * memory, then reads the pixels back and compares them with worked-out results. The area and frame
 * tests take a case from a table, draw into a fresh white Canvas and count the red pixels inside
 * and outside a rectangle; the outside count catches paint that spills over. The palette tests
 * check which colour a reference to a palette ends up as. The last tests turn to ownership: what
 * selecting and deleting answer while a brush or bitmap is in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Lets a unique_ptr own a brush, so it is deleted even when an ASSERT leaves the test early. The
// tests pass these brushes to FillRect and FrameRect without selecting them, so no selection
// stands in the way of the deletion.
struct BrushDeleter {
  void operator()(BrushRecord* brush) const { DeleteObject(brush); }
};
using Brush = std::unique_ptr<BrushRecord, BrushDeleter>;
Brush solid(COLORREF color) { return Brush(CreateSolidBrush(color)); }

// Right and bottom edges are exclusive: {2, 1, 5, 4} covers columns 2 to 4 and rows 1 to 3, nine
// pixels. Where nothing should land, painted is all zeros and its area 0.
struct AreaCase {
  const char* name;
  RECT rect;
  RECT painted;  // what lands on the 10 x 8 bitmap
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name instead
// of dumping the bytes of the struct.
void PrintTo(const AreaCase& value, std::ostream* out) { *out << value.name; }

class FillRectCases : public testing::TestWithParam<AreaCase> {};

TEST_P(FillRectCases, PaintsExactlyTheRectangleOnTheBitmap) {
  Canvas canvas(10, 8);
  const Brush red = solid(kRed);
  ASSERT_TRUE(FillRect(canvas.dc(), &GetParam().rect, red.get()));
  const RECT& painted = GetParam().painted;
  const long area = long(painted.right - painted.left) * (painted.bottom - painted.top);
  EXPECT_EQ(area, canvas.count(kRed, painted).inside);
  EXPECT_EQ(0, canvas.count(kRed, painted).outside);
}

// FarAway ends left of the bitmap, and its height, INT32_MAX - INT32_MIN, does not fit in 32 bits,
// so a fill that computed the height before clipping would overflow.
INSTANTIATE_TEST_SUITE_P(
    Gdi, FillRectCases,
    testing::Values(AreaCase{"Inside", {2, 1, 5, 4}, {2, 1, 5, 4}},
                    AreaCase{"OverTheEdges", {-3, -2, 20, 3}, {0, 0, 10, 3}},
                    AreaCase{"Empty", {4, 4, 4, 9}, {0, 0, 0, 0}},
                    AreaCase{"Inverted", {6, 6, 2, 2}, {0, 0, 0, 0}},
                    AreaCase{"FarAway", {INT32_MIN, INT32_MIN, -1, INT32_MAX}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// With both sides at least two pixels long the count is 2 * (width + height) - 4, since the
// corners belong to two sides: Square is 5 by 5 and gives 16. A rectangle one pixel thick is
// painted whole.
struct FrameCase {
  const char* name;
  RECT rect;
  int pixels;
};

void PrintTo(const FrameCase& value, std::ostream* out) { *out << value.name; }

class FrameRectCases : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameRectCases, PaintsOnePixelAlongTheInsideOfTheRectangle) {
  Canvas canvas(12, 12);
  const Brush red = solid(kRed);
  const RECT& rect = GetParam().rect;
  ASSERT_TRUE(FrameRect(canvas.dc(), &rect, red.get()));
  EXPECT_EQ(GetParam().pixels, canvas.count(kRed, rect).inside);
  EXPECT_EQ(0, canvas.count(kRed, rect).outside);
  // A side of two pixels or fewer leaves no interior to look at. The guard also keeps the corner
  // checks away from Empty, which has no painted corner.
  if (rect.right - rect.left > 2 && rect.bottom - rect.top > 2) {
    const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    EXPECT_EQ(0, canvas.count(kRed, inner).inside);
    EXPECT_EQ(kRed, canvas.at(rect.left, rect.top));
    EXPECT_EQ(kRed, canvas.at(rect.right - 1, rect.bottom - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Gdi, FrameRectCases,
                         testing::Values(FrameCase{"Square", {2, 2, 7, 7}, 16}, FrameCase{"Wide", {1, 3, 9, 6}, 18},
                                         FrameCase{"OnePixel", {4, 4, 5, 5}, 1},
                                         FrameCase{"OneRow", {2, 5, 8, 6}, 6},
                                         FrameCase{"TwoColumns", {3, 1, 5, 6}, 10},
                                         FrameCase{"Empty", {3, 3, 3, 8}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FocusRect, InvertsEveryOtherFramePixelAndIsGoneWhenDrawnAgain) {
  Canvas canvas(12, 10);
  const RECT rect{1, 2, 9, 7};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &rect));
  int dots = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool on_frame = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom &&
                            (x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1);
      const COLORREF expected = on_frame && (x + y) % 2 == 0 ? kBlack : kWhite;
      EXPECT_EQ(expected, canvas.at(x, y)) << x << "," << y;
      dots += canvas.at(x, y) == kBlack;
    }
  }
  // The frame is 8 by 5, so it has 22 pixels, and x + y alternates between odd and even on the way
  // round, which leaves 11 dots. The corner (1, 2) has an odd sum and stays white.
  EXPECT_EQ(11, dots);
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &rect));
  EXPECT_EQ(0, canvas.count(kBlack, RECT{0, 0, 12, 10}).inside);
}

TEST(FocusRect, InvertsWhatLiesBelow) {
  Canvas canvas(6, 6);
  const Brush red = solid(kRed);
  const RECT all{0, 0, 6, 6};
  FillRect(canvas.dc(), &all, red.get());
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &all));
  EXPECT_EQ(RGB(0, 255, 255), canvas.at(0, 0));
  EXPECT_EQ(kRed, canvas.at(1, 0));
}

// A colour as a device context draws it, by the screen it was made for and the
// palette selected into it.
struct ColorCase {
  const char* name;
  bool palette_screen;
  bool own_palette;  // else the default palette
  COLORREF color;
  COLORREF drawn;
};

void PrintTo(const ColorCase& value, std::ostream* out) { *out << value.name; }

class PaletteColors : public testing::TestWithParam<ColorCase> {};

TEST_P(PaletteColors, ResolveThroughTheSelectedPalette) {
  const ColorCase& c = GetParam();
  Canvas canvas(4, 4, c.palette_screen);
  HPALETTE own = make_palette({{0, 0, 0, 0}, {100, 100, 100, 0}, {200, 150, 50, PC_NOCOLLAPSE}});
  ASSERT_NE(nullptr, own);
  // previous stays null when the default palette is under test, and nothing is selected back
  // below. Otherwise own has to be selected out first, because DeleteObject refuses a palette that
  // is still selected.
  HPALETTE previous = c.own_palette ? SelectPalette(canvas.dc(), own, FALSE) : nullptr;
  RealizePalette(canvas.dc());
  const Brush brush = solid(c.color);
  const RECT rect{0, 0, 2, 2};
  FillRect(canvas.dc(), &rect, brush.get());
  EXPECT_EQ(c.drawn, canvas.at(1, 1));
  if (previous) SelectPalette(canvas.dc(), previous, FALSE);
  EXPECT_TRUE(DeleteObject(own));
}

// PALETTERGB(90, 110, 100) is 10 off entry 1 in red and in green and much further from the other
// two entries, so entry 1 wins. The palette has three entries, which puts index 4 beyond its end.
INSTANTIATE_TEST_SUITE_P(
    Gdi, PaletteColors,
    testing::Values(
        ColorCase{"PlainColourAsGiven", true, true, RGB(90, 110, 100), RGB(90, 110, 100)},
        ColorCase{"NearestEntryOnAPaletteScreen", true, true, PALETTERGB(90, 110, 100), RGB(100, 100, 100)},
        ColorCase{"NearestStaticColourOfTheDefaultPalette", true, false, PALETTERGB(250, 20, 10), RGB(255, 0, 0)},
        ColorCase{"ExactWithoutAScreenPalette", false, true, PALETTERGB(90, 110, 100), RGB(90, 110, 100)},
        ColorCase{"IndexOnAPaletteScreen", true, true, PALETTEINDEX(2), RGB(200, 150, 50)},
        ColorCase{"IndexWithoutAScreenPalette", false, true, PALETTEINDEX(1), RGB(100, 100, 100)},
        ColorCase{"IndexBeyondThePaletteTakesEntryZero", false, true, PALETTEINDEX(4), RGB(0, 0, 0)},
        ColorCase{"DefaultPaletteIndex", false, false, PALETTEINDEX(19), RGB(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteColors, TextAndBackgroundResolveToo) {
  Canvas canvas(20, 13, true);
  SetTextColor(canvas.dc(), PALETTERGB(10, 10, 120));
  SetBkColor(canvas.dc(), PALETTERGB(252, 254, 254));
  ASSERT_TRUE(TextOutW(canvas.dc(), 0, 0, u"IO", 2));
  const RECT all{0, 0, 20, 13};
  const int ink = canvas.count(RGB(0, 0, 128), all).inside;
  EXPECT_GT(ink, 0);
  // Text and background must add up to all 260 pixels; a blended shade at the edge of a letter
  // would be in neither count.
  EXPECT_EQ(20 * 13, ink + canvas.count(RGB(255, 255, 255), all).inside) << "no smoothing between palette colours";
}

TEST(Brushes, AreDeletedOnlyWhenNotSelected) {
  Canvas canvas(2, 2);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ previous = SelectObject(canvas.dc(), brush);
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), previous);
  // The handle is refused while selected, accepted once the previous brush is back, and refused
  // again when it no longer exists.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(brush, SelectObject(canvas.dc(), previous));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  const RECT rect{0, 0, 1, 1};
  FillRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(kBlack, canvas.at(0, 0)) << "a stock brush outlives its deletion";
}

TEST(Bitmaps, GoIntoOneDeviceContextAtATime) {
  Canvas canvas(3, 2);
  HDC other = CreateCompatibleDC(canvas.dc());
  // The canvas keeps its bitmap selected for its whole life, so the second device context gets
  // null and the deletion fails.
  EXPECT_EQ(nullptr, SelectObject(other, canvas.bitmap()));
  EXPECT_FALSE(DeleteObject(canvas.bitmap()));
  BITMAP info{};
  ASSERT_EQ(int(sizeof info), GetObjectW(canvas.bitmap(), sizeof info, &info));
  EXPECT_EQ(3, info.bmWidth);
  EXPECT_EQ(2, info.bmHeight);
  EXPECT_EQ(32, info.bmBitsPixel);
  EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc(), 3, 0));
  EXPECT_EQ(nullptr, CreateCompatibleBitmap(other, 0, 5));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_FALSE(DeleteDC(other));
}

}  // namespace
