// nivra-plot --configure: the custom-properties dialog run from a script
// file, on a staged copy of the plug-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "staged_plugin.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace {

struct Outcome {
  int status;
  std::string output;  // stdout and stderr together
};

class Configure_Script : public testing::Test {
 protected:
  Configure_Script() {
    staged_.add_resources("en");
    staged_.add_capability_file("en");
  }

  // Runs the host program on the staged plug-in with the script and options.
  Outcome configure(const std::string& script, const std::string& options = "--no-plot") {
    const Command_Result result = run_command(command_line(staged_.dir().write("script.txt", script), options));
    return Outcome{result.status, result.out};
  }
  // The host program's command line for a script file, its output on stdout.
  std::string command_line(const std::filesystem::path& script, const std::string& options = "--no-plot") const {
    return "'" + (StagedPlugin::stage() / "nivra-plot").string() + "' --plugin '" + staged_.plugin().string() +
           "' --configure '" + script.string() + "' " + options + " 2>&1";
  }
  std::string settings_text() const {
    std::ifstream file(settings_file(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path settings_file() const { return staged_.folder() / "korva402517.px_"; }

  StagedPlugin staged_;
};

TEST_F(Configure_Script, ShowsTheDialogAndReportsHowItEnded) {
  const Outcome outcome = configure("show\nok\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_EQ(0u, outcome.output.find("\"KORVA Custom Properties\"\n-1 group \"Print Color Conversion\"")) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\n1031 static \"Quality Selection: Fast\" enabled visible\n"));
  EXPECT_NE(std::string::npos, outcome.output.find("\ndialog: OK\n"));
  EXPECT_EQ(std::string::npos, outcome.output.find("picture:")) << "no plot";
  EXPECT_EQ(std::string::npos, outcome.output.find("dialog: cancelled")) << "the script closed it, no one cancelled";
}

TEST_F(Configure_Script, TheDialogShowsTheItemsGivenOnTheCommandLine) {
  const Outcome outcome = configure(
      "show\n", "--no-plot --dpi 720 --item RASTER_ChangeColor=1 --item RASTER_ConvertColor1=1 "
                "--item RASTER_RGB_Swap1_IndexColor=0x7F7FFF");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\n1008 list \"Other Colors\" enabled visible sel=8 ")) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\n1031 static \"Quality Selection: High\" enabled visible\n"));
  EXPECT_NE(std::string::npos, outcome.output.find("\ndialog: cancelled\n")) << "the script ended with it open";
}

TEST_F(Configure_Script, MessagesAreAnsweredFromTheScriptAndPrinted) {
  std::filesystem::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "damaged";
  const Outcome outcome = configure("answer message ok\ncancel\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_EQ("message \"Custom Properties Error\" \"The contents of the definition file are incorrect.\\nDefaults "
            "will be used.\"\ndialog: cancelled\n",
            outcome.output);
}

struct Failing_Script {
  const char* name;
  const char* script;
  const char* error;
};
void PrintTo(const Failing_Script& value, std::ostream* out) { *out << value.name; }

class Failing_Scripts : public Configure_Script, public testing::WithParamInterface<Failing_Script> {};

