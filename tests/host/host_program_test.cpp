// nivra-plot --configure: the custom-properties dialog run from a script
// file, on a staged copy of the plug-in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "staged_plugin.h"

namespace {

struct Outcome {
  // The exit code, or -1 if the pipe could not be opened or the shell did not exit normally.
  int status;
  std::string output;  // stdout and stderr together
};

// Gives each case a staged plug-in of its own with English resources and a capability file. The
// cases run the real program as a child process and judge it by its exit code and the text it
// prints.
class Host_Program : public testing::Test {
 protected:
  Host_Program() {
    staged_.add_resources("en");
    staged_.add_capability_file("en");
  }

  // Runs the host program on the staged plug-in with the script and options.
  Outcome configure(const std::string& script, const std::string& options = "--no-plot") {
    // Each call writes the script anew under the same name, which is the name the program's error
    // lines quote.
    const auto path = staged_.dir().write("script.txt", script);
    // Paths stand in single quotes because they may hold spaces, so they must not hold a single
    // quote themselves. The options are left unquoted for the shell to split into words.
    const std::string command = "'" + (StagedPlugin::stage() / "nivra-plot").string() + "' --plugin '" +
                                staged_.plugin().string() + "' --configure '" + path.string() + "' " + options +
                                " 2>&1";
    Outcome outcome{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    // The output is read to its end before pclose(), so the child cannot block on a full pipe
    // while it is being waited for.
    std::size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, read);
    // pclose() gives a wait status, not an exit code, so it has to be taken apart with the wait
    // macros.
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }
  // Cases that plant a damaged file here create the parent folders first, since opening a stream
  // does not make them.
  std::filesystem::path settings_file() const { return staged_.folder() / "korva402517.px_"; }

  StagedPlugin staged_;
};

TEST_F(Host_Program, ShowsTheDialogAndReportsHowItEnded) {
  const Outcome outcome = configure("show\nok\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  // Position 0 means that the listing comes first, with nothing printed ahead of it.
  EXPECT_EQ(0u, outcome.output.find("\"KORVA Custom Properties\"\n-1 group \"Print Color Conversion\"")) << outcome.output;
  // The newlines at both ends make the whole line match, so extra state after "visible" would
  // fail.
  EXPECT_NE(std::string::npos, outcome.output.find("\n1031 static \"Quality Selection: Fast\" enabled visible\n"));
  EXPECT_NE(std::string::npos, outcome.output.find("\ndialog: OK\n"));
  EXPECT_EQ(std::string::npos, outcome.output.find("picture:")) << "no plot";
}

// The script has neither ok nor cancel. Running out of steps closes the dialog as cancelled and
// still counts as success.
TEST_F(Host_Program, TheDialogShowsTheItemsGivenOnTheCommandLine) {
  const Outcome outcome = configure(
      "show\n", "--no-plot --dpi 720 --item RASTER_ChangeColor=1 --item RASTER_ConvertColor1=1 "
                "--item RASTER_RGB_Swap1_IndexColor=0x7F7FFF");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\n1008 list \"Other Colors\" enabled visible sel=8 ")) << outcome.output;
  EXPECT_NE(std::string::npos, outcome.output.find("\n1031 static \"Quality Selection: High\" enabled visible\n"));
  EXPECT_NE(std::string::npos, outcome.output.find("\ndialog: cancelled\n")) << "the script ended with it open";
}

