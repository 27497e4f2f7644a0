// The headless window, dialog and progress-bar services.
#include <gtest/gtest.h>

#include <cstring>

#include <vector>

#include "resource_ids.h"
#include "staged_plugin.h"
#include "wide.h"
#include "win32/modules.h"
#include "win32/progress_bar.h"
#include "win32/resources.h"
#include "win32/styles.h"
#include "win32/test_hooks.h"

namespace {

struct Message {
  HWND window;
  UINT message;
  LPARAM lparam;
  // Taken at the moment the message arrives, which is how a test can tell that the controls
  // existed before WM_INITDIALOG.
  bool controls_present;
};
// A dialog procedure has no fixture to write to, so the messages are collected in a global that
// SetUp empties for each test.
std::vector<Message> g_messages;

INT_PTR recording_proc(HWND window, UINT message, WPARAM, LPARAM lparam) {
  g_messages.push_back({window, message, lparam, GetDlgItem(window, IDC_SPOOL_LOWER_TEXT) != nullptr});
  // Only WM_INITDIALOG is answered as handled; a zero for the others leaves them to the default
  // processing.
  return message == WM_INITDIALOG;
}

win32_test::WindowState state_of(HWND window) {
  for (const auto& state : win32_test::live_windows()) {
    if (state.handle == window) return state;
  }
  ADD_FAILURE() << "not a live window";
  return {};
}

class Windows : public testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    // The dialogs come from the staged English resource library, so the tests work on its real
    // templates and not on copies made up here.
    const auto library = StagedPlugin::stage() / "plotters" / "en" / StagedPlugin::resource_name();
    module_ = LoadLibraryW(wide(library).c_str());
    ASSERT_NE(nullptr, module_);
  }
  void TearDown() override {
    // Only windows without a parent are destroyed by hand. Owned dialogs and child bars have to go
    // with them, so anything that remains afterwards is a failure of that rule.
    for (const auto& state : win32_test::live_windows()) {
      if (!state.parent) DestroyWindow(state.handle);
    }
    EXPECT_TRUE(win32_test::live_windows().empty()) << "destroying a window leaves a dependent";
    // Comes after the windows are gone, since they were created from this module.
    FreeLibrary(module_);
  }

  HWND dialog(HWND owner = nullptr, LPARAM init = 0) {
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_SPOOL_PRINTER), owner, recording_proc, init);
  }
  HWND bar(HWND parent, int id = 0) {
    // The class name is written in mixed case on purpose to be matched, as window class names
    // ignore case. For a child window the menu argument carries the control's id.
    return CreateWindowExW(0, u"MSCTLS_Progress32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25, 300, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), module_, nullptr);
  }

  HMODULE module_ = nullptr;
};

// The windows are listed in order of creation: the dialog first, then its four controls in
// template order. The value 42 shows that the creation parameter arrives unchanged as lparam of
// WM_INITDIALOG.
TEST_F(Windows, ADialogIsBuiltFromItsTemplateBeforeItsProcedureIsInitialised) {
  HWND window = dialog(nullptr, 42);
  ASSERT_NE(nullptr, window);

  const auto states = win32_test::live_windows();
  ASSERT_EQ(5u, states.size());
  EXPECT_EQ(u"Print Spool Status", states[0].text);
  EXPECT_EQ(IDD_SPOOL_PRINTER, states[0].template_id);
  EXPECT_EQ(module_, states[0].module);
  EXPECT_EQ(0x90C002C0u, states[0].style);
  const int ids[] = {IDC_SPOOL_UPPER_TEXT, IDC_STATIC, IDC_STATIC, IDC_SPOOL_LOWER_TEXT};
  for (std::size_t i = 1; i < states.size(); ++i) {
    EXPECT_EQ(window, states[i].parent);
    EXPECT_EQ(u"STATIC", states[i].class_name);
    EXPECT_EQ(ids[i - 1], states[i].id);
  }
  // Text 1041: 10, 6, 60 x 8 dialog units.
  EXPECT_EQ(u"Number of Copies", states[1].text);
  // Horizontally a dialog unit is 6/4 pixel, so 10 becomes 15 and 60 becomes 90. Vertically it is
  // 13/8: 8 becomes 13, and 6 becomes 9.75, which is cut to 9.
  EXPECT_EQ((std::vector<int>{15, 9, 90, 13}),
            (std::vector<int>{states[1].x, states[1].y, states[1].width, states[1].height}));

  ASSERT_EQ(1u, g_messages.size());
  EXPECT_EQ(WM_INITDIALOG, g_messages[0].message);
  EXPECT_EQ(window, g_messages[0].window);
  EXPECT_EQ(42, g_messages[0].lparam);
  EXPECT_TRUE(g_messages[0].controls_present);
  EXPECT_EQ(GetDlgItem(window, IDC_SPOOL_LOWER_TEXT), states[4].handle);
}