TEST_P(Failing_Scripts, StopWithOneLineAndNoPlot) {
  const Outcome outcome = configure(GetParam().script, "--output out");
  EXPECT_NE(0, outcome.status);
  const std::string last_line = outcome.output.substr(outcome.output.rfind('\n', outcome.output.size() - 2) + 1);
  EXPECT_NE(std::string::npos, last_line.find(GetParam().error)) << outcome.output;
  EXPECT_EQ(std::string::npos, outcome.output.find("picture:")) << "no plot";
  EXPECT_EQ(std::string::npos, outcome.output.find("dialog: cancelled")) << "the script closed it, no one cancelled";
}
INSTANTIATE_TEST_SUITE_P(
    Configure_Script, Failing_Scripts,
    testing::Values(Failing_Script{"UnknownAction", "ok\nfly 3\n", "script.txt: line 2: unknown action \"fly\""},
                    Failing_Script{"ControlNotInTheDialog", "click 4711\n",
                                   "script.txt: line 1: control 4711 is not in the dialog"},
                    Failing_Script{"DisabledControl", "click 1021\n", "script.txt: line 1: control 1021 is disabled"},
                    Failing_Script{"ActionWithNoDialogOpen", "ok\nshow\n", "script.txt: line 2: no dialog is open"},
                    Failing_Script{"SnapshotWithoutFile", "snapshot\n", "line 1: snapshot needs a file name"},
                    Failing_Script{"ListClicked", "click 1012\n",
                                   "line 1: control 1012 is a list, not a button; write select 1012 POSITION"},
                    Failing_Script{"SlideWithoutHow", "slide 1012 3\n",
                                   "line 1: wrong number of words for slide (slide ID POSITION mouse|keyboard)"},
                    Failing_Script{"AnswerNeverAsked", "answer file settings.px_\nok\n",
                                   "line 1: no file dialog asked for the answer \"settings.px_\""},
                    Failing_Script{"ByteOrderMarkInsideALine", "show\n\xEF\xBB\xBFok\n",
                                   "line 2: unknown action \"\xEF\xBB\xBFok\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A script is a file of text: a device could give endless text, a pipe none.
TEST_F(Configure_Script, AScriptMustBeAFileOfBoundedSize) {
  const auto large = staged_.dir().write("large.txt", std::string((1 << 20) + 1, '#'));
  const auto fifo = staged_.dir().path() / "fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  for (const auto& [script, error] : {std::pair<std::filesystem::path, std::string>{"/dev/zero", "a dialog script must be a file"},
                                      {staged_.dir().path() / "missing.txt", "No such file or directory"},
                                      {fifo, "a dialog script must be a file"},
                                      {staged_.dir().path(), "a dialog script must be a file"},
                                      {large, "a dialog script holds at most 1 MiB"}}) {
    const Command_Result result = run_command(command_line(script));
    EXPECT_EQ(1, result.status) << script;
    EXPECT_EQ("nivra-plot: " + script.string() + ": " + error + "\n", result.out);
  }
}

TEST_F(Configure_Script, AMessageWithNoAnswerIsAnError) {
  std::filesystem::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "damaged";
  const Outcome outcome = configure("ok\n");
  EXPECT_NE(0, outcome.status);
  EXPECT_NE(std::string::npos, outcome.output.find("a message box \"Custom Properties Error\" has no answer waiting"))
      << outcome.output;
}

TEST_F(Configure_Script, ASnapshotWritesAPictureOfTheDialog) {
  const auto picture = staged_.dir().path() / "dialog picture.png";
  const Outcome outcome = configure("snapshot " + picture.string() + "\nok\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  std::ifstream file(picture, std::ios::binary);
  char signature[4] = {};
  file.read(signature, 4);
  EXPECT_EQ(std::string("\x89PNG"), std::string(signature, 4));
}

TEST_F(Configure_Script, OpenRunsTheDialogAgainInTheSameProcess) {
  const Outcome outcome = configure("ok\nopen\ncancel\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_EQ("dialog: OK\ndialog: cancelled\n", outcome.output);
}

// The session of docs/sessions: cartridge and paper, Paper Config with
// typing, a colour from the picker beside the host program, OK.
TEST_F(Configure_Script, TheDocumentedSessionRunsToItsOk) {
  std::ifstream file(std::string(SOURCE_DIR) + "/docs/sessions/whole-session.txt");
  const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  const Outcome outcome = configure(script, "--no-plot --dpi 720 --item Color8Mode=1 --item RASTER_ChangeColor=1 "
                                            "--item RASTER_ConvertColor1=1 --item RASTER_RGB_Swap1_IndexColor=0x7F7FFF");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  for (const char* line : {"\n1036 edit \"-50\" enabled visible\n", "\n1037 edit \"12\" enabled visible\n",
                           "\n1035 edit \"5\" enabled visible\n", "\n1033 edit \"1\" enabled visible\n",
                           "\n1040 slider \"\" enabled visible pos=3\n",
                           "\n1008 list \"Red\" enabled visible sel=1 ",
                           "\n1037 radio \"Photo Black\" enabled visible checked\n",
                           "\n1002 list \"Studio Semigloss Photo Paper (170)\" enabled visible sel=11 "}) {
    EXPECT_NE(std::string::npos, outcome.output.find(line)) << line << " in\n" << outcome.output;
  }
  EXPECT_EQ(outcome.output.size() - 11, outcome.output.rfind("dialog: OK\n"));
}

// What the decoder wrote of a plot: its summary's lines.
std::string summary_of(const std::filesystem::path& folder) {
  std::ifstream file(folder / "printer-data.txt");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A session that sets every kind of value, OK, and the plot in the same run:
// the engine receives them, the settings file keeps them in the record of
// paper 20 at 360 dpi, and a second opening shows them.
TEST_F(Configure_Script, APlotAfterOkPrintsWithTheValuesSet) {
  const auto out = staged_.dir().path() / "out";
  const Outcome outcome = configure(
      "click 1037\nselect 1002 11\nselect 1012 2\nselect 1011 1\nclick 1028\n"
      "click 1001\nclick 1021\nselect 1004 1\nselect 1008 3\n"
      "click 1032\ntype 1036 -50\ntype 1037 12\ntype 1035 5\ntype 1033 3\nslide 1040 3 mouse\n"
      "select 1032 2\nselect 1041 4\nok\nok\n"
      "open\nshow\nclick 1032\nshow\ncancel\ncancel\n",
      "--item Color8Mode=1 --output '" + out.string() + "'");
  ASSERT_EQ(0, outcome.status) << outcome.output;
  const std::string summary = summary_of(out);
  for (const char* line : {"media_code = 275\n", "print_direction = 3\n", "ink_density = 512\n", "feed_offset = 5\n",
                           "drying_time = 12\n", "paper_thickness = 3\n", "suction = 10\n", "cut_method = 2\n",
                           "platen_gap = 4\n", "inks = 1,11,11\n", "color_correction = 2\n", "gamma = 220\n"}) {
    EXPECT_NE(std::string::npos, summary.find(line)) << line << " in\n" << summary;
  }
  std::ifstream file(settings_file());
  const std::string settings((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t at = settings.find("<paper20>");
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(at + 16, settings.find("<gamma>2</gamma><bothway>0</bothway><inkdensity>-50</inkdensity><delaytime>12"
                                   "</delaytime><feedoffset>5</feedoffset><vacuum>3</vacuum><adjustmode>2"
                                   "</adjustmode><paperthick>3</paperthick><gap>4</gap>"))
      << settings;
  EXPECT_LT(at, settings.find("</dpi360>")) << "the record at 360 dpi";
  for (const char* line : {"\n1001 checkbox \"Apply Color Conversion\" enabled visible checked\n",
                           "\n1004 list \"Red\" enabled visible sel=1 ", "\n1008 list \"Green\" enabled visible sel=3 ",
                           "\n1002 list \"Studio Semigloss Photo Paper (170)\" enabled visible sel=11 ",
                           "\n1012 list \"2.2\" enabled visible sel=2 ",
                           "\n1028 checkbox \"Bidirectional Printing\" enabled visible unchecked\n",
                           "\n1036 edit \"-50\" enabled visible\n", "\n1037 edit \"12\" enabled visible\n",
                           "\n1035 edit \"5\" enabled visible\n", "\n1033 edit \"3\" enabled visible\n",
                           "\n1040 slider \"\" enabled visible pos=3\n",
                           "\n1032 list \"Thick Paper, Fast\" enabled visible sel=2 ",
                           "\n1041 list \"Narrow\" enabled visible sel=4 "}) {
    EXPECT_NE(std::string::npos, outcome.output.find(line)) << line << " in\n" << outcome.output;
  }
}

// Paper Suction shows no number: a move by the keys reaches the printer data
// as one by the mouse does (index 3 is suction 10; the paper's own is 100).
class Suction_Moves : public Configure_Script, public testing::WithParamInterface<const char*> {};

TEST_P(Suction_Moves, ReachThePrinterData) {
  const auto out = staged_.dir().path() / "out";
  const std::string script = "click 1032\nslide 1040 3 " + std::string(GetParam()) + "\nok\nok\n";
  const Outcome outcome = configure(script, "--output '" + out.string() + "'");
  ASSERT_EQ(0, outcome.status) << outcome.output;
  const std::string summary = summary_of(out);
  EXPECT_NE(std::string::npos, summary.find("  suction = 10\n")) << summary;
}
INSTANTIATE_TEST_SUITE_P(Configure_Script, Suction_Moves, testing::Values("mouse", "keyboard"),
                         [](const auto& info) { return std::string(info.param); });

// A cancelled dialog writes no item: the plot is as without the dialog.
// A save that fails is told by the dialog; the run still does its work and
// then fails, so that a script can tell.
TEST_F(Configure_Script, AFailedSaveStillPlotsAndThenFailsTheRun) {
  ASSERT_EQ(0, configure("ok\n").status) << "the settings file is made";
  const std::string before = settings_text();
  for (const bool read_only : {false, true}) {
    std::filesystem::permissions(settings_file(), std::filesystem::perms(read_only ? 0444 : 0644));
    const TempDir out;
    const Outcome outcome =
        configure(read_only ? "answer message ok\nok\n" : "ok\n", "--output '" + out.path().string() + "'");
    EXPECT_EQ(read_only ? 1 : 0, outcome.status) << outcome.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(out.path() / "printer-port.prn")) << "plotted all the same";
    const std::string last = "\nnivra-plot: the settings were not all saved (the dialog's messages say which)\n";
    EXPECT_EQ(read_only, outcome.output.size() > last.size() &&
                             outcome.output.compare(outcome.output.size() - last.size(), last.size(), last) == 0)
        << outcome.output;
    EXPECT_EQ(before, settings_text());
  }
}

// A settings file there at the opening that could not be read may be
// intact: OK keeps it and says so, which is a save that failed.
struct Unread_File {
  const char* name;
  void (*plant)(const std::filesystem::path& file);
  bool (*kept)(const std::filesystem::path& file);  // after the run, as the tests' own user
  bool as_user;  // unreadable to anyone but root
};
void PrintTo(const Unread_File& value, std::ostream* out) { *out << value.name; }

const std::string kUserSettings = "<korva>the user's settings</korva>";

class Unread_Files : public Configure_Script, public testing::WithParamInterface<Unread_File> {};

TEST_P(Unread_Files, AreKeptByOkAndFailTheRun) {
  std::filesystem::create_directories(settings_file().parent_path());
  GetParam().plant(settings_file());
  const std::filesystem::path script = staged_.dir().write("script.txt", "answer message ok\nanswer message ok\nok\n");
  const std::string not_read = "\nmessage \"Custom Properties Error\" \"The definition file could not be read when "
                               "Custom Properties opened, so it was not updated:\\n" +
                               settings_file().string() + "\"\n";
  const std::string last =
      "dialog: OK\nnivra-plot: the settings were not all saved (the dialog's messages say which)\n";
  const auto run = [&] {
    const Command_Result result = run_command(command_line(script));
    EXPECT_EQ(1, result.status) << result.out;
    EXPECT_NE(std::string::npos, result.out.find(not_read)) << result.out;
    EXPECT_EQ(last, result.out.substr(result.out.size() - std::min(result.out.size(), last.size()))) << result.out;
  };
  if (GetParam().as_user) {
    unprivileged::give(staged_.dir().path());
    unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", run);
  } else {
    run();
  }
  EXPECT_TRUE(GetParam().kept(settings_file()));
}

INSTANTIATE_TEST_SUITE_P(
    Configure_Script, Unread_Files,
    testing::Values(
        Unread_File{"LargerThanTheStore",
                    [](const auto& file) { std::ofstream(file) << kUserSettings << std::string(1 << 16, ' '); },
                    [](const auto& file) { return file_text(file) == kUserSettings + std::string(1 << 16, ' '); },
                    false},
        Unread_File{"AFolder", [](const auto& file) { std::filesystem::create_directory(file); },
                    [](const auto& file) {
                      return std::filesystem::is_directory(file) && std::filesystem::is_empty(file);
                    },
                    false},
        Unread_File{"WriteOnly",
                    [](const auto& file) {
                      std::ofstream(file) << kUserSettings;
                      std::filesystem::permissions(file, std::filesystem::perms::owner_write);
                    },
                    [](const auto& file) {
                      std::filesystem::permissions(file, std::filesystem::perms::owner_read,
                                                   std::filesystem::perm_options::add);
                      return file_text(file) == kUserSettings;
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Configure_Script, APlotAfterCancelIsAsWithoutTheDialog) {
  const auto plain = staged_.dir().path() / "plain";
  const auto cancelled = staged_.dir().path() / "cancelled";
  ASSERT_EQ(0, configure("cancel\n", "--output '" + plain.string() + "'").status);
  std::filesystem::remove(settings_file());
  const Outcome outcome = configure("select 1012 2\nclick 1032\ntype 1036 30\nok\ncancel\n",
                                    "--output '" + cancelled.string() + "'");
  ASSERT_EQ(0, outcome.status) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("dialog: cancelled"));
  EXPECT_EQ(summary_of(plain), summary_of(cancelled));
  EXPECT_TRUE(std::filesystem::exists(settings_file())) << "a first opening makes the default file";
}

// Export and Import from a script: the file dialogs are printed and answered.
TEST_F(Configure_Script, ScriptsAnswerTheFileDialogsOfExportAndImport) {
  const auto folder = staged_.dir().path() / "exported";
  std::filesystem::create_directories(folder);
  const Outcome outcome = configure("ok\nopen\nanswer file " + (folder / "any.px_").string() +
                                    "\nclick 1034\nanswer file " + (folder / "korva402517.px_").string() +
                                    "\nclick 1033\nanswer file cancel\nclick 1033\ncancel\n");
  ASSERT_EQ(0, outcome.status) << outcome.output;
  const std::string exported = "\"" + (folder / "korva402517.px_").string() + "\"";
  const std::string settings = "\"" + settings_file().string() + "\"";
  EXPECT_EQ("dialog: OK\nfile-dialog \"Select Folder\"\nfile-copy " + settings + " " + exported + "\n" +
                "file-dialog \"Select Advanced Definitions File to Import\"\nfile-copy " + exported + " " + settings +
                "\nfile-dialog \"Select Advanced Definitions File to Import\"\ndialog: cancelled\n",
            outcome.output);
  EXPECT_TRUE(std::filesystem::exists(folder / "korva402517.px_"));
}

// An answer without a folder part exports into the current folder: the
// line names the file written there, or that it failed.
TEST_F(Configure_Script, ExportNamesTheFileItWroteOrFailedToWrite) {
  const std::filesystem::path free = staged_.dir().path() / "free", blocked = staged_.dir().path() / "blocked";
  std::filesystem::create_directories(free);
  std::filesystem::create_directories(blocked / "korva402517.px_");  // a folder in the way
  const auto script = staged_.dir().write("script.txt", "ok\nopen\nanswer file exported2\nclick 1034\nok\n");
  const auto answered = staged_.dir().write("answered.txt",
                                            "ok\nopen\nanswer file exported2\nanswer message ok\nclick 1034\nok\n");
  const std::string copy = "\nfile-copy \"" + settings_file().string() + "\" \"";
  const struct {
    std::filesystem::path folder, script;
    const char* end;
  } cases[] = {{free, script, "\"\n"}, {blocked, answered, "\" failed\n"}};
  for (const auto& [folder, script_file, end] : cases) {
    const Command_Result result = run_command("cd " + quoted(folder.string()) + " && " + command_line(script_file));
    EXPECT_NE(std::string::npos, result.out.find(copy + (folder / "korva402517.px_").string() + end)) << result.out;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(free / "korva402517.px_"));
}

// Cancel keeps what happened to the file before it: a damaged file replaced
// at the opening, a completed Import.
TEST_F(Configure_Script, ACancelledDialogKeepsTheReplacedAndTheImportedFile) {
  std::filesystem::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "damaged";
  ASSERT_EQ(0, configure("answer message ok\ncancel\n").status);
  std::ifstream replaced(settings_file());
  const std::string defaults((std::istreambuf_iterator<char>(replaced)), std::istreambuf_iterator<char>());
  EXPECT_EQ(0u, defaults.find("<korva>\n")) << defaults;

  std::string imported = defaults;
  imported.replace(imported.find("<gamma>"), 16, "<gamma>2</gamma>");
  ASSERT_NE(defaults, imported);
  const auto chosen = staged_.dir().write("elsewhere/korva402517.px_", imported);
  const Outcome outcome = configure("answer file " + chosen.string() + "\nclick 1033\nshow\ncancel\n");
  ASSERT_EQ(0, outcome.status) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\ndialog: cancelled\n"));
  std::ifstream kept(settings_file());
  EXPECT_EQ(imported, std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()));
}

// Several host programs pressing OK at once on one settings file, each
// saving its own ink density four times. A save may be refused while
// another program reads the file (its message is answered); what reaches
// the file is whole: a reader meanwhile finds a complete text, after each
// round, which starts from the default file, it is one writer's, and
// nothing is left beside it.
TEST_F(Configure_Script, OkFromSeveralProgramsAtOnceLeavesOneWritersWholeText) {
  constexpr int kWriters = 6;
  constexpr int kRounds = 20;
  ASSERT_EQ(0, configure("cancel\n").status);
  const std::string defaults = settings_text();
  std::string answers;
  for (int message = 0; message < 8; ++message) answers += "answer message ok\n";  // two an opening at most
  std::vector<std::string> texts;
  std::string at_once;
  for (int writer = 0; writer < kWriters; ++writer) {
    const std::string name = "writer" + std::to_string(writer);
    const std::string actions = "click 1032\ntype 1036 " + std::to_string(writer * 10 - 25) +
                                "\nok\nok\nopen\nok\nopen\nok\nopen\nok\n";
    const Command_Result alone = run_command(command_line(staged_.dir().write(name + "-alone.txt", actions)));
    ASSERT_EQ(0, alone.status) << alone.out;
    texts.push_back(settings_text());
    // Alone, no save is refused: the spare answers are left, which is all
    // a writer may complain of.
    at_once += "{ " + command_line(staged_.dir().write(name + ".txt", answers + actions)) +
               " | grep -v -e '^dialog: ' -e '^message ' -e 'no message box asked for the answer \"ok\"$'" +
               " | sed 's/^/" + name + ": /'; } & ";
  }
  std::set<std::string> distinct(texts.begin(), texts.end());
  distinct.insert(defaults);
  ASSERT_EQ(static_cast<std::size_t>(kWriters + 1), distinct.size());
  const auto whole = [&](const std::string& text) {
    return text == defaults || std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    staged_.dir().write(std::filesystem::relative(settings_file(), staged_.dir().path()), defaults);
    Command_Result result;
    std::atomic<bool> ended{false};
    std::thread writers([&] {
      result = run_command(at_once + "wait");
      ended = true;
    });
    // Whoever reads the file meanwhile finds a whole text.
    std::string torn;
    while (!ended && torn.empty()) {
      const std::string seen = settings_text();
      if (!whole(seen)) torn = seen.empty() ? "(empty)" : seen;
    }
    writers.join();
    EXPECT_EQ("", torn.substr(0, 200)) << "round " << round;
    EXPECT_EQ("", result.out) << "round " << round;
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), settings_text())) << "round " << round;
    for (const auto& entry : std::filesystem::directory_iterator(staged_.folder())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "en" || name == "korva402517.px_" || name == staged_.plugin().filename().string())
          << "round " << round << ": " << name;
    }
  }
}

// The dialogs as they open on the capability file's own configuration,
// every control in template order with its text and state, compared with
// the texts in tests/host_program/golden. They were read against the design
// before they were kept; a change of any control shows here.
//
// To accept a change on purpose, regenerate them from the staged build and
// read the difference before committing it; the last line that the program
// prints, "dialog: cancelled", is not part of a dump:
//   S='show\ncancel\n'; P='click 1032\nshow\ncancel\ncancel\n'; G=tests/host_program/golden
//   build/stage/nivra-plot --dpi 360 --configure <(printf "$S") --no-plot | sed '$d' > $G/custom_properties_360dpi.txt
//   build/stage/nivra-plot --dpi 720 --configure <(printf "$S") --no-plot | sed '$d' > $G/custom_properties_720dpi.txt
//   build/stage/nivra-plot --dpi 720 --configure <(printf "$P") --no-plot | sed '$d' > $G/paper_config.txt
// The first opening leaves build/stage/plotters/korva402517.px_ behind.
struct Opening_Dump {
  const char* name;
  const char* options;
  const char* script;
  const char* golden;
};

void PrintTo(const Opening_Dump& dump, std::ostream* out) { *out << dump.golden; }

class Opening_Dumps : public Configure_Script, public testing::WithParamInterface<Opening_Dump> {};

TEST_P(Opening_Dumps, ShowTheGoldenText) {
  std::ifstream file(std::string(SOURCE_DIR) + "/tests/host_program/golden/" + GetParam().golden, std::ios::binary);
  const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(golden.empty()) << GetParam().golden;
  const Outcome outcome = configure(GetParam().script, std::string("--no-plot ") + GetParam().options);
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(golden + "dialog: cancelled\n", outcome.output);
}

INSTANTIATE_TEST_SUITE_P(
    Configure_Script, Opening_Dumps,
    testing::Values(Opening_Dump{"CustomPropertiesAt360Dpi", "--dpi 360", "show\ncancel\n",
                                 "custom_properties_360dpi.txt"},
                    Opening_Dump{"CustomPropertiesAt720Dpi", "--dpi 720", "show\ncancel\n",
                                 "custom_properties_720dpi.txt"},
                    Opening_Dump{"PaperConfig", "--dpi 720", "click 1032\nshow\ncancel\ncancel\n", "paper_config.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