TEST_F(Host_Program, MessagesAreAnsweredFromTheScriptAndPrinted) {
  std::filesystem::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "damaged";
  const Outcome outcome = configure("answer message ok\ncancel\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  // The line break inside the message is printed as a backslash and an 'n', which keeps each
  // message on one line. Comparing the whole output also shows that nothing else is printed.
  EXPECT_EQ("message \"Custom Properties Error\" \"The contents of the definition file are incorrect.\\nDefaults "
            "will be used.\"\ndialog: cancelled\n",
            outcome.output);
}

struct Failing_Script {
  const char* name;
  const char* script;
  const char* error;
};
// Host_Program is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class Failing_Scripts : public Host_Program, public testing::WithParamInterface<Failing_Script> {};

TEST_P(Failing_Scripts, StopWithOneLineAndNoPlot) {
  // A plot is asked for here, unlike in the other cases, so the missing "picture:" line shows that
  // the script's failure prevented it.
  const Outcome outcome = configure(GetParam().script, "--output out");
  EXPECT_NE(0, outcome.status);
  // Searching from size - 2 skips the final newline: in "a\nb\n" it finds index 1, and the last
  // line starts at 2. With no earlier newline, npos + 1 wraps to 0 and the whole output is taken.
  const std::string last_line = outcome.output.substr(outcome.output.rfind('\n', outcome.output.size() - 2) + 1);
  EXPECT_NE(std::string::npos, last_line.find(GetParam().error)) << outcome.output;
  EXPECT_EQ(std::string::npos, outcome.output.find("picture:")) << "no plot";
}
INSTANTIATE_TEST_SUITE_P(
    Host_Program, Failing_Scripts,
    testing::Values(Failing_Script{"UnknownAction", "ok\nfly 3\n", "script.txt: line 2: unknown action \"fly\""},
                    Failing_Script{"ControlNotInTheDialog", "click 4711\n",
                                   "script.txt: line 1: control 4711 is not in the dialog"},
                    Failing_Script{"DisabledControl", "click 1021\n", "script.txt: line 1: control 1021 is disabled"},
                    Failing_Script{"ActionWithNoDialogOpen", "ok\nshow\n", "script.txt: line 2: no dialog is open"},
                    Failing_Script{"SnapshotWithoutFile", "snapshot\n", "line 1: snapshot needs a file name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Host_Program, AMessageWithNoAnswerIsAnError) {
  std::filesystem::create_directories(settings_file().parent_path());
  std::ofstream(settings_file()) << "damaged";
  // The same damaged file as above, but the script queues no answer: the run must fail and not
  // wait for one.
  const Outcome outcome = configure("ok\n");
  EXPECT_NE(0, outcome.status);
  EXPECT_NE(std::string::npos, outcome.output.find("a message box \"Custom Properties Error\" has no answer waiting"))
      << outcome.output;
}

TEST_F(Host_Program, ASnapshotWritesAPictureOfTheDialog) {
  // The space in the name is deliberate: snapshot must take the rest of its line as the file name.
  const auto picture = staged_.dir().path() / "dialog picture.png";
  const Outcome outcome = configure("snapshot " + picture.string() + "\nok\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  std::ifstream file(picture, std::ios::binary);
  // Zeroed so that a missing or short file compares unequal to the signature.
  char signature[4] = {};
  file.read(signature, 4);
  EXPECT_EQ(std::string("\x89PNG"), std::string(signature, 4));
}

TEST_F(Host_Program, OpenRunsTheDialogAgainInTheSameProcess) {
  const Outcome outcome = configure("ok\nopen\ncancel\n");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  // Both endings come from one run of the program, and the second dialog's result must not repeat
  // the first's.
  EXPECT_EQ("dialog: OK\ndialog: cancelled\n", outcome.output);
}

// The session of docs/sessions: cartridge and paper, Paper Config with
// typing, a colour from the picker beside the host program, OK.
TEST_F(Host_Program, TheDocumentedSessionRunsToItsOk) {
  std::ifstream file(std::string(SOURCE_DIR) + "/docs/sessions/whole-session.txt");
  // The extra parentheses keep this from being read as a function declaration.
  const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty script, so the case stops here with a clear
  // cause.
  ASSERT_FALSE(script.empty());
  const Outcome outcome = configure(script, "--no-plot --dpi 720 --item Color8Mode=1 --item RASTER_ChangeColor=1 "
                                            "--item RASTER_ConvertColor1=1 --item RASTER_RGB_Swap1_IndexColor=0x7F7FFF");
  EXPECT_EQ(0, outcome.status) << outcome.output;
  // The lines may appear anywhere in the output and in any order. Number 1037 occurs both as an
  // edit and as a radio button, so the control's kind is part of what is matched.
  for (const char* line : {"\n1036 edit \"-50\" enabled visible\n", "\n1037 edit \"12\" enabled visible\n",
                           "\n1035 edit \"5\" enabled visible\n", "\n1033 edit \"1\" enabled visible\n",
                           "\n1040 slider \"\" enabled visible pos=3\n",
                           "\n1008 list \"Red\" enabled visible sel=1 ",
                           "\n1037 radio \"Photo Black\" enabled visible checked\n",
                           "\n1002 list \"Studio Semigloss Photo Paper (170)\" enabled visible sel=11 "}) {
    EXPECT_NE(std::string::npos, outcome.output.find(line)) << line << " in\n" << outcome.output;
  }
  // "dialog: OK\n" is 11 characters long, so its last occurrence must end exactly where the output
  // ends.
  EXPECT_EQ(outcome.output.size() - 11, outcome.output.rfind("dialog: OK\n"));
}

}  // namespace