// EndDialog does not destroy a dialog made with CreateDialogParamW: the handle stays valid, and
// the window is only hidden and marked as ended. Whoever created it still has to call
// DestroyWindow.
TEST_F(Windows, EndingHidesADialogAndHandsActivationToItsOwner) {
  EXPECT_EQ(nullptr, GetActiveWindow());
  HWND owner = dialog();
  EXPECT_EQ(owner, GetActiveWindow());
  HWND owned = dialog(owner);
  EXPECT_EQ(owned, GetActiveWindow());
  EXPECT_EQ(owner, state_of(owned).parent);

  EXPECT_TRUE(EndDialog(owned, 0));
  EXPECT_TRUE(IsWindow(owned));
  EXPECT_TRUE(state_of(owned).ended);
  EXPECT_EQ(0u, state_of(owned).style & WS_VISIBLE);
  EXPECT_EQ(owner, GetActiveWindow());
  EXPECT_FALSE(state_of(owner).ended);
}

TEST_F(Windows, DestroyingAWindowDestroysWhatItParentsAndOwns) {
  HWND owner = dialog();
  HWND owned = dialog(owner);
  HWND progress = bar(owned);
  // Drops the two WM_INITDIALOG messages, so that only those from the destruction are counted.
  g_messages.clear();

  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_TRUE(win32_test::live_windows().empty());
  EXPECT_EQ(nullptr, GetActiveWindow());
  // Two messages, not three, because the bar has no recording procedure. The owner is told before
  // the dialog it owns.
  ASSERT_EQ(2u, g_messages.size());
  EXPECT_EQ(WM_DESTROY, g_messages[0].message);
  EXPECT_EQ(owner, g_messages[0].window);
  EXPECT_EQ(owned, g_messages[1].window);

  // From here on the handles are stale. Calls on them must fail quietly with false or 0, and the
  // error code checked below belongs to the last of them.
  EXPECT_FALSE(DestroyWindow(owner));
  EXPECT_FALSE(EndDialog(owned, 0));
  EXPECT_EQ(0, SendMessageW(progress, PBM_SETPOS, 5, 0));
  EXPECT_FALSE(SetWindowTextW(owned, u"gone"));
  EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(Windows, NoWindowIsMadeWithoutItsTemplateClassOrParent) {
  // Gives a handle that was once valid, to be used below as an owner that no longer exists.
  HWND gone = dialog();
  DestroyWindow(gone);
  g_messages.clear();

  EXPECT_EQ(nullptr, CreateDialogParamW(module_, MAKEINTRESOURCEW(999), nullptr, recording_proc, 0));
  EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
  EXPECT_EQ(nullptr, dialog(gone));
  EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
  // The bar has the WS_CHILD style, and a child window cannot exist without a parent. Each error
  // code is read right after its call, before the next one can replace it.
  EXPECT_EQ(nullptr, bar(nullptr));
  EXPECT_EQ(ERROR_TLW_WITH_WSCHILD, GetLastError());
  EXPECT_EQ(nullptr, CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, module_, nullptr));
  EXPECT_EQ(ERROR_CANNOT_FIND_WND_CLASS, GetLastError());
  EXPECT_TRUE(g_messages.empty()) << "no procedure was initialised";
  EXPECT_TRUE(win32_test::live_windows().empty());
}

TEST_F(Windows, TextsOfADialogAndItsControlsChange) {
  HWND window = dialog();
  EXPECT_TRUE(SetWindowTextW(window, u"Caption"));
  // A null text counts as empty, so the label is cleared and the call succeeds.
  EXPECT_TRUE(SetDlgItemTextW(window, IDC_SPOOL_UPPER_TEXT, nullptr));
  EXPECT_FALSE(SetDlgItemTextW(window, 4711, u"none"));
  EXPECT_EQ(u"Caption", state_of(window).text);
  EXPECT_EQ(u"", state_of(GetDlgItem(window, IDC_SPOOL_UPPER_TEXT)).text);
  EXPECT_EQ(u"Current Page", state_of(GetDlgItem(window, IDC_SPOOL_LOWER_TEXT)).text);
}

