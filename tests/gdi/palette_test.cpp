/*
 * Checks the numbers and handles behind palette drawing: what a device context reports about its
 * screen, which entries a palette gives back, and when objects may be selected or deleted. A
 * device context takes over the screen's palette setting when it is made, so a test sets it,
 * creates the context and then puts the setting back to false for the tests that follow. The class
 * library tests compare object addresses to tell an object that owns its handle from a temporary
 * one that FromHandle supplies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "win32/afx_gdi.h"
#include "win32/styles.h"
#include "win32/windows.h"

namespace {

struct Screen {
  const char* name;
  bool palette;
  int bits, raster_caps, palette_size;
  UINT system_entries;
};

void PrintTo(const Screen& value, std::ostream* out) { *out << value.name; }

class Screens : public testing::TestWithParam<Screen> {};

TEST_P(Screens, ReportTheirPalette) {
  const Screen& s = GetParam();
  win32_test::set_screen_palette(s.palette);
  HDC screen = CreateCompatibleDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  win32_test::set_screen_palette(!s.palette);  // a made device context keeps its screen
  for (HDC dc : {screen, memory}) {
    EXPECT_EQ(s.bits, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_EQ(s.raster_caps, GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(s.palette_size, GetDeviceCaps(dc, SIZEPALETTE));
    // With a null buffer the call just returns the number of entries, which is 0 on a screen
    // without a palette.
    EXPECT_EQ(s.system_entries, GetSystemPaletteEntries(dc, 0, 256, nullptr));
  }
  // The filler value shows whether the buffer was written: on a true colour screen entry 0 must
  // still have its red of 1.
  std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{1, 2, 3, 4});
  EXPECT_EQ(s.system_entries, GetSystemPaletteEntries(memory, 0, 256, entries.data()));
  if (s.palette) {
    auto rgb = [&](int i) { return RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue); };
    EXPECT_EQ(RGB(0, 0, 0), rgb(0));
    EXPECT_EQ(RGB(128, 0, 0), rgb(1));
    EXPECT_EQ(RGB(192, 192, 192), rgb(7));
    EXPECT_EQ(RGB(255, 251, 240), rgb(246));
    EXPECT_EQ(RGB(255, 255, 255), rgb(255));
    EXPECT_EQ(RGB(0, 0, 0), rgb(128));
    // Entries 246 to 255 are all that remain, so 10 of the 30 requested are copied. They go to the
    // front of the buffer, which puts entry 255 at index 9.
    EXPECT_EQ(10u, GetSystemPaletteEntries(memory, 246, 30, entries.data()));
    EXPECT_EQ(RGB(255, 255, 255), rgb(9));
  } else {
    EXPECT_EQ(1, entries[0].peRed);
  }
  DeleteDC(memory);
  DeleteDC(screen);
  win32_test::set_screen_palette(false);
}

INSTANTIATE_TEST_SUITE_P(Gdi, Screens,
                         testing::Values(Screen{"With256Colours", true, 8, RC_PALETTE, 256, 256},
                                         Screen{"TrueColour", false, 32, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemColors, AreTheClassicScheme) {
  EXPECT_EQ(RGB(255, 255, 255), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(RGB(0, 0, 0), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(RGB(128, 128, 128), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
  // An unknown index gives 0, the same value as black, so the result alone does not reveal the
  // error.
  EXPECT_EQ(0u, GetSysColor(999));
}

TEST(Palettes, KeepTheirEntries) {
  HPALETTE palette = make_palette({{1, 2, 3, 0}, {4, 5, 6, PC_NOCOLLAPSE}, {7, 8, 9, 0}});
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(3u, GetPaletteEntries(palette, 0, 0, nullptr));
  PALETTEENTRY entries[4] = {};
  // Two entries are left from index 1 on, so two of the four requested arrive, starting at
  // entries[0]. A start at 3, the palette's size, yields none.
  EXPECT_EQ(2u, GetPaletteEntries(palette, 1, 4, entries));
  EXPECT_EQ(4, entries[0].peRed);
  EXPECT_EQ(PC_NOCOLLAPSE, entries[0].peFlags);
  EXPECT_EQ(9, entries[1].peBlue);
  EXPECT_EQ(0u, GetPaletteEntries(palette, 3, 1, entries));
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(0u, GetPaletteEntries(palette, 0, 0, nullptr));
}

TEST(Palettes, AreRefusedWithoutVersionOrEntries) {
  LOGPALETTE wrong_version{0x200, 1, {{0, 0, 0, 0}}};
  LOGPALETTE no_entries{0x300, 0, {{0, 0, 0, 0}}};
  EXPECT_EQ(nullptr, CreatePalette(&wrong_version));
  EXPECT_EQ(nullptr, CreatePalette(&no_entries));
  EXPECT_EQ(nullptr, CreatePalette(nullptr));
}

TEST(Palettes, SelectedOnesStayUntilSelectedOut) {
  Canvas canvas(2, 2, true);
  HPALETTE palette = make_palette({{10, 20, 30, 0}});
  HPALETTE previous = SelectPalette(canvas.dc(), palette, FALSE);
  EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), previous);
  EXPECT_EQ(1u, RealizePalette(canvas.dc()));
  EXPECT_FALSE(DeleteObject(palette));
  EXPECT_EQ(palette, SelectPalette(canvas.dc(), previous, FALSE));
  // RealizePalette returns the size of the selected palette here: 1 for the one made above, 20 for
  // the default palette.
  EXPECT_EQ(20u, RealizePalette(canvas.dc()));
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(nullptr, SelectPalette(canvas.dc(), palette, FALSE));
}

TEST(ClassLibrary, DeviceContextObjects) {
  EXPECT_EQ(nullptr, CDC::FromHandle(nullptr));
  HDC handle = nullptr;
  {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    // The handle is kept outside the block so that it can be queried after the destructor of
    // memory has run; a deleted device context answers 0.
    handle = memory.GetSafeHdc();
    EXPECT_EQ(&memory, CDC::FromHandle(handle));
  }
  EXPECT_EQ(0, GetDeviceCaps(handle, BITSPIXEL)) << "the object deletes its device context";

  HDC plain = CreateCompatibleDC(nullptr);
  CDC* temporary = CDC::FromHandle(plain);
  ASSERT_NE(nullptr, temporary);
  EXPECT_EQ(plain, temporary->m_hDC);
  EXPECT_EQ(temporary, CDC::FromHandle(plain));
  EXPECT_TRUE(DeleteDC(plain)) << "a temporary object does not own its device context";
}

TEST(ClassLibrary, PaletteSelectionGivesThePreviousPalette) {
  win32_test::set_screen_palette(true);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  win32_test::set_screen_palette(false);
  // LOGPALETTE already has room for one entry, so one more makes two. The vector starts zeroed,
  // which makes both entries black.
  std::vector<unsigned char> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* record = reinterpret_cast<LOGPALETTE*>(buffer.data());
  record->palVersion = 0x300;
  record->palNumEntries = 2;
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(record));
  EXPECT_EQ(2, palette.GetEntryCount());

  CPalette* previous = dc.SelectPalette(&palette, FALSE);
  ASSERT_NE(nullptr, previous);
  EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), previous->m_hObject);
  EXPECT_EQ(2u, dc.RealizePalette());
  // Getting &palette back shows that the object itself is remembered, not a temporary for its
  // handle. It also frees the palette before the end of the test, where it is destroyed ahead of
  // dc, declared earlier.
  EXPECT_EQ(&palette, dc.SelectPalette(previous, FALSE));
}

TEST(ClassLibrary, BrushesFillAndFrame) {
  Canvas canvas(8, 8);
  CDC* dc = CDC::FromHandle(canvas.dc());
  CBrush green(RGB(0, 255, 0));
  CRect rect(1, 1, 7, 7);
  dc->FillRect(rect, &green);
  CBrush black;
  ASSERT_TRUE(black.CreateStockObject(BLACK_BRUSH));
  // The frame has to come after the fill, as it paints over the outermost ring of the same
  // rectangle: (1, 1) turns black while (2, 2) stays green.
  dc->FrameRect(rect, &black);
  EXPECT_EQ(kBlack, canvas.at(1, 1));
  EXPECT_EQ(RGB(0, 255, 0), canvas.at(2, 2));
  EXPECT_EQ(kWhite, canvas.at(0, 0));
  EXPECT_EQ(&green, CBrush::FromHandle(green));

  // The arguments are position and size, not edges, so the square covers columns and rows 3 and 4.
  dc->FillSolidRect(3, 3, 2, 2, RGB(0, 0, 255));
  EXPECT_EQ(RGB(0, 0, 255), canvas.at(4, 4));
  EXPECT_EQ(RGB(0, 0, 255), SetBkColor(canvas.dc(), kWhite)) << "the background colour stays as filled";
}

TEST(WindowDeviceContexts, BelongToTheirWindowUntilReleased) {
  EXPECT_EQ(nullptr, GetDC(nullptr));
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  HDC dc = GetDC(window);
  ASSERT_NE(nullptr, dc);
  CDC* object = CDC::FromHandle(dc);
  EXPECT_EQ(0, object->GetDeviceCaps(RASTERCAPS));
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(object));
  // A window's device context goes back through ReleaseDC with the window it came from. DeleteDC
  // and a release for another window fail and leave it valid, so the proper release still returns
  // 1, and a repeated one 0.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(0, ReleaseDC(nullptr, dc));
  EXPECT_EQ(1, ReleaseDC(window, dc));
  EXPECT_EQ(0, ReleaseDC(window, dc));
  DestroyWindow(window);
}

}  // namespace
