// The Paper Config dialog on its own: its opening, the edits' corrections as
// a person types, the sliders by mouse and keyboard, Reset To Defaults, OK
// and Cancel, checked on the controls, the members and the shared values.
#include "current_record_row.h"
#include "paper_config_ids.h"
#include "session_fixture.h"
#include "win32/text.h"

namespace {

using win32_dialogs::Slide;

// The position comes straight from the control by message, so it shows where the slider stands on
// screen, apart from what the dialog's members hold. The cast narrows the message result to int
// and keeps negative positions such as -3.
int slider_position(const Dialog_Driver& driver, int id) {
  return static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), id), TBM_GETPOS, 0, 0));
}

// Each test starts from seven shared values that all differ, so a value that lands in the wrong
// control, member or variable shows up as a wrong number. The tests then change what they need and
// open the dialog through run.
class Paper_Config_Test : public Custom_Dialog_Test {
 protected:
  // Shared values: inkdensity 4, delaytime 5, feedoffset -3, vacuum 2,
  // adjustmode 1, paperthick 6, gap 3.
  void SetUp() override {
    // The base set-up goes first, so the values assigned below are the last ones written before a
    // test body starts.
    Custom_Dialog_Test::SetUp();
    inkdensity = 4;
    delaytime = 5;
    feedoffset = -3;
    vacuum = 2;
    adjustmode = 1;
    paperthick = 6;
    gap = 3;
    g_current_record_row = 16;  // Studio Glossy Photo Paper at 360 dpi
  }

  using Script = std::function<void(CDlgDetailSetting&, Dialog_Driver&)>;
  // Opens one dialog, hands it to the script while it is on screen, and returns what DoModal
  // returned, such as IDOK or IDCANCEL. The script can check controls and members only while it
  // runs; the shared variables are checked after run returns, because that is when the effect of
  // OK or Cancel is complete.
  INT_PTR run(const Script& script) {
    // Makes this module's MFC state current until the function returns, so that the dialog's
    // resources are looked up in the right module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgDetailSetting dialog;
    // The hook has to be in place before DoModal, which does not return until the dialog has
    // closed. Capturing by reference is enough, since dialog and script both outlive that call.
    win32_dialogs::set_modal_hook([&](HWND window) {
      Dialog_Driver driver(window);
      script(dialog, driver);
    });
    return dialog.DoModal();
  }
};

TEST_F(Paper_Config_Test, OpensOnTheSharedValues) {
  // Suction is set to 3 so that the position can be told from the label: the slider stands at 3
  // and m_vacuum holds 3, although the label there reads -3.
  vacuum = 3;
  run([](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
    // Fourteen characters are the twelve of the title and its two quotation marks; the rest of the
    // listing is checked control by control below.
    EXPECT_EQ("\"Paper Config\"", driver.show().substr(0, 14));
    EXPECT_EQ("1036 edit \"4\" enabled visible", shown_line(driver, 1036));
    EXPECT_EQ("1034 slider \"\" enabled visible pos=4", shown_line(driver, 1034));
    EXPECT_EQ("1037 edit \"5\" enabled visible", shown_line(driver, 1037));
    EXPECT_EQ("1038 slider \"\" enabled visible pos=5", shown_line(driver, 1038));
    EXPECT_EQ("1035 edit \"-3\" enabled visible", shown_line(driver, 1035));
    EXPECT_EQ("1039 slider \"\" enabled visible pos=-3", shown_line(driver, 1039));
    EXPECT_EQ("1033 edit \"6\" enabled visible", shown_line(driver, 1033));
    EXPECT_EQ("1040 slider \"\" enabled visible pos=3", shown_line(driver, 1040)) << "under the label -3";
    // List values are indexes counted from 0: adjustmode 1 selects the second entry, Thin Paper,
    // and gap 3 the fourth entry of the other list, Standard.
    EXPECT_EQ("1032 list \"Thin Paper\" enabled visible sel=1 entries=\"Standard|Thin Paper|Thick Paper, Fast|Thick "
              "Paper, Slow\"",
              shown_line(driver, 1032));
    EXPECT_EQ("1041 list \"Standard\" enabled visible sel=3 entries=\"Auto|Wider|Wide|Standard|Narrow\"",
              shown_line(driver, 1041));
    EXPECT_EQ(3, dialog.m_vacuum);
    // A tick frequency as large as the upper bound leaves marks at the two ends and at 0 only, as
    // with 50 on -50 to 50. A frequency of 1 marks every position.
    const struct {
      int id, low, high, frequency;
    } sliders[] = {{1034, -50, 50, 50}, {1038, 0, 50, 1}, {1039, -70, 70, 70}, {1040, 0, 4, 1}};
    for (const auto& s : sliders) {
      HWND slider = GetDlgItem(driver.dialog(), s.id);
      EXPECT_EQ(s.low, SendMessageW(slider, TBM_GETRANGEMIN, 0, 0)) << s.id;
      EXPECT_EQ(s.high, SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)) << s.id;
      EXPECT_EQ(s.frequency, SendMessageW(slider, TBM_GETTICFREQ, 0, 0)) << s.id;
      EXPECT_EQ(1, SendMessageW(slider, TBM_GETPAGESIZE, 0, 0)) << s.id;
    }
    // Three characters leave room for a sign and two digits, as in -50 or -70; two are enough for
    // 50 and 15. The typed texts in the tables below keep within these limits.
    const struct {
      int id, limit;
    } edits[] = {{1036, 3}, {1037, 2}, {1035, 3}, {1033, 2}};
    for (const auto& e : edits) EXPECT_EQ(e.limit, SendMessageW(GetDlgItem(driver.dialog(), e.id), EM_GETLIMITTEXT, 0, 0));
  });
}