// These are the values a bar has before it gets any message: range 0 to 100, step 10, position 0.
// Code that wants single steps has to send PBM_SETSTEP itself.
TEST_F(Windows, AProgressBarIsAChildWithItsIdPixelsAndDefaults) {
  HWND parent = dialog();
  HWND progress = bar(parent, 7);
  ASSERT_NE(nullptr, progress);
  const auto state = state_of(progress);
  EXPECT_EQ(parent, state.parent);
  EXPECT_EQ(7, state.id);
  EXPECT_EQ((std::vector<int>{15, 25, 300, 20}), (std::vector<int>{state.x, state.y, state.width, state.height}));
  EXPECT_EQ(0, state.progress.low);
  EXPECT_EQ(100, state.progress.high);
  EXPECT_EQ(10, state.progress.step);
  EXPECT_EQ(0, state.progress.position);
  EXPECT_EQ(GetActiveWindow(), parent) << "a child is never the active window";
}

TEST_F(Windows, ProgressRangeIsSixteenBitsAndHoldsThePosition) {
  HWND progress = bar(dialog());
  // The answer is the former range packed into one value, low end in the low word. The new upper
  // end of 70000 is cut to 4464, and the position 0 is pulled up to the new minimum 20.
  EXPECT_EQ(MAKELPARAM(0, 100), SendMessageW(progress, PBM_SETRANGE, 0, MAKELPARAM(20, static_cast<WORD>(70000))));
  EXPECT_EQ(20, state_of(progress).progress.low);
  EXPECT_EQ(4464, state_of(progress).progress.high);
  EXPECT_EQ(20, state_of(progress).progress.position) << "drawn into the new range";

  // The answer is the position before the change, still 20, while 5000 is held at the maximum
  // 4464. Unlike a step, a set position stops at the ends of the range.
  EXPECT_EQ(20, SendMessageW(progress, PBM_SETPOS, 5000, 0));
  EXPECT_EQ(4464, state_of(progress).progress.position);
  SendMessageW(progress, PBM_SETPOS, 3, 0);
  EXPECT_EQ(20, state_of(progress).progress.position);
}

TEST_F(Windows, SteppingPastTheMaximumStartsOver) {
  HWND progress = bar(dialog());
  // The answer is the former step, which is the default 10.
  EXPECT_EQ(10, SendMessageW(progress, PBM_SETSTEP, 30, 0));
  SendMessageW(progress, PBM_SETRANGE, 0, MAKELPARAM(10, 100));
  std::vector<int> positions;
  for (int i = 0; i < 5; ++i) {
    const int before = state_of(progress).progress.position;
    EXPECT_EQ(before, SendMessageW(progress, PBM_STEPIT, 0, 0));
    positions.push_back(state_of(progress).progress.position);
  }
  // The new range moves the position to 10 first. Three steps of 30 reach 100 exactly, and the
  // next would be 130, so the bar returns to the minimum 10 without carrying the excess over.
  EXPECT_EQ((std::vector<int>{40, 70, 100, 10, 40}), positions);
}

// Each template shows the logo, then the picture of where the data go: the
// printer (139), a file (140), nothing sent (141).
TEST_F(Windows, EachSpoolTemplateShowsTheLogoAndItsOwnPicture) {
  const std::pair<UINT, std::vector<UINT>> templates[] = {
      {112, {138, 139}}, {116, {138, 140}}, {117, {138, 141}}};
  for (const auto& [id, bitmaps] : templates) {
    const HWND window = CreateDialogParamW(module_, MAKEINTRESOURCEW(id), nullptr, recording_proc, 0);
    ASSERT_NE(nullptr, window) << id;
    std::vector<UINT> shown;
    for (const auto& state : win32_test::live_windows()) {
      // SS_BITMAP is a type value of several bits that other static styles partly share, so the
      // masked style is compared with the whole value and not just tested for being nonzero.
      if (state.parent == window && (state.style & SS_BITMAP) == SS_BITMAP) shown.push_back(state.image);
    }
    EXPECT_EQ(bitmaps, shown) << "template " << id;
    // Destroyed within the loop so that each template is examined with no other dialog alive.
    DestroyWindow(window);
  }
}

TEST_F(Windows, TheLogoIs112By24) {
  const rc::Bitmap* logo = rc::find_bitmap(module_, 138);
  ASSERT_NE(nullptr, logo);
  EXPECT_EQ(112, logo->width);
  EXPECT_EQ(24, logo->height);
  // A row is a string with one character per pixel, so its length must equal the width; a shorter
  // row would let code that reads by width run past its end.
  for (int row = 0; row < logo->height; ++row) EXPECT_EQ(112u, std::strlen(logo->rows[row])) << "row " << row;
}

}  // namespace
