// Snapshots draw each control as its kind looks, in its state: read back
// from the PNG picture, pixel by pixel.
#include <algorithm>
#include <vector>

#include "layer_dialog.h"
#include "png_picture.h"
#include "temp_dir.h"

namespace {

using win32_dialogs::Dialog_Driver;

// Checks how controls are painted by reading single pixels of a snapshot. Each test runs the
// dialog with a function that puts controls into a state, writes a PNG file into the fixture's
// temporary folder and reads it back. The controls' rectangles come from the list of live windows
// and are used directly as picture coordinates at scale 1. The expected colours come from the
// system colours, through the short functions here, so the tests and the painting have to agree on
// which system colour each part uses.
COLORREF face() { return GetSysColor(COLOR_BTNFACE); }
// One grey serves for both the edges of controls and the text of disabled ones, so it is taken
// from COLOR_GRAYTEXT.
COLORREF shadow() { return GetSysColor(COLOR_GRAYTEXT); }
COLORREF dark() { return GetSysColor(COLOR_WINDOWTEXT); }
COLORREF light() { return GetSysColor(COLOR_WINDOW); }

// The right and bottom of the result lie just outside the control. An unknown id records a failure
// and gives an empty rectangle, and the test goes on.
RECT box_of(const Dialog_Driver& driver, int id) {
  const HWND control = GetDlgItem(driver.dialog(), id);
  for (const win32_test::WindowState& state : win32_test::live_windows()) {
    if (state.handle == control) return RECT{state.x, state.y, state.x + state.width, state.y + state.height};
  }
  ADD_FAILURE() << "no control " << id;
  return RECT{};
}

// The 13-pixel box of a check box or radio button, centred on its height.
RECT check_box_of(const Dialog_Driver& driver, int id) {
  const RECT b = box_of(driver, id);
  // An odd remainder goes below the box: with a height of 16, (16 - 13) / 2 is 1, which leaves one
  // row above and two below.
  const int top = b.top + (b.bottom - b.top - 13) / 2;
  return RECT{b.left, top, b.left + 13, top + 13};
}

class Snapshot : public Dialog_Layer {
 protected:
  Png_Picture picture(const Dialog_Driver& driver, int scale = 1) {
    // Each call overwrites the same file, so the picture is read into memory before the next
    // snapshot.
    const std::string path = (folder_.path() / "dialog.png").string();
    driver.snapshot(path, scale);
    return read_png(path);
  }
  // The darkest green level in the rectangle: text is grey, so one channel tells.
  static int darkest(const Png_Picture& p, const RECT& r) {
    // An empty rectangle gives 255, the same as a wholly white one.
    int level = 255;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) level = std::min<int>(level, GetGValue(p.at(x, y)));
    return level;
  }

  TempDir folder_;
};

TEST_F(Snapshot, RadioButtonsAreRoundWithADotAndCheckBoxesSquareWithATick) {
  run([&](Dialog_Driver& driver) {
    driver.click(IDC_RADIO_A);
    driver.click(IDC_CHECK);
    const Png_Picture p = picture(driver);
    const RECT a = check_box_of(driver, IDC_RADIO_A), b = check_box_of(driver, IDC_RADIO_B);
    const RECT check = check_box_of(driver, IDC_CHECK);
    EXPECT_EQ(face(), p.at(a.left, a.top)) << "no corner";
    // The box has 13 pixels a side, so an offset of 6 is its middle row or column.
    EXPECT_EQ(shadow(), p.at(a.left, a.top + 6)) << "the rim";
    EXPECT_EQ(dark(), p.at(a.left + 6, a.top + 6)) << "the dot of the chosen one";
    EXPECT_EQ(light(), p.at(b.left + 6, b.top + 6)) << "no dot";
    EXPECT_EQ(shadow(), p.at(check.left, check.top)) << "a square corner";
    // Two pixels are left out on each side so that the frame does not count as part of the tick.
    EXPECT_EQ(0, darkest(p, {check.left + 2, check.top + 2, check.right - 2, check.bottom - 2})) << "the tick";
    driver.click(IDC_CHECK);
    EXPECT_EQ(255, darkest(picture(driver), {check.left + 2, check.top + 2, check.right - 2, check.bottom - 2}));
  });
}

