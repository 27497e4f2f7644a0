// The spool-status window that end_picture shows, steps and ends.
#include "spool_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "application.h"
#include "attached_plugin.h"
#include "resource_ids.h"
#include "win32/styles.h"
#include "win32/test_hooks.h"

namespace {

// Looks the window up anew on each call, so the result is a snapshot and has to be fetched again
// after a change. An unknown handle fails the test but still returns an empty state, so the caller
// runs on.
win32_test::WindowState state_of(HWND window) {
  for (const auto& state : win32_test::live_windows()) {
    if (state.handle == window) return state;
  }
  ADD_FAILURE() << "not a live window";
  return {};
}

win32_test::ProgressBarState bar(HWND window) { return state_of(window).progress; }

std::u16string text_of(int id) { return state_of(GetDlgItem(spool_status::state().dialog, id)).text; }

class Spool_Status : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plug_in_.attached()); }
  // Ending is allowed even if the test has already done it. After that no window may be left, so a
  // test that makes its own has to destroy it first.
  void TearDown() override {
    spool_status::end();
    EXPECT_TRUE(win32_test::live_windows().empty());
  }

  Attached_Plug_In plug_in_;
};

struct Destination {
  bool file_name;
  bool device_active;
  UINT template_id;
};

void PrintTo(const Destination& d, std::ostream* out) {
  *out << (d.file_name ? "file" : "printer") << (d.device_active ? "" : ", nothing drawn");
}

class Spool_Template : public Spool_Status, public testing::WithParamInterface<Destination> {};

// Whether anything was drawn is decided first: with device_active false the "nothing" template is
// used for a file and for a printer alike. The file name matters only when there is data to send.
TEST_P(Spool_Template, FollowsWhereTheDataGo) {
  spool_status::show(100, 1, GetParam().file_name, GetParam().device_active);
  const auto dialog = state_of(spool_status::state().dialog);
  EXPECT_EQ(GetParam().template_id, dialog.template_id);
  EXPECT_EQ(GetResourceInstance(), dialog.module) << "the language resource library's template";
  EXPECT_NE(0u, dialog.style & WS_VISIBLE);
}

INSTANTIATE_TEST_SUITE_P(Destinations, Spool_Template,
                         testing::Values(Destination{false, true, IDD_SPOOL_PRINTER},
                                         Destination{true, true, IDD_SPOOL_FILE},
                                         Destination{false, false, IDD_SPOOL_NOTHING},
                                         Destination{true, false, IDD_SPOOL_NOTHING}));

// A single copy needs no copies bar, so the lines bar takes the upper place at y 25 and its label
// moves to the upper text. The lower text is emptied, since the template itself brings "Current
// Page" there.
TEST_F(Spool_Status, OneCopyShowsOneBarUnderCurrentPage) {
  spool_status::show(500, 1, false, true);
  const auto& state = spool_status::state();
  EXPECT_EQ(u"Print Spool Status", state_of(state.dialog).text);
  EXPECT_EQ(u"Current Page", text_of(IDC_SPOOL_UPPER_TEXT));
  EXPECT_EQ(u"", text_of(IDC_SPOOL_LOWER_TEXT));

  EXPECT_EQ(nullptr, state.copies_bar);
  const auto lines = state_of(state.lines_bar);
  EXPECT_EQ(state.dialog, lines.parent);
  EXPECT_EQ(u"msctls_progress32", lines.class_name);
  EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_BORDER, lines.style);
  EXPECT_EQ((std::vector<int>{15, 25, 300, 20}), (std::vector<int>{lines.x, lines.y, lines.width, lines.height}));
  EXPECT_EQ(0, lines.progress.low);
  EXPECT_EQ(500, lines.progress.high);
  EXPECT_EQ(1, lines.progress.step);
  EXPECT_EQ(0, lines.progress.position);
}

