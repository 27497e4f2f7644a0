// Dialog scripts: the text grammar, and runs on the layer's test dialog.
#include <functional>
#include <sstream>

#include "layer_dialog.h"
#include "png_picture.h"
#include "temp_dir.h"
#include "win32/dialog_script.h"
#include "win32/message_box.h"

namespace {

using win32_dialogs::Dialog_Script;
using win32_dialogs::Script_Error;

// Checks dialog scripts in two stages: which texts the parser refuses and in what words, and what
// an accepted script does to a running dialog. The parsing tests get the error's text, or an empty
// string if the script parses. The running tests share a fixture that parses a script, hands it a
// function that opens the dialog, and returns the printed output with any error at its end. Beside
// that output they compare the result of each opening and the events that the dialog recorded.
std::string parse_error(const std::string& text) {
  try {
    Dialog_Script::parse(text);
  } catch (const Script_Error& error) {
    return error.what();
  }
  return "";
}

// The script is a std::string, not a pointer, so that it can hold a NUL byte. That case passes its
// length of 19, which counts the NUL and the line end.
struct Bad_Line_Case {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string script;
  const char* error;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Bad_Line_Case. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Bad_Line_Case& value, std::ostream* out) { *out << value.name; }

class Bad_Lines : public testing::TestWithParam<Bad_Line_Case> {};

TEST_P(Bad_Lines, AreOneLineWithTheirNumber) { EXPECT_EQ(GetParam().error, parse_error(GetParam().script)); }
INSTANTIATE_TEST_SUITE_P(
    Dialog_Script, Bad_Lines,
    testing::Values(Bad_Line_Case{"UnknownAction", "show\n\n  jump 3\n", "line 3: unknown action \"jump\""},
                    Bad_Line_Case{"IdNotANumber", "click ok\n", "line 1: \"ok\" is not a number"},
                    Bad_Line_Case{"MissingPosition", "select 20\n",
                                  "line 1: wrong number of words for select (select ID POSITION)"},
                    Bad_Line_Case{"ExtraWord", "ok now\n", "line 1: wrong number of words for ok (no words after it)"},
                    Bad_Line_Case{"SlideWithoutPosition", "slide 40 mouse\n",
                                  "line 1: wrong number of words for slide (slide ID POSITION mouse|keyboard)"},
                    Bad_Line_Case{"ANulByte", std::string("click 1001\0garbage\n", 19),
                                  "line 1: a NUL byte is no text"},
                    Bad_Line_Case{"ControlCharactersAreEscaped", "cl\x1b[2Jick 3\n",
                                  "line 1: unknown action \"cl\\x1b[2Jick\""},
                    Bad_Line_Case{"ALongWordIsCut", "click 1234567890123456789012345678901234567890123\n",
                                  "line 1: \"1234567890123456789012345678901234567890...\" is above 1000000 (a control id "
                                  "is -1000000 to 1000000)"},
                    Bad_Line_Case{"SlideWithoutHow", "slide 40 3 finger\n", "line 1: slide by mouse or keyboard"},
                    Bad_Line_Case{"OtherKey", "key F2\n", "line 1: no such key \"F2\""},
                    Bad_Line_Case{"UnknownAnswer", "answer message yes\n",
                                  "line 1: no such answer \"message yes\""},
                    Bad_Line_Case{"NegativePicker", "answer picker -1\n",
                                  "line 1: \"-1\" is below 0 (a picker's answer is 0 to 1000000)"},
                    Bad_Line_Case{"NumberTooLarge", "answer picker 1000001\n",
                                  "line 1: \"1000001\" is above 1000000 (a picker's answer is 0 to 1000000)"},
                    Bad_Line_Case{"NumberTooSmall", "select 20 -1000001\n",
                                  "line 1: \"-1000001\" is below -1000000 (a position is -1000000 to 1000000)"},
                    Bad_Line_Case{"IdTooLargeInHexadecimal", "click 0xF4241\n",
                                  "line 1: \"0xF4241\" is above 1000000 (a control id is -1000000 to 1000000)"},
                    Bad_Line_Case{"HalfAHexadecimalNumber", "click 0x\n", "line 1: \"0x\" is not a number"},
                    Bad_Line_Case{"TypeWithoutId", "type\n", "line 1: type needs a control id"},
                    Bad_Line_Case{"SnapshotScaleZero", "snapshot d.png 0\n",
                                  "line 1: \"0\" is below 1 (a snapshot's scale is 1 to 8)"},
                    Bad_Line_Case{"SnapshotScaleTooLarge", "show\nsnapshot d.png  9\n",
                                  "line 2: \"9\" is above 8 (a snapshot's scale is 1 to 8)"},
                    Bad_Line_Case{"SnapshotScaleNegative", "snapshot d.png -2\n",
                                  "line 1: \"-2\" is below 1 (a snapshot's scale is 1 to 8)"},
                    Bad_Line_Case{"SnapshotScaleOf17Digits", "snapshot x.png 99999999999999999\n",
                                  "line 1: \"99999999999999999\" is above 8 (a snapshot's scale is 1 to 8)"},
                    Bad_Line_Case{"SnapshotScaleBeyondAnyNumber", "snapshot x.png -0x99999999999999999999\n",
                                  "line 1: \"-0x99999999999999999999\" is below 1 (a snapshot's scale is 1 to 8)"},
                    Bad_Line_Case{"ActionOneLetterOff", "clik 10\n", "line 1: unknown action \"clik\"; did you mean \"click\"?"},
                    Bad_Line_Case{"ActionOfTheRestOfTheLine", "snapshto d.png\n",
                                  "line 1: unknown action \"snapshto\"; did you mean \"snapshot\"?"},
                    Bad_Line_Case{"BytesThatAreNoUtf8AreEscaped", "cl\xE9\xFFick 3\n",
                                  "line 1: unknown action \"cl\\xe9\\xffick\"; did you mean \"click\"?"},
                    Bad_Line_Case{"Utf8StaysAsItIs", "cl\xC3\xA9" "ck 3\n", "line 1: unknown action \"cl\xC3\xA9" "ck\"; did you mean \"click\"?"},
                    // A whole character that ends the word is no stray byte.
                    Bad_Line_Case{"Utf8AtTheEndStaysAsItIs", "clic\xC3\xA9 3\n",
                                  "line 1: unknown action \"clic\xC3\xA9\"; did you mean \"click\"?"},
                    Bad_Line_Case{"FourBytesAtTheEndStayAsTheyAre", "clic\xF0\x9F\x98\x80 3\n",
                                  "line 1: unknown action \"clic\xF0\x9F\x98\x80\""},
                    Bad_Line_Case{"DeleteIsEscaped", "cl\x7Fick 3\n", "line 1: unknown action \"cl\\x7fick\"; did you mean \"click\"?"},
                    // The 40th byte is inside a character: the cut comes before it.
                    Bad_Line_Case{"ALongWordIsCutBeforeATwoByteCharacter", "abcdefghijabcdefghijabcdefghijabcdefghi\xC3\xA9z 3\n",
                                  "line 1: unknown action \"abcdefghijabcdefghijabcdefghijabcdefghi...\""},
                    Bad_Line_Case{"ALongWordIsCutBeforeAThreeByteCharacter", "abcdefghijabcdefghijabcdefghijabcdefgh\xE2\x82\xACz 3\n",
                                  "line 1: unknown action \"abcdefghijabcdefghijabcdefghijabcdefgh...\""},
                    // Beyond 2^62 a number is refused, never wrapped into the range.
                    Bad_Line_Case{"IdOf2To64Less1", "click 0xFFFFFFFFFFFFFFFF\n",
                                  "line 1: \"0xFFFFFFFFFFFFFFFF\" is above 1000000 (a control id is -1000000 to 1000000)"},
                    Bad_Line_Case{"IdJustAbove2To63", "click 0x8000000000000001\n",
                                  "line 1: \"0x8000000000000001\" is above 1000000 (a control id is -1000000 to 1000000)"},
                    Bad_Line_Case{"PositionOfMinus2To64Plus1", "select 20 -18446744073709551615\n",
                                  "line 1: \"-18446744073709551615\" is below -1000000 (a position is -1000000 to "
                                  "1000000)"},
                    Bad_Line_Case{"ScaleJustAbove2To62", "snapshot d.png 0x4000000000000001\n",
                                  "line 1: \"0x4000000000000001\" is above 8 (a snapshot's scale is 1 to 8)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialog_Script, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  EXPECT_EQ("", parse_error("\xEF\xBB\xBFshow\ncancel\n"));
  // Elsewhere the mark is ordinary valid UTF-8, so it stays in the word unescaped, and its three
  // extra bytes are too many for "show" to be suggested.
  EXPECT_EQ("line 2: unknown action \"\xEF\xBB\xBFshow\"", parse_error("show\n\xEF\xBB\xBFshow\n")) << "only at the start";
}

TEST(Dialog_Script, CommentsAndBlankLinesAreSkippedAndTypedTextIsTakenAsItStands) {
  // This shows only that the forms parse. That a # within typed text is kept as text is seen in
  // TypeWithoutTextEmptiesTheEdit.
  EXPECT_EQ("", parse_error("# a comment\n\n   # another\nclick 10 # trailing\ntype 30 a # b\r\n"));
}

// Scripts go through run_script and not through the base's run, whose hook clears the events once
// the dialog is open. That is why the events expected here begin with those of the first redraw,
// "draw -1" and "customdraw 0". A second run in one test reuses the same dialog object with its
// values.
class Script_Run : public Dialog_Layer {
 protected:
  // Typing lowers the limit under the text, so that OK's exchange fails.
  void lower_limit_on_typing() {
    // The hook runs in the update handler, when "123" has already passed the limit of 3. Only the
    // exchange that OK starts then meets the limit of 2.
    dialog.on_edit_update = [](Recording_Dialog& self) { self.m_edit_limit = 2; };
  }
  // Runs the script on the test dialog; answers its output or its error.
  std::string run_script(const std::string& text, int* openings = nullptr) {
    // Declared outside the try block so that what was printed before an error is still returned
    // ahead of it.
    std::ostringstream out;
    try {
      // The whole text is parsed before anything opens, so a bad last line keeps the dialog from
      // opening at all.
      Dialog_Script script = Dialog_Script::parse(text);
      // The first function is called for the opening that starts the script and again for each
      // `open` line.
      script.run(
          [&] {
            if (openings) ++*openings;
            // Runs before DoModal, so a message box shown here comes up before the dialog's window
            // exists.
            if (on_opening) on_opening();
            // Reached only when the dialog has ended, so the results stand in the order of the
            // openings.
            results.push_back(dialog.DoModal());
          },
          out);
    } catch (const Script_Error& error) {
      return out.str() + "error: " + error.what();
    }
    return out.str();
  }
  std::vector<INT_PTR> results;
  std::function<void()> on_opening;
};

TEST_F(Script_Run, ActsOnTheDialogAndShowsIt) {
  // The numbers are the ids of layer_ids.h. Positions in the list count from 0, so 1 chooses
  // "beta", and the slider's -2 lies within the range of -5 to 5 that OnInitDialog sets.
  const std::string out = run_script(
      "click 10\n"
      "select 20 1\n"
      "type 30 x y\n"
      "slide 40 -2 keyboard\n"
      "show\n"
      "ok\n");
  EXPECT_NE(std::string::npos, out.find("10 checkbox \"Check\" enabled visible checked\n")) << out;
  // The searched text stops at the position without a line end, so the test does not depend on
  // what follows it.
  EXPECT_NE(std::string::npos, out.find("20 list \"beta\" enabled visible sel=1")) << out;
  EXPECT_NE(std::string::npos, out.find("30 edit \"x y\" enabled visible\n")) << out;
  EXPECT_NE(std::string::npos, out.find("40 slider \"\" enabled visible pos=-2\n")) << out;
  EXPECT_EQ((std::vector<INT_PTR>{IDOK}), results);
}

// A script saved with CRLF line ends acts as the same script with LF ones:
// no word, typed text or snapshot name keeps the CR.
TEST_F(Script_Run, CrlfLineEndsAreReadAsLfOnes) {
  // Nothing that a second run would undo: both runs open the same dialog object.
  const std::string lf = "select 20 1\ntype 30 x y\nslide 40 -2 keyboard\nshow\nok\n";
  std::string crlf;
  // Each LF becomes CR LF and the other characters are copied, so the two scripts differ in
  // nothing but their line ends.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string by_lf = run_script(lf);
  EXPECT_NE(std::string::npos, by_lf.find("30 edit \"x y\" enabled visible\n")) << by_lf;
  // The whole output is compared, so a CR kept in the typed text would show up in the edit's line.
  EXPECT_EQ(by_lf, run_script(crlf));
  EXPECT_EQ((std::vector<INT_PTR>{IDOK, IDOK}), results);
}

// Numbers take the forms that the command line's options take.
TEST_F(Script_Run, NumbersMayBeHexadecimal) {
  // 0xA is 10, the check box, and 0x14 is 20, the list.
  const std::string out = run_script("click 0xA\nselect 0x14 0x1\nshow\nok\n");
  EXPECT_NE(std::string::npos, out.find("10 checkbox \"Check\" enabled visible checked\n")) << out;
  EXPECT_NE(std::string::npos, out.find("20 list \"beta\" enabled visible sel=1")) << out;
}

TEST_F(Script_Run, ASnapshotsFileNameMayEndInAScale) {
  TempDir folder;
  const std::string base = folder.path().string() + "/";
  // The second line has a space inside the name, several spaces before the scale and one after it:
  // the name must end at ".png" and the scale be 3. In the third line the last word is "2.png",
  // which is no number, so the scale stays at 1.
  const std::string out = run_script("snapshot " + base + "plain.png\nsnapshot " + base + "my dialog.png   3 \nsnapshot " +
                                     base + "take 2.png\n");
  const Png_Picture plain = read_png(base + "plain.png");
  const Png_Picture scaled = read_png(base + "my dialog.png");
  // Without this, two empty pictures would satisfy the comparisons below.
  ASSERT_GT(plain.width, 0u);
  EXPECT_EQ(3 * plain.width, scaled.width);
  EXPECT_EQ(3 * plain.height, scaled.height);
  EXPECT_EQ(plain.width, read_png(base + "take 2.png").width) << "a last word that is no number belongs to the name";
  // Each snapshot says what it wrote, in pixels.
  const auto told = [&](const std::string& name, const Png_Picture& picture) {
    return "snapshot \"" + base + name + "\" " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           " pixels\n";
  };
  // The lines come in the order of the script, and the name is printed without the scale that
  // followed it. The third picture has the unscaled size, so the first one's measures serve for it
  // too.
  EXPECT_EQ(told("plain.png", plain) + told("my dialog.png", scaled) + told("take 2.png", plain), out);
}

TEST_F(Script_Run, TypeWithoutTextEmptiesTheEdit) {
  // The first line's text is "1 # typed", of which the edit keeps "1 #". The second line has only
  // spaces after the id, which count as no text.
  const std::string out = run_script("type 30 1 # typed\ntype 30   \nshow\n");
  // The leading line end ties the match to the start of a line.
  EXPECT_NE(std::string::npos, out.find("\n30 edit \"\" enabled visible\n")) << out;
  // Each `type` line gives a single update with the whole new text, not one for each character.
  // The final "cancel" comes from the script's end, not from a line of it.
  EXPECT_EQ((std::vector<std::string>{"draw -1", "customdraw 0", "update 1 #", "update ", "cancel"}), dialog.events)
      << "the typed text runs to the end of its line, cut to the limit of 3";
}

TEST_F(Script_Run, AScriptThatEndsWithTheDialogOpenCancelsIt) {
  EXPECT_EQ("", run_script("click 10\n"));
  // The end of the script goes through the Cancel handler, so there is a "cancel" event as well as
  // the result. After an error the result is the same but the event is missing.
  EXPECT_EQ((std::vector<INT_PTR>{IDCANCEL}), results);
  EXPECT_EQ((std::vector<std::string>{"draw -1", "customdraw 0", "check", "cancel"}), dialog.events)
      << "the first redraw, the click, then the cancel";
}

TEST_F(Script_Run, MessagesArePrintedAsTheyAreAnsweredFromTheQueue) {
  lower_limit_on_typing();
  // The answer has to stand before the line that raises the message, as it waits in the queue
  // until then. The failed exchange leaves the dialog open after `ok`, so the script needs its
  // `cancel` line to close it.
  const std::string out = run_script(
      "answer message ok\n"
      "type 30 123\n"
      "ok\n"
      "cancel\n");
  EXPECT_EQ("message \"\" \"Enter no more than 2 characters.\"\n", out);
}

TEST_F(Script_Run, AMessageWithNoAnswerWaitingStopsTheScriptAtItsLine) {
  lower_limit_on_typing();
  const std::string out = run_script(
      "type 30 123\n"
      "ok\n"
      "click 10\n");
  EXPECT_EQ("message \"\" \"Enter no more than 2 characters.\"\n"
            "error: line 2: a message box \"\" has no answer waiting",
            out);
  // The dialog is closed with Cancel's result but without its handler, as the events below show.
  EXPECT_EQ((std::vector<INT_PTR>{IDCANCEL}), results);
  EXPECT_EQ((std::vector<std::string>{"draw -1", "customdraw 0", "update 123"}), dialog.events)
      << "nothing ran after the failing line, not even Cancel";
}

// A message that the opening shows is not the first line's doing; one that
// an `open` shows is its line's.
TEST_F(Script_Run, AMessageWithNoAnswerAsTheDialogOpensIsTheOpeningsError) {
  // The unanswered message does not end the opening function: it goes on to DoModal, which is why
  // one IDCANCEL is still recorded below.
  on_opening = [] { MessageBoxW(nullptr, u"Defaults will be used.", u"Opening", MB_OK); };
  EXPECT_EQ("message \"Opening\" \"Defaults will be used.\"\n"
            "error: as the dialog opens: a message box \"Opening\" has no answer waiting",
            run_script("show\nok\n"));
  EXPECT_EQ((std::vector<INT_PTR>{IDCANCEL}), results) << "closed without its handlers";
  EXPECT_EQ("message \"Opening\" \"Defaults will be used.\"\nmessage \"Opening\" \"Defaults will be used.\"\n"
            "error: line 3: a message box \"Opening\" has no answer waiting",
            run_script("answer message ok\nok\nopen\nok\n"));
}

// An answer left over means the dialog did not go as the script expected:
// the first one left is named at its line, once the dialogs have ended.
TEST_F(Script_Run, AnAnswerNoQuestionTookIsAnError) {
  lower_limit_on_typing();
  EXPECT_EQ("message \"\" \"Enter no more than 2 characters.\"\n"
            "error: line 3: no file dialog asked for the answer \"my file.px_\"",
            run_script("answer message ok\n"
                       "type 30 123\n"
                       "answer file my file.px_\n"
                       "ok\n"
                       "cancel\n"
                       "answer picker 3\n"));
  EXPECT_EQ((std::vector<INT_PTR>{IDCANCEL}), results) << "the dialog ended as the script said";
  // "none" is a valid picker answer for the parser, so the error comes from its not being used and
  // not from its wording.
  EXPECT_EQ("error: line 2: no colour picker asked for the answer \"none\"", run_script("cancel\nanswer picker none\n"));
}

TEST_F(Script_Run, AnActionOnADisabledControlStopsTheScript) {
  // No control of the template has the id 99. The error stops the script there, so the third line
  // never clicks and only one "check" is recorded.
  const std::string out = run_script(
      "click 10\n"
      "click 99\n"
      "click 10\n");
  EXPECT_EQ("error: line 2: control 99 is not in the dialog", out);
  EXPECT_EQ((std::vector<std::string>{"draw -1", "customdraw 0", "check"}), dialog.events);
}

TEST_F(Script_Run, OpenRunsTheDialogAgainAfterItEnded) {
  int openings = 0;
  // The script opens the dialog once by itself and twice by `open`. The lines end the first with
  // OK and the second with Cancel, and the script's end cancels the third, which gives the results
  // below.
  EXPECT_EQ("", run_script("ok\nopen\nclick 10\ncancel\nopen\n", &openings));
  EXPECT_EQ(3, openings);
  EXPECT_EQ((std::vector<INT_PTR>{IDOK, IDCANCEL, IDCANCEL}), results);
}

TEST_F(Script_Run, AnActionAfterTheDialogEndedIsAnError) {
  // A missing `open` is found when the line runs, not by the parser, so the first line still takes
  // effect.
  EXPECT_EQ("error: line 2: no dialog is open", run_script("ok\nclick 10\n"));
}

TEST_F(Script_Run, OpenWhileTheDialogIsOpenIsAnError) {
  EXPECT_EQ("error: line 1: open while a dialog is open", run_script("open\n"));
}

}  // namespace