TEST_F(Snapshot, AListHasADropDownArrow) {
  run([&](Dialog_Driver& driver) {
    const Png_Picture p = picture(driver);
    const RECT list = box_of(driver, IDC_LIST);
    // Inside the arrow button, within its edges.
    std::vector<int> widths;
    for (LONG y = list.top + 4; y < list.top + 16; ++y) {
      int width = 0;
      // Adds 1 for each dark pixel, so the width is the amount of ink in the row.
      for (LONG x = list.right - 14; x < list.right - 4; ++x) width += p.at(x, y) == dark();
      if (width > 0) widths.push_back(width);
    }
    // Rows without ink were skipped, so these are the arrow's rows from the top down: it narrows
    // by a pixel on each side and points downwards.
    EXPECT_EQ((std::vector<int>{7, 5, 3, 1}), widths);
  });
}

TEST_F(Snapshot, TheArrowOfADisabledListIsGrey) {
  run([&](Dialog_Driver& driver) {
    EnableWindow(GetDlgItem(driver.dialog(), IDC_LIST), FALSE);
    const Png_Picture p = picture(driver);
    const RECT list = box_of(driver, IDC_LIST);
    std::vector<int> widths;
    int black = 0;
    // The same area as for the enabled list, but counting grey pixels for the shape and dark ones
    // to show that none are left.
    for (LONG y = list.top + 4; y < list.top + 16; ++y) {
      int width = 0;
      for (LONG x = list.right - 14; x < list.right - 4; ++x) {
        width += p.at(x, y) == shadow();
        black += p.at(x, y) == dark();
      }
      if (width > 0) widths.push_back(width);
    }
    EXPECT_EQ((std::vector<int>{7, 5, 3, 1}), widths);
    EXPECT_EQ(0, black);
  });
}

// Text without descenders: its ink runs from the capitals' tops to the base
// line, and sits as far from the box's top as from its bottom, or half a
// pixel lower where the rows do not divide evenly.
TEST_F(Snapshot, ListAndEditTextsSitInTheMiddleOfTheirBoxes) {
  run([&](Dialog_Driver& driver) {
    SetWindowTextW(GetDlgItem(driver.dialog(), IDC_EDIT), u"80");
    SendMessageW(GetDlgItem(driver.dialog(), IDC_LIST), CB_SETCURSEL, 2, 0);  // "Bravo"
    const Png_Picture p = picture(driver);
    const RECT edit = box_of(driver, IDC_EDIT), list = box_of(driver, IDC_LIST);
    // The list's box leaves out the 16 pixels at the right that hold the arrow button, and takes
    // only the first 20 rows as the closed field.
    for (const auto& [name, box] : {std::pair<const char*, RECT>{"edit", edit},
                                    {"list", RECT{list.left, list.top, list.right - 16, list.top + 20}}}) {
      LONG first = -1, last = -1;
      for (LONG y = box.top + 2; y < box.bottom - 2; ++y) {
        // A row whose darkest pixel is lighter than 128 counts as having no ink. The margin of two
        // pixels keeps the box's own edges out.
        if (darkest(p, {box.left + 2, y, box.right - 2, y + 1}) > 128) continue;
        if (first < 0) first = y;
        last = y;
      }
      ASSERT_GE(first, 0) << name;
      // Twice the middles, so that half pixels count.
      const LONG below = (first + last) - (box.top + box.bottom - 1);
      // For a box of rows 10 to 29 the sum is 39. Ink in rows 15 to 24 also gives 39, so 0 means
      // centred, and ink in rows 15 to 25 gives 40, so 1 means half a pixel low.
      EXPECT_TRUE(below == 0 || below == 1) << name << ": ink " << first << "-" << last << " in " << box.top << "-"
                                            << box.bottom - 1;
    }
  });
}

TEST_F(Snapshot, ASliderHasATickAtEachStopAndItsThumbAtThePosition) {
  run([&](Dialog_Driver& driver) {
    const HWND slider = GetDlgItem(driver.dialog(), IDC_SLIDER);
    // The messages replace the range that OnInitDialog set. The low word is the minimum and the
    // high word the maximum, so the range is 0 to 8.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 8));
    SendMessageW(slider, TBM_SETTICFREQ, 2, 0);
    SendMessageW(slider, TBM_SETPOS, TRUE, 6);
    const Png_Picture p = picture(driver);
    const RECT b = box_of(driver, IDC_SLIDER);
    std::vector<LONG> ticks;
    for (LONG x = b.left; x < b.right; ++x) {
      // A single row below the channel is scanned, where only the ticks are dark, so each tick
      // adds one column.
      if (p.at(x, b.top + 21) == dark()) ticks.push_back(x);
    }
    ASSERT_EQ(5u, ticks.size()) << "0, 2, 4, 6 and 8";
    // Neighbouring gaps may differ by one pixel, since the stops are rounded to whole pixels.
    for (std::size_t i = 1; i + 1 < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], ticks[i + 1] - ticks[i], 1);
    // The thumb covers the channel above the tick of 6.
    EXPECT_EQ(face(), p.at(ticks[3], b.top + 7));
    EXPECT_EQ(dark(), p.at(ticks[1], b.top + 7)) << "the channel, where no thumb is";
  });
}