// With more than one copy the upper place belongs to the copies bar, whose range ends at 100
// whatever the number of copies. The lines bar moves down from y 25 to y 75.
TEST_F(Spool_Status, SeveralCopiesShowTheCountAndACopiesBarAboveTheLines) {
  spool_status::show(500, 3, false, true);
  const auto& state = spool_status::state();
  EXPECT_EQ(u"Print Spool Status (3 Copies)", state_of(state.dialog).text);
  EXPECT_EQ(u"Number of Copies", text_of(IDC_SPOOL_UPPER_TEXT));
  EXPECT_EQ(u"Current Page", text_of(IDC_SPOOL_LOWER_TEXT));

  const auto copies = state_of(state.copies_bar);
  EXPECT_EQ(state.dialog, copies.parent);
  EXPECT_EQ(15, copies.x);
  EXPECT_EQ(25, copies.y);
  EXPECT_EQ(100, copies.progress.high);
  EXPECT_EQ(1, copies.progress.step);
  EXPECT_EQ(1, copies.progress.position) << "advanced once when shown";
  const auto lines = state_of(state.lines_bar);
  EXPECT_EQ(15, lines.x);
  EXPECT_EQ(75, lines.y);
  EXPECT_EQ(500, lines.progress.high);
  EXPECT_EQ(0, lines.progress.position);
}

TEST_F(Spool_Status, TheLinesRangeIsCutToSixteenBits) {
  spool_status::show(70000, 1, false, true);
  // The range message carries 16 bits for each end: 70000 - 65536 = 4464.
  EXPECT_EQ(4464, bar(spool_status::state().lines_bar).high);
}

// Here 200 lines times 2 copies make 400 ticks, or 4 for each of the 100 steps of the copies bar.
// The bar starts at 1 and moves on ticks 4 and 8. The counter starts over at each step, so 1 is
// left after the ninth tick.
TEST_F(Spool_Status, EachTickStepsTheLinesAndEveryThresholdTheCopies) {
  spool_status::show(200, 2, false, true);  // threshold 4 ticks
  const auto& state = spool_status::state();
  std::vector<int> lines, copies;
  for (int i = 0; i < 9; ++i) {
    spool_status::tick();
    lines.push_back(bar(state.lines_bar).position);
    copies.push_back(bar(state.copies_bar).position);
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}), lines);
  EXPECT_EQ((std::vector<int>{1, 1, 1, 2, 2, 2, 2, 3, 3}), copies);
  EXPECT_EQ(1.0f, state.tick_counter);
}

// The new range is cut to 16 bits as in show, so 65536 + 601 becomes 601. The seven ticks before
// leave both the bar and the counter above zero, so the test sees that both are reset.
TEST_F(Spool_Status, RestartingTheLinesStartsTheBarAndTheCounterOver) {
  spool_status::show(600, 2, false, true);
  for (int i = 0; i < 7; ++i) spool_status::tick();
  spool_status::restart_lines(65536 + 601);
  const auto lines = bar(spool_status::state().lines_bar);
  EXPECT_EQ(0, lines.low);
  EXPECT_EQ(601, lines.high);
  EXPECT_EQ(1, lines.step);
  EXPECT_EQ(0, lines.position);
  EXPECT_EQ(0.0f, spool_status::state().tick_counter);
}

class Spool_Copies : public Spool_Status, public testing::WithParamInterface<int> {};