// One edit typed into: what it shows, the value, and where its slider is.
struct Typing_Case {
  const char* name;
  int edit;
  std::u16string typed;
  std::u16string shown;
  // Expected in the member right after typing and in the shared variable after OK. Where the text
  // gives no number, this is the value from SetUp, such as 4 for density.
  int value;
  int slider;  // 0: none
  // Together with the shared pointer this lets one test body serve every edit: the member is read
  // while the dialog is open, the variable once it has closed.
  int CDlgDetailSetting::*member;
  int* shared;
};
using D = CDlgDetailSetting;
// A lone sign stays in the density edit, whose range includes negatives, but a lone minus empties
// drying and thickness. A letter after digits is dropped and the number before it kept, so 12a
// gives 12, while a letter in first place empties the edit and leaves the value alone. Text can
// differ from value without being corrected: 07 stays as typed and counts as 7.
const Typing_Case kTyping[] = {
    {"DensityLoneMinusChangesNothing", 1036, u"-", u"-", 4, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityLonePlusChangesNothing", 1036, u"+", u"+", 4, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityMinus7", 1036, u"-7", u"-7", -7, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityMinus99IsTheLowerBound", 1036, u"-99", u"-50", -50, 1034, &D::m_inkdensity, &inkdensity},
    {"Density99IsTheUpperBound", 1036, u"99", u"50", 50, 1034, &D::m_inkdensity, &inkdensity},
    {"Density50IsInside", 1036, u"50", u"50", 50, 1034, &D::m_inkdensity, &inkdensity},
    {"Density51IsTheUpperBound", 1036, u"51", u"50", 50, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityMinus50IsInside", 1036, u"-50", u"-50", -50, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityMinus51IsTheLowerBound", 1036, u"-51", u"-50", -50, 1034, &D::m_inkdensity, &inkdensity},
    {"Feed70IsInside", 1035, u"70", u"70", 70, 1039, &D::m_feedoffset, &feedoffset},
    {"Feed71IsTheUpperBound", 1035, u"71", u"70", 70, 1039, &D::m_feedoffset, &feedoffset},
    {"FeedMinus71IsTheLowerBound", 1035, u"-71", u"-70", -70, 1039, &D::m_feedoffset, &feedoffset},
    {"Drying50IsInside", 1037, u"50", u"50", 50, 1038, &D::m_delaytime, &delaytime},
    {"Drying51IsTheUpperBound", 1037, u"51", u"50", 50, 1038, &D::m_delaytime, &delaytime},
    {"Thickness15IsInside", 1033, u"15", u"15", 15, 0, &D::m_paperthick, &paperthick},
    {"Thickness1IsInside", 1033, u"1", u"1", 1, 0, &D::m_paperthick, &paperthick},
    {"Density12AndALetterKeeps12", 1036, u"12a", u"12", 12, 1034, &D::m_inkdensity, &inkdensity},
    {"DensityALetterFirstEmptiesIt", 1036, u"x1", u"", 4, 1034, &D::m_inkdensity, &inkdensity},
    {"FeedPlus5", 1035, u"+5", u"5", 5, 1039, &D::m_feedoffset, &feedoffset},
    {"FeedMinus7IsInside", 1035, u"-7", u"-7", -7, 1039, &D::m_feedoffset, &feedoffset},
    {"FeedMinus99IsTheLowerBound", 1035, u"-99", u"-70", -70, 1039, &D::m_feedoffset, &feedoffset},
    {"DryingLoneMinusEmptiesIt", 1037, u"-", u"", 5, 1038, &D::m_delaytime, &delaytime},
    {"Drying75IsTheUpperBound", 1037, u"75", u"50", 50, 1038, &D::m_delaytime, &delaytime},
    {"Drying1AndALetterKeeps1", 1037, u"1a", u"1", 1, 1038, &D::m_delaytime, &delaytime},
    {"DryingEmptyKeepsTheValue", 1037, u"", u"", 5, 1038, &D::m_delaytime, &delaytime},
    {"Thickness0Becomes1", 1033, u"0", u"1", 1, 0, &D::m_paperthick, &paperthick},
    {"Thickness16Becomes15", 1033, u"16", u"15", 15, 0, &D::m_paperthick, &paperthick},
    {"Thickness07KeepsItsText", 1033, u"07", u"07", 7, 0, &D::m_paperthick, &paperthick},
    {"Thickness1AndALetterKeeps1", 1033, u"1a", u"1", 1, 0, &D::m_paperthick, &paperthick},
    {"ThicknessLoneMinusEmptiesIt", 1033, u"-", u"", 6, 0, &D::m_paperthick, &paperthick},
    {"ThicknessEmptyKeepsTheValue", 1033, u"", u"", 6, 0, &D::m_paperthick, &paperthick},
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then name the case instead of dumping its bytes.
void PrintTo(const Typing_Case& value, std::ostream* out) { *out << value.name; }

// SetUp runs anew for each case, so no case sees the values stored by the one before.
class Typing : public Paper_Config_Test, public testing::WithParamInterface<Typing_Case> {};

TEST_P(Typing, IsCorrectedInPlaceAndStoredOnOk) {
  const Typing_Case& c = GetParam();
  EXPECT_EQ(IDOK, run([&](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
              driver.type(c.edit, c.typed);
              EXPECT_EQ(c.shown, text(driver, c.edit));
              EXPECT_EQ(c.value, dialog.*c.member);
              // Correcting the text is not enough: the slider has to follow to the same number.
              // Thickness has no slider and skips this check.
              if (c.slider) EXPECT_EQ(c.value, slider_position(driver, c.slider));
              driver.ok();
            }));
  EXPECT_EQ(c.value, *c.shared);
}
// The case name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paper_Config, Typing, testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

// One past a bound typed while the value already stands at it: the slider
// does not move, so only the edit's own bounds bring the value back.
struct Past_Bound_Case {
  const char* name;
  int* shared;
  // Both the value the dialog opens with and the bound expected afterwards: density starts at 50,
  // 51 is typed, and 50 must remain in the edit, the member and the shared variable.
  int start;
  int edit;
  std::u16string typed;
  std::u16string shown;
  int CDlgDetailSetting::*member;
};
const Past_Bound_Case kPastBounds[] = {
    {"Density51At50", &inkdensity, 50, 1036, u"51", u"50", &D::m_inkdensity},
    {"DensityMinus51AtMinus50", &inkdensity, -50, 1036, u"-51", u"-50", &D::m_inkdensity},
    {"Drying51At50", &delaytime, 50, 1037, u"51", u"50", &D::m_delaytime},
    {"Feed71At70", &feedoffset, 70, 1035, u"71", u"70", &D::m_feedoffset},
    {"FeedMinus71AtMinus70", &feedoffset, -70, 1035, u"-71", u"-70", &D::m_feedoffset},
};
void PrintTo(const Past_Bound_Case& value, std::ostream* out) { *out << value.name; }

class Past_Bound : public Paper_Config_Test, public testing::WithParamInterface<Past_Bound_Case> {};

TEST_P(Past_Bound, ComesBackAsTheBound) {
  const Past_Bound_Case& c = GetParam();
  *c.shared = c.start;
  // The starting value is written before this call because the dialog takes its values from the
  // shared variables as it opens.
  run([&](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
    driver.type(c.edit, c.typed);
    EXPECT_EQ(c.shown, text(driver, c.edit));
    EXPECT_EQ(c.start, dialog.*c.member);
    driver.ok();
  });
  EXPECT_EQ(c.start, *c.shared);
}
INSTANTIATE_TEST_SUITE_P(Paper_Config, Past_Bound, testing::ValuesIn(kPastBounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paper_Config_Test, TheCaretFollowsTheTextTyped) {
  run([](CDlgDetailSetting&, Dialog_Driver& driver) {
    driver.type(1036, u"-7");
    // EM_GETSEL packs the start of the selection in the low word and its end in the high word.
    // Both being 2 means that nothing is selected and the caret stands after the two characters of
    // -7, so the next one typed would be added at the end.
    const auto selection = SendMessageW(GetDlgItem(driver.dialog(), 1036), EM_GETSEL, 0, 0);
    EXPECT_EQ(2, LOWORD(selection));
    EXPECT_EQ(2, HIWORD(selection));
  });
}

TEST_F(Paper_Config_Test, ASliderDraggedTo35ShowsItInItsEditAndOkStoresIt) {
  run([](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
    // The move starts at -3, and the number has to reach the edit and the member at once, before
    // OK copies it to the shared variable.
    driver.slide(1039, 35, Slide::mouse);
    EXPECT_EQ(u"35", text(driver, 1035));
    EXPECT_EQ(35, dialog.m_feedoffset);
    driver.ok();
  });
  EXPECT_EQ(35, feedoffset);
}

// Suction shows no number: only the stored value tells whether it was read.
TEST_F(Paper_Config_Test, KeyboardMovesAreReadForEverySlider) {
  run([](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
    driver.slide(1034, -9, Slide::keyboard);
    EXPECT_EQ(u"-9", text(driver, 1036));
    driver.slide(1038, 20, Slide::keyboard);
    EXPECT_EQ(u"20", text(driver, 1037));
    driver.slide(1039, 12, Slide::keyboard);
    EXPECT_EQ(u"12", text(driver, 1035));
    driver.slide(1040, 4, Slide::keyboard);
    EXPECT_EQ(4, dialog.m_vacuum);
    driver.ok();
  });
  // The first four numbers are the slider moves in the order of paper_values; the last three are
  // the untouched cut method, thickness and platen gap from SetUp.
  EXPECT_EQ((std::vector<int>{-9, 20, 12, 4, 1, 6, 3}), paper_values());
}

TEST_F(Paper_Config_Test, SuctionIsReadWhenTheMouseLetsGo) {
  run([](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
    driver.slide(1040, 4, Slide::mouse);
    EXPECT_EQ(4, dialog.m_vacuum);
    driver.ok();
  });
  EXPECT_EQ(4, vacuum);
}

TEST_F(Paper_Config_Test, TheListsSetCutMethodAndPlatenGap) {
  run([](CDlgDetailSetting&, Dialog_Driver& driver) {
    // Both choices differ from the starting indexes 1 and 3, so values left unstored would fail
    // the checks below.
    driver.select(1032, 3);
    driver.select(1041, 0);
    driver.ok();
  });
  EXPECT_EQ(3, adjustmode);
  EXPECT_EQ(0, gap);
}

// A refresh from the values reselects each list by its whole text: "Wide"
// must not become "Wider", which comes first and begins alike.
TEST_F(Paper_Config_Test, ARefreshKeepsEveryListEntryThatBeginsLikeAnEarlierOne) {
  // Indexes 1 to 3 exist in both lists; 0 is left out because no entry comes before it. With 2
  // stored, a search by beginning alone would stop at Wider, index 1, instead of Wide.
  for (const int stored : {1, 2, 3}) {
    gap = stored;
    adjustmode = stored;
    run([&](CDlgDetailSetting&, Dialog_Driver& driver) {
      driver.type(1036, u"x");  // an invalid first character refreshes the dialog from its values
      EXPECT_EQ(stored, selection(driver, 1041)) << "platen gap " << stored;
      EXPECT_EQ(stored, selection(driver, 1032)) << "cut method " << stored;
      // OK stores whatever the lists show after the refresh, so a wrong reselection would also
      // change the shared values checked below.
      driver.ok();
    });
    EXPECT_EQ(stored, gap);
    EXPECT_EQ(stored, adjustmode);
  }
}

TEST_F(Paper_Config_Test, ResetToDefaultsThenCancelLeavesTheSharedValues) {
  EXPECT_EQ(IDCANCEL, run([](CDlgDetailSetting& dialog, Dialog_Driver& driver) {
              driver.click(1031);
              EXPECT_EQ(u"0", text(driver, 1036));
              EXPECT_EQ(0, slider_position(driver, 1034));
              EXPECT_EQ(u"0", text(driver, 1037));
              EXPECT_EQ(u"0", text(driver, 1035));
              EXPECT_EQ(u"3", text(driver, 1033)) << "a photo paper's thickness";
              EXPECT_EQ(0, slider_position(driver, 1040));
              EXPECT_EQ(0, selection(driver, 1032));
              EXPECT_EQ(0, selection(driver, 1041));
              // The reset reaches the members as well as the controls, yet the shared values stay
              // as they were because the dialog ends with Cancel.
              EXPECT_EQ(3, dialog.m_paperthick);
              driver.cancel();
            }));
  EXPECT_EQ((std::vector<int>{4, 5, -3, 2, 1, 6, 3}), paper_values());
}

// A stored value outside its slider's range (a settings file or an item
// written by hand): the slider shows the nearest end as the dialog opens, the
// number beside it shows that end too, and OK stores it, except for suction,
// whose slider is read only once it is moved; Cancel stores nothing.
struct Out_Of_Range_Case {
  const char* name;
  int* shared;
  int stored;
  int slider;
  int edit;  // 0: suction shows no number
  int shown;
  // Equal to the shown number for the sliders with an edit. For suction it is the stored number
  // again: 9 is shown at 4 and is still 9 after OK.
  int after_ok;
};
const Out_Of_Range_Case kOutOfRange[] = {
    {"DensityAbove", &inkdensity, 99, 1034, 1036, 50, 50},
    {"DensityBelow", &inkdensity, -99, 1034, 1036, -50, -50},
    {"DryingAbove", &delaytime, 51, 1038, 1037, 50, 50},
    {"DryingBelow", &delaytime, -1, 1038, 1037, 0, 0},
    {"FeedAbove", &feedoffset, 71, 1039, 1035, 70, 70},
    {"FeedBelow", &feedoffset, -500, 1039, 1035, -70, -70},
    {"SuctionAbove", &vacuum, 9, 1040, 0, 4, 9},
    {"SuctionBelow", &vacuum, -1, 1040, 0, 0, -1},
};
void PrintTo(const Out_Of_Range_Case& value, std::ostream* out) { *out << value.name; }

class Out_Of_Range : public Paper_Config_Test, public testing::WithParamInterface<Out_Of_Range_Case> {};

TEST_P(Out_Of_Range, OpensAtTheSlidersNearestEnd) {
  const Out_Of_Range_Case& c = GetParam();
  *c.shared = c.stored;
  // Taken after the case's value is stored, so the list already contains it along with the six
  // values that must not change.
  std::vector<int> others = paper_values();
  // Run for both dialogs: the second must open exactly like the first, which holds only if Cancel
  // left the out-of-range value in place.
  const auto opened = [&](Dialog_Driver& driver) {
    EXPECT_EQ(c.shown, slider_position(driver, c.slider));
    if (c.edit) EXPECT_EQ(win32::to_wide(std::to_string(c.shown)), text(driver, c.edit));
  };
  EXPECT_EQ(IDCANCEL, run([&](CDlgDetailSetting&, Dialog_Driver& driver) {
              opened(driver);
              driver.cancel();
            }));
  EXPECT_EQ(c.stored, *c.shared) << "after Cancel";
  EXPECT_EQ(IDOK, run([&](CDlgDetailSetting&, Dialog_Driver& driver) {
              opened(driver);
              driver.ok();
            }));
  EXPECT_EQ(c.after_ok, *c.shared) << "after OK";
  *c.shared = c.stored;
  // OK may have replaced the case's own value, so it is put back before comparing; any difference
  // left then belongs to one of the other six.
  EXPECT_EQ(others, paper_values()) << "the other values";
}
INSTANTIATE_TEST_SUITE_P(Paper_Config, Out_Of_Range, testing::ValuesIn(kOutOfRange),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paper_Config_Test, ClosingTheWindowCopiesNothing) {
  run([](CDlgDetailSetting&, Dialog_Driver& driver) {
    // The number 30 lies within the density range and would be stored by OK, so finding 4
    // afterwards shows that closing the window discards it.
    driver.type(1036, u"30");
    driver.close();
  });
  EXPECT_EQ(4, inkdensity);
}

}  // namespace