TEST_F(Snapshot, EditsAreSunkenAndTheDefaultButtonHasAHeavierFrame) {
  run([&](Dialog_Driver& driver) {
    const Png_Picture p = picture(driver);
    const RECT edit = box_of(driver, IDC_EDIT);
    // The dark edges at the top left and the light one at the bottom right make the box look
    // sunken. A raised button has them the other way round.
    EXPECT_EQ(shadow(), p.at(edit.left, edit.top));
    EXPECT_EQ(dark(), p.at(edit.left + 1, edit.top + 1));
    EXPECT_EQ(light(), p.at(edit.right - 1, edit.bottom - 1));
    const RECT ok = box_of(driver, IDOK), push = box_of(driver, IDC_PUSH);
    // The default button's extra dark frame takes the outermost pixel, which moves its light
    // raised edge one pixel inwards.
    EXPECT_EQ(dark(), p.at(ok.left, ok.top));
    EXPECT_EQ(light(), p.at(ok.left + 1, ok.top + 1));
    EXPECT_EQ(light(), p.at(push.left, push.top)) << "an ordinary button is raised";
    EXPECT_EQ(dark(), p.at(push.right - 1, push.bottom - 1));
  });
}

TEST_F(Snapshot, TheTextOfADisabledControlIsGrey) {
  run([&](Dialog_Driver& driver) {
    const HWND radio = GetDlgItem(driver.dialog(), IDC_RADIO_B);
    // Taken once and used for both pictures, so the same area is measured before and after
    // disabling.
    const RECT text = win32_dialogs::control_text(radio).area;
    EXPECT_LT(darkest(picture(driver), text), GetGValue(shadow()));
    EnableWindow(radio, FALSE);
    const int disabled = darkest(picture(driver), text);
    // A lower level is darker, so the disabled text must be no darker than the grey but still
    // darker than the button face.
    EXPECT_GE(disabled, GetGValue(shadow()));
    EXPECT_LT(disabled, GetGValue(face())) << "yet drawn";
  });
}

TEST_F(Snapshot, TheFocusedControlHasADottedFrameAroundItsText) {
  run([&](Dialog_Driver& driver) {
    // The focus moves between two buttons and nothing else is changed, so the pixels that differ
    // are the frame that one lost and the other gained.
    SetFocus(GetDlgItem(driver.dialog(), IDC_PUSH));
    const Png_Picture on_push = picture(driver);
    SetFocus(GetDlgItem(driver.dialog(), IDCANCEL));
    const Png_Picture on_cancel = picture(driver);
    const RECT push = box_of(driver, IDC_PUSH), cancel = box_of(driver, IDCANCEL);
    int in_push = 0, in_cancel = 0, elsewhere = 0;
    for (png_uint_32 y = 0; y < on_push.height; ++y) {
      for (png_uint_32 x = 0; x < on_push.width; ++x) {
        if (on_push.at(x, y) == on_cancel.at(x, y)) continue;
        const POINT at{LONG(x), LONG(y)};
        auto inside = [&](const RECT& r) { return at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom; };
        // The conditional yields one of the three counters itself, so the increment changes that
        // counter.
        ++(inside(push) ? in_push : inside(cancel) ? in_cancel : elsewhere);
      }
    }
    // The two lower bounds show that a frame was drawn at all. Without them, two identical
    // pictures would pass the check that nothing differs elsewhere.
    EXPECT_GT(in_push, 20);
    EXPECT_GT(in_cancel, 20);
    EXPECT_EQ(0, elsewhere);
  });
}

TEST_F(Snapshot, AtAScaleEachPixelIsDrawnThatManyTimesAcrossAndDown) {
  run([&](Dialog_Driver& driver) {
    const Png_Picture plain = picture(driver);
    const Png_Picture doubled = picture(driver, 2);
    // The sizes must match before the loop, which finds the plain picture's coordinates by halving
    // those of the doubled one.
    ASSERT_EQ(2 * plain.width, doubled.width);
    ASSERT_EQ(2 * plain.height, doubled.height);
    int differing = 0;
    // Halving rounds down, so the doubled pixels (4, 2), (5, 2), (4, 3) and (5, 3) are all
    // compared with the plain pixel (2, 1).
    for (png_uint_32 y = 0; y < doubled.height; ++y)
      for (png_uint_32 x = 0; x < doubled.width; ++x) differing += doubled.at(x, y) != plain.at(x / 2, y / 2);
    EXPECT_EQ(0, differing);
  });
}

}  // namespace