// As end_picture steps it for an even number of lines: one tick per line, then
// for each further copy one tick per recorded chunk (start, lines, end).
TEST_P(Spool_Copies, TheCopiesBarReachesItsEndOverAllCopies) {
  const int copies = GetParam();
  const int lines = 600;
  // A recorded copy has chunks 0 to 601, the start and the end around 600 lines, which makes 602
  // ticks and a bar range of 601.
  const int last_chunk = lines + 1;
  spool_status::show(lines, copies, false, true);
  auto copies_position = [] { return bar(spool_status::state().copies_bar).position; };

  for (int i = 0; i < lines; ++i) spool_status::tick();
  // For 3 copies a step takes 600 * 3 / 100 = 18 ticks, so 600 lines give 33 steps and the bar
  // goes from 1 to 34.
  EXPECT_EQ(1 + 100 / copies, copies_position()) << "about one share per pass";

  // The highest position is kept because the bar starts over when it is stepped past its end. With
  // 2 copies the first pass ends at 51 and the second brings 50 more steps, one beyond 100, so the
  // final position alone would not show that the end was reached.
  int highest = copies_position();
  for (int copy = 2; copy <= copies; ++copy) {
    EXPECT_LT(highest, 100) << "full before copy " << copy;
    spool_status::restart_lines(last_chunk);
    for (int chunk = 0; chunk <= last_chunk; ++chunk) {
      spool_status::tick();
      highest = std::max(highest, copies_position());
    }
  }
  EXPECT_EQ(100, highest);
}

INSTANTIATE_TEST_SUITE_P(Counts, Spool_Copies, testing::Values(2, 3, 4, 5));

TEST_F(Spool_Status, EndingDestroysTheWindowAndForgetsIt) {
  spool_status::show(500, 2, false, true);
  // A copy, not a reference: end clears the shared state, and the old handles are needed
  // afterwards to ask whether their windows still exist.
  const Spool_Status_State shown = spool_status::state();
  ASSERT_TRUE(IsWindow(shown.dialog));

  spool_status::end();
  EXPECT_FALSE(IsWindow(shown.dialog));
  EXPECT_FALSE(IsWindow(shown.copies_bar));
  EXPECT_FALSE(IsWindow(shown.lines_bar));
  EXPECT_TRUE(win32_test::live_windows().empty());
  const auto& state = spool_status::state();
  EXPECT_EQ(nullptr, state.dialog) << "the procedure saw the window's last message before it was forgotten";
  EXPECT_EQ(nullptr, state.copies_bar);
  EXPECT_EQ(nullptr, state.lines_bar);
  EXPECT_EQ(nullptr, state.module);

  // With no window shown, a tick and a second end must do nothing, and in particular must not
  // create a window.
  spool_status::tick();
  spool_status::end();
  EXPECT_TRUE(win32_test::live_windows().empty());
}

// The second picture has one copy where the first had two, so a copies bar handle left over from
// the first would show up here as not null.
TEST_F(Spool_Status, ANewPictureTalksOnlyToItsOwnWindow) {
  spool_status::show(500, 2, false, true);
  spool_status::end();
  spool_status::show(300, 1, true, true);
  const auto& state = spool_status::state();
  EXPECT_EQ(IDD_SPOOL_FILE, state_of(state.dialog).template_id);
  EXPECT_EQ(nullptr, state.copies_bar);
  spool_status::tick();
  EXPECT_EQ(1, bar(state.lines_bar).position);
  EXPECT_EQ(300, bar(state.lines_bar).high);
  EXPECT_EQ(6u, win32_test::live_windows().size()) << "one dialog, its four controls and one bar";
}

TEST_F(Spool_Status, TheActiveWindowOwnsTheDialogAndIsActiveAgainAfterIt) {
  // Stands in for the printing program's window. It is made active first, because show takes the
  // active window as the owner of its dialog.
  HWND host = CreateDialogParamW(GetResourceInstance(), MAKEINTRESOURCEW(IDD_SPOOL_PRINTER), nullptr, nullptr, 0);
  ASSERT_EQ(host, GetActiveWindow());
  spool_status::show(100, 1, false, true);
  EXPECT_EQ(host, state_of(spool_status::state().dialog).parent);
  EXPECT_EQ(spool_status::state().dialog, GetActiveWindow());
  spool_status::end();
  EXPECT_EQ(host, GetActiveWindow());
  // spool_status does not own this window, and TearDown expects that none is left.
  DestroyWindow(host);
}

}  // namespace
