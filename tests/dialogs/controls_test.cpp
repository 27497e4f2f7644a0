// The dialog layer's controls, data exchange and message maps, on a dialog
// of every control kind driven as a person would.
#include <fstream>
#include <string>

#include "temp_dir.h"

#include "layer_dialog.h"

namespace {

using win32_dialogs::Dialog_Driver;
using win32_dialogs::Script_Error;
using win32_dialogs::Slide;

// Returns the line of a show() text that belongs to the control with this id, without its newline,
// or an empty string. Searching for the newline together with the id and a space keeps id 1 from
// matching inside "-1 " or "21 ". The caption line has no newline before it, so it is never
// returned.
std::string line_of(const std::string& text, int id) {
  const std::string prefix = std::to_string(id) + " ";
  std::size_t at = 0;
  while ((at = text.find('\n' + prefix, at)) != std::string::npos) return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  return "";
}

TEST_F(Dialog_Layer, ShowsEveryControlInTemplateOrder) {
  std::string shown;
  run([&](Dialog_Driver& driver) { shown = driver.show(); });
  EXPECT_EQ(
      "\"Layer Test\"\n"
      "10 checkbox \"Check\" enabled visible unchecked\n"
      "-1 group \"Group\" enabled visible\n"
      "12 radio \"A\" enabled visible unchecked\n"
      "13 radio \"B\" enabled visible unchecked\n"
      "14 static \"Label \\\"quoted\\\"\" enabled visible\n"
      "15 radio \"C\" enabled visible unchecked\n"
      "20 list \"Alpha\" enabled visible sel=0 entries=\"Alpha|beta|Bravo|Gamma\"\n"
      "21 list \"\" enabled visible sel=-1 entries=\"\"\n"
      "30 edit \"\" enabled visible\n"
      "40 slider \"\" enabled visible pos=0\n"
      "50 button \"Push\" enabled visible\n"
      "1 button \"OK\" enabled visible\n"
      "2 button \"Cancel\" enabled visible\n",
      shown);
}

// C is clicked between A and B, so the final state shows both rules at once: B clears A within the
// group, yet leaves C checked. The text is taken before the second click on the check box, which
// therefore appears only as the second "check" event.
TEST_F(Dialog_Layer, CheckBoxesFlipAndRadioButtonsKeepToTheirGroup) {
  std::string after;
  run([&](Dialog_Driver& driver) {
    driver.click(IDC_CHECK);
    driver.click(IDC_RADIO_A);
    driver.click(IDC_RADIO_C);
    driver.click(IDC_RADIO_B);
    after = driver.show();
    driver.click(IDC_CHECK);
  });
  EXPECT_EQ((std::vector<std::string>{"check", "radio A", "radio C", "radio B", "check", "cancel"}), dialog.events);
  EXPECT_EQ("10 checkbox \"Check\" enabled visible checked", line_of(after, IDC_CHECK));
  EXPECT_EQ("12 radio \"A\" enabled visible unchecked", line_of(after, IDC_RADIO_A)) << "B of the same group took it";
  EXPECT_EQ("13 radio \"B\" enabled visible checked", line_of(after, IDC_RADIO_B));
  EXPECT_EQ("15 radio \"C\" enabled visible checked", line_of(after, IDC_RADIO_C)) << "C is a group of its own";
}

// The members are read after run() has returned, so they hold what the OK exchange copied out of
// the controls. Position 2 counts from zero: Alpha, beta, Bravo.
TEST_F(Dialog_Layer, OkExchangesFromTheControlsAndEndsWithOk) {
  const INT_PTR result = run([](Dialog_Driver& driver) {
    driver.click(IDC_CHECK);
    driver.select(IDC_LIST, 2);
    driver.type(IDC_EDIT, u"ab");
    driver.ok();
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(1, dialog.m_check);
  EXPECT_EQ(u"Bravo", dialog.m_list_text.str());
  EXPECT_EQ(u"ab", dialog.m_edit_text.str());
}

struct String_Exchange_Case {
  const char* name;
  const char16_t* text;
  int selection;
};
// GoogleTest calls this to print a parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const String_Exchange_Case& value, std::ostream* out) { *out << value.name; }

class String_Exchange : public Dialog_Layer, public testing::WithParamInterface<String_Exchange_Case> {};

TEST_P(String_Exchange, SelectsTheFirstEntryBeginningWithTheTextIgnoringCase) {
  dialog.m_list_text = GetParam().text;
  // -2 is neither a list position nor CB_ERR, so a hook that never ran cannot pass for the case
  // that expects -1.
  int selection = -2;
  run([&](Dialog_Driver& driver) {
    selection = static_cast<int>(SendDlgItemMessageW(driver.dialog(), IDC_LIST, CB_GETCURSEL, 0, 0));
  });
  EXPECT_EQ(GetParam().selection, selection);
}
// The entries are Alpha, beta, Bravo, Gamma. "b" stops at beta, position 1, while "BR" passes beta
// and takes Bravo, position 2. "Alphabet" finds nothing because the entry must begin with the
// text, not the text with the entry. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dialog_Layer, String_Exchange,
                         testing::Values(String_Exchange_Case{"WholeText", u"Gamma", 3},
                                         String_Exchange_Case{"PrefixOtherCase", u"BR", 2},
                                         String_Exchange_Case{"FirstOfTwoMatches", u"b", 1},
                                         String_Exchange_Case{"NoMatchLeavesNone", u"Delta", -1},
                                         String_Exchange_Case{"EmptyTextTakesTheFirst", u"", 0},
                                         String_Exchange_Case{"LongerThanEntry", u"Alphabet", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialog_Layer, ListsAnswerMinusOneForNoSelectionAndClearItOutsideTheList) {
  dialog.m_list_text = u"Delta";
  run([](Dialog_Driver& driver) {
    CComboBox* list = static_cast<CComboBox*>(CWnd::FromHandle(GetDlgItem(driver.dialog(), IDC_LIST)));
    EXPECT_EQ(-1, list->GetCurSel());
    // A valid selection comes first, so that the -1 read after SetCurSel(4) shows it was cleared
    // rather than never made. The last valid position is 3.
    EXPECT_EQ(1, list->SetCurSel(1));
    EXPECT_EQ(CB_ERR, list->SetCurSel(4));
    EXPECT_EQ(-1, list->GetCurSel());
    EXPECT_EQ(CB_ERR, list->GetItemData(4));
    list->SetItemData(3, 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, list->GetItemData(3));
    EXPECT_EQ(3, list->FindString(-1, u"gam"));
    // The search begins after the given position: from 2 it tries Gamma, then wraps to Alpha at 0.
    // A start of -1 searches from the top.
    EXPECT_EQ(0, list->FindString(2, u"a")) << "the search goes round";
  });
}

// Selecting does not close the list by itself: each driver call yields its own single
// notification, in the order of the calls.
TEST_F(Dialog_Layer, SelectingAndClosingAListNotifyTheDialog) {
  run([](Dialog_Driver& driver) {
    driver.select(IDC_LIST, 3);
    driver.closeup(IDC_LIST);
  });
  EXPECT_EQ((std::vector<std::string>{"selchange 3", "closeup", "cancel"}), dialog.events);
}

// Typing 34567 over 12 leaves 345, not 123, because the old text goes before the limit of three
// characters applies. Typing an empty text still sends one update.
TEST_F(Dialog_Layer, TypingReplacesTheTextInOneChangeCutToTheLimit) {
  run([](Dialog_Driver& driver) {
    driver.type(IDC_EDIT, u"12");
    driver.type(IDC_EDIT, u"34567");
    driver.type(IDC_EDIT, u"");
  });
  EXPECT_EQ((std::vector<std::string>{"update 12", "update 345", "update ", "cancel"}), dialog.events);
}

// The slide accounts for the first "customdraw 3" and "released". The second "customdraw 3" has an
// unchanged position and comes from the focus leaving the slider, ahead of the edit's own update.
TEST_F(Dialog_Layer, TheFocusMovesToAnEditAndRedrawsBeforeTheTyping) {
  run([](Dialog_Driver& driver) {
    driver.slide(IDC_SLIDER, 3, Slide::mouse);
    driver.type(IDC_EDIT, u"12");
  });
  EXPECT_EQ((std::vector<std::string>{"customdraw 3", "released", "customdraw 3", "update 12", "cancel"}),
            dialog.events)
      << "the slider that lost the focus redraws first";
}

// An update handler must therefore expect to run for text set from code, not only for text a
// person typed.
TEST_F(Dialog_Layer, SettingAnEditsTextNotifiesAsTypingDoes) {
  run([](Dialog_Driver& driver) { SetDlgItemTextW(driver.dialog(), IDC_EDIT, u"7"); });
  EXPECT_EQ((std::vector<std::string>{"update 7", "cancel"}), dialog.events);
}

TEST_F(Dialog_Layer, ATextLongerThanItsLimitFailsTheExchangeWithTheStandardMessage) {
  INT_PTR result = 0;
  result = run([&](Dialog_Driver& driver) {
    // The limit drops only once the dialog is open, so the edit still accepts all three characters
    // and it is the exchange on OK that refuses them. The dialog then stays open until the hook
    // returns, which is why run() gives IDCANCEL.
    dialog.m_edit_limit = 2;
    driver.type(IDC_EDIT, u"123");
    driver.ok();
    EXPECT_FALSE(driver.ended()) << "a failed exchange keeps the dialog open";
  });
  EXPECT_EQ(IDCANCEL, result);
  ASSERT_EQ(1u, win32_test::message_boxes().size());
  EXPECT_EQ(u"Enter no more than 2 characters.", win32_test::message_boxes()[0].text);
}

// Only the mouse slide reports a release; the keyboard slide gives a redraw alone. The requested 9
// is held to 5.
TEST_F(Dialog_Layer, AMouseSlideRedrawsThenReleasesTheCapture) {
  run([](Dialog_Driver& driver) {
    driver.slide(IDC_SLIDER, 3, Slide::mouse);
    driver.slide(IDC_SLIDER, 9, Slide::keyboard);
  });
  EXPECT_EQ((std::vector<std::string>{"customdraw 3", "released", "customdraw 5", "cancel"}), dialog.events)
      << "the position is held in the range -5 to 5";
}

// SetPos inside the update handler only marks the slider for redraw. Its custom draw comes after
// "handler done", so a handler cannot count on the slider having been redrawn before it returns.
TEST_F(Dialog_Layer, RedrawsWaitUntilTheHandlerHasReturned) {
  dialog.on_edit_update = [](Recording_Dialog& self) {
    static_cast<CSliderCtrl*>(self.GetDlgItem(IDC_SLIDER))->SetPos(2);
    self.record("handler done");
  };
  run([](Dialog_Driver& driver) { driver.type(IDC_EDIT, u"1"); });
  EXPECT_EQ((std::vector<std::string>{"update 1", "handler done", "customdraw 2", "cancel"}), dialog.events);
}

// Two added entries and a selection add up to one "draw 1" at the first idle, and "changed" ahead
// of it shows that nothing was drawn during the calls. Disabling the list causes one more draw;
// the third idle has nothing left to do and adds no event.
TEST_F(Dialog_Layer, OwnerDrawnListsDrawTheirSelectionWhenIdle) {
  run([&](Dialog_Driver& driver) {
    CComboBox& list = dialog.m_drawn_list;
    list.AddString(u"x");
    list.AddString(u"y");
    list.SetCurSel(1);
    dialog.record("changed");
    driver.idle();
    list.EnableWindow(FALSE);
    driver.idle();
    driver.idle();
  });
  EXPECT_EQ((std::vector<std::string>{"changed", "draw 1", "draw 1 disabled", "cancel"}), dialog.events)
      << "one redraw per change, after the change";
}

TEST_F(Dialog_Layer, ASnapshotIsAPngPictureOfTheDialog) {
  TempDir folder;
  const auto picture = folder.path() / "dialog.png";
  std::string error;
  run([&](Dialog_Driver& driver) {
    dialog.m_drawn_list.AddString(u"x");
    dialog.m_drawn_list.SetCurSel(0);
    // Clears what was recorded so far, so that the first event checked below belongs to the
    // snapshot.
    dialog.events.clear();
    driver.snapshot(picture.string());
    try {
      // The folder "missing" is never created, so the picture cannot be written and the driver has
      // to report it as a Script_Error.
      driver.snapshot((folder.path() / "missing" / "dialog.png").string());
    } catch (const Script_Error& e) {
      error = e.what();
    }
  });
  std::ifstream file(picture, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  // The eight bytes every PNG file starts with. The buffer is zeroed beforehand, so an absent or
  // short file fails the comparison.
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(signature, 8));
  EXPECT_EQ("draw 0", dialog.events.at(0)) << "the owner drew the list's entry into the picture";
  // Position 0 means the message begins with the name of the action; a message that never came
  // gives npos and fails too.
  EXPECT_EQ(0u, error.find("snapshot ")) << error;
}

// The click is what gives the button the focus; the help request then carries that button's id,
// 50.
TEST_F(Dialog_Layer, F1AsksTheDialogForHelpAboutTheFocusedControl) {
  run([](Dialog_Driver& driver) {
    driver.click(IDC_PUSH);
    driver.key_f1();
  });
  EXPECT_EQ((std::vector<std::string>{"push", "help 50", "cancel"}), dialog.events);
}

TEST_F(Dialog_Layer, ClosingTheWindowCancels) {
  EXPECT_EQ(IDCANCEL, run([](Dialog_Driver& driver) { driver.close(); }));
  EXPECT_EQ((std::vector<std::string>{"cancel"}), dialog.events);
}

// run() cancels a dialog that its hook has not ended, which is where the closing "cancel" in the
// other tests' event lists comes from.
TEST_F(Dialog_Layer, AHookThatLeavesTheDialogOpenCancelsIt) {
  EXPECT_EQ(IDCANCEL, run([](Dialog_Driver&) {}));
  EXPECT_EQ((std::vector<std::string>{"cancel"}), dialog.events);
}

// One refused action: prepare puts the open dialog into the state wanted, then action has to throw
// a Script_Error with exactly this message.
struct Unreachable_Case {
  const char* name;
  std::function<void(HWND)> prepare;
  std::function<void(Dialog_Driver&)> action;
  const char* message;
};
void PrintTo(const Unreachable_Case& value, std::ostream* out) { *out << value.name; }

class Unreachable : public Dialog_Layer, public testing::WithParamInterface<Unreachable_Case> {};

TEST_P(Unreachable, AnActionAPersonCannotTakeIsAnErrorNamingTheControl) {
  // Stays empty if the action throws nothing, which then fails against the expected message.
  std::string error;
  run([&](Dialog_Driver& driver) {
    GetParam().prepare(driver.dialog());
    try {
      GetParam().action(driver);
    } catch (const Script_Error& e) {
      error = e.what();
    }
  });
  EXPECT_EQ(GetParam().message, error);
  EXPECT_EQ((std::vector<std::string>{"cancel"}), dialog.events) << "no handler ran";
}
// The first three cases cover a control that is disabled, hidden or absent. The wrong-kind cases
// expect the script line that would work instead, with the control's own id filled in, except for
// a static, which has none. The last case asks for position 4 of a list whose positions run from 0
// to 3.
INSTANTIATE_TEST_SUITE_P(
    Dialog_Layer, Unreachable,
    testing::Values(
        Unreachable_Case{"Disabled", [](HWND d) { EnableWindow(GetDlgItem(d, IDC_CHECK), FALSE); },
                         [](Dialog_Driver& d) { d.click(IDC_CHECK); }, "control 10 is disabled"},
        Unreachable_Case{"Hidden", [](HWND d) { ShowWindow(GetDlgItem(d, IDC_LIST), SW_HIDE); },
                         [](Dialog_Driver& d) { d.select(IDC_LIST, 0); }, "control 20 is hidden"},
        Unreachable_Case{"Missing", [](HWND) {}, [](Dialog_Driver& d) { d.click(77); },
                         "control 77 is not in the dialog"},
        // A control of another kind names the action that takes it.
        Unreachable_Case{"ListTypedInto", [](HWND) {}, [](Dialog_Driver& d) { d.type(IDC_LIST, u"x"); },
                         "control 20 is a list, not an edit; write select 20 POSITION"},
        Unreachable_Case{"ListClicked", [](HWND) {}, [](Dialog_Driver& d) { d.click(IDC_LIST); },
                         "control 20 is a list, not a button; write select 20 POSITION"},
        Unreachable_Case{"CheckboxSelected", [](HWND) {}, [](Dialog_Driver& d) { d.select(IDC_CHECK, 0); },
                         "control 10 is a checkbox, not a list; write click 10"},
        Unreachable_Case{"EditClicked", [](HWND) {}, [](Dialog_Driver& d) { d.click(IDC_EDIT); },
                         "control 30 is an edit, not a button; write type 30 TEXT"},
        Unreachable_Case{"SliderClosedUp", [](HWND) {}, [](Dialog_Driver& d) { d.closeup(IDC_SLIDER); },
                         "control 40 is a slider, not a list; write slide 40 POSITION mouse|keyboard"},
        Unreachable_Case{"ButtonSlid", [](HWND) {}, [](Dialog_Driver& d) { d.slide(IDC_PUSH, 1, Slide::mouse); },
                         "control 50 is a button, not a slider; write click 50"},
        Unreachable_Case{"StaticClicked", [](HWND) {}, [](Dialog_Driver& d) { d.click(IDC_LABEL); },
                         "control 14 is a static, which takes no action"},
        Unreachable_Case{"PositionOutsideTheList", [](HWND) {}, [](Dialog_Driver& d) { d.select(IDC_LIST, 4); },
                         "control 20 has no position 4 (4 entries)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
