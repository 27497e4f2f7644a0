/*
 * Starts the nivra-plot program as a command of its own and checks its exit status, both output
 * streams and the files it leaves. Refused command lines and failures stand in tables that share
 * one test body, as do the names of the files a plot writes; the remaining cases are single tests.
 * A test that runs the program builds its own Setting, arranges the staged plug-in's folder,
 * plots, then compares. The arranging must come first: a fresh Setting has no capability file
 * until edit_capability_file has been called. Two tests drive Terminal_Progress directly in this
 * process, without starting the program.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "host_setting.h"
#include "leftovers.h"
#include "nivra/test_hooks.h"
#include "staged_plugin.h"
#include "temp_dir.h"
#include "terminal_progress.h"
#include "unprivileged.h"

namespace {

// One row of the table of refused runs. Rows are aggregates, so one that needs nothing special
// gives just the first three members and takes the defaults for the rest. The order of the members
// therefore matters: a new one belongs at the end, or every row has to change.
struct Refused_Plot {
  const char* name;
  // Shell text rather than a list of arguments: '' hands the program an empty argument, and a
  // value with a space or a control byte in it needs quotes.
  std::string options;
  // Looked for anywhere in the error text, so a row may give just a part. A part that ends in a
  // newline also fixes where the message stops: "--media: the value is empty\n" fails as soon as a
  // hint is added after it.
  const char* told;  // in the one line of error
  // Runs before the plot. A row with an arrangement of its own replaces this default, so it has to
  // call edit_capability_file itself wherever the run gets as far as reading the capability file.
  std::function<void(Setting&)> arrange = [](Setting& s) { s.edit_capability_file("", ""); };
  // Handed to Setting::plot as its second argument; DiskFullWithManyCopies is the row that sets
  // it.
  int file_blocks = 0;
  int status = 1;  // set for each instantiation: 2 for a usage error, 1 for a failure
};

// Takes the rows by value, so the braced list in each instantiation becomes a vector that can be
// changed and handed back. It overwrites the status of every row: a status written in a row itself
// would be lost.
std::vector<Refused_Plot> with_status(int status, std::vector<Refused_Plot> plots) {
  for (Refused_Plot& plot : plots) plot.status = status;
  return plots;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Refused_Plot. Without it a failed case would be described by a dump of the object's bytes
// instead of its name.
void PrintTo(const Refused_Plot& value, std::ostream* out) { *out << value.name; }

class Refused_Plots : public testing::TestWithParam<Refused_Plot> {};

// No summary, and nothing half-written under any name.
void expect_no_summary(const std::filesystem::path& out) {
  // Asks for a regular file, not for mere existence, because the SummaryCannotBeWritten row puts a
  // folder under this very name. A missing output folder passes too: is_regular_file gives false
  // for a path that is not there.
  EXPECT_FALSE(std::filesystem::is_regular_file(out / "printer-data.txt"));
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(out));
}

// Runs once for each row of both instantiations below. Beyond the status it holds the error text
// to one form: a single line that starts with the program's name, has a message after it and
// contains the row's text.
TEST_P(Refused_Plots, FailWithOneLineAndLeaveNoSummary) {
  Setting setting;
  // The parameter is const and shared, while the Setting belongs to this run, so whatever a row
  // breaks in the staged folder stays out of the other rows.
  GetParam().arrange(setting);
  const Command_Result result = setting.plot(GetParam().options, GetParam().file_blocks);
  EXPECT_EQ(GetParam().status, result.status) << result.out << result.err;
  // Counts newlines in the whole error text, so a second line fails the row, and so does a message
  // that lacks its final newline.
  EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
  // rfind with position 0 can match nowhere but at the start, which makes it a test for a prefix:
  // 0 if the text starts so, npos otherwise.
  EXPECT_EQ(0u, result.err.rfind("nivra-plot: ", 0)) << result.err;
  EXPECT_EQ(std::string::npos, result.err.find("nivra-plot:  ")) << "an empty message: " << result.err;
  EXPECT_NE(std::string::npos, result.err.find(GetParam().told)) << result.err;
  expect_no_summary(setting.out());
}

// Far more digits than any integer type holds. The row that uses it expects just the opening "999
// of the echoed value, which leaves open how much of a long value the message repeats.
const std::string k5000Nines(5000, '9');

// Usage errors, all with status 2. The hints keep a glued value: --dpl=720 is answered with
// --dpi=720. P9 is one letter away from each of P0 to P3, and the hint is the first, P0. The rows
// near 2^64 use numbers that would look valid if they wrapped: -18446744073709551615 is -2^64 + 1
// and would become 1, a fine number of copies, while 0xFFFFFFFFFFFFFFFF would become -1, inside
// the signed 32-bit range. Row names become part of the test names, so they must be unique here
// and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Refused_Plots,
    testing::ValuesIn(with_status(
        2, {
        Refused_Plot{"MisspeltOption", "--medai A4", "unknown option \"--medai\"; did you mean \"--media\"? (nivra-plot --help"},
        Refused_Plot{"MisspeltOptionWithItsValue", "--dpl=720", "unknown option \"--dpl=720\"; did you mean \"--dpi=720\"?"},
        Refused_Plot{"ValueAfterEqualsIsChecked", "--dpi=500", "--dpi: entry 0 has no 500 dpi; it has 360, 720"},
        Refused_Plot{"ValueAfterEqualsIsEmpty", "--media=", "--media: the value is empty\n"},
        Refused_Plot{"ValueLeftOutBeforeDoubleDash", "--media --", "--media needs a value before --\n"},
        Refused_Plot{"ValueLeftOutBeforeAGluedOption", "--media --dpi=720", "--media needs a value before --dpi=720\n"},
        Refused_Plot{"ArgumentAfterDoubleDash", "--info -- --media", "unexpected argument \"--media\": nivra-plot takes options alone"},
        Refused_Plot{"ArgumentWithoutDashes", "media A4", "unexpected argument \"media\": nivra-plot takes options alone"},
        Refused_Plot{"ValueGivenToVersion", "--version=2", "--version takes no value\n"},
        Refused_Plot{"ValueGivenToAFlag", "--info=yes", "--info takes no value\n"},
        Refused_Plot{"OneDash", "-dpi 720", "unknown option \"-dpi\"; did you mean \"--dpi\"?"},
        Refused_Plot{"MisspeltFlag", "--fullsize", "unknown option \"--fullsize\"; did you mean \"--full-size\"?"},
        Refused_Plot{"FarFromEveryOption", "--colour 3", "unknown option \"--colour\" (nivra-plot --help lists the options)"},
        Refused_Plot{"ValueLeftOut", "--media --dpi 720", "--media needs a value before --dpi"},
        Refused_Plot{"SourceInLowerCase", "--source p1", "no paper source \"p1\"; did you mean \"P1\"?"},
        Refused_Plot{"SourceOneLetterOver", "--source P11", "no paper source \"P11\"; did you mean \"P1\"?"},
        Refused_Plot{"MediaInLowerCase", "--media a4_roll_paper_portrait",
                     "did you mean \"A4_Roll_Paper_Portrait\"?"},
        Refused_Plot{"OptionInUpperCase", "--MEDIA A4_Roll_Paper_Portrait", "did you mean \"--media\"?"},
        Refused_Plot{"NoValue", "--media", "--media needs a value"},
        Refused_Plot{"UnknownDrawing", "--drawing circle", "--drawing: \"circle\" is neither sample nor lines\n"},
        Refused_Plot{"DrawingOneLetterOff", "--drawing line",
                     "--drawing: \"line\" is neither sample nor lines; did you mean \"lines\"?\n"},
        Refused_Plot{"ItemWithoutAValue", "--item Foo", "--item: \"Foo\" is not NAME=VALUE"},
        Refused_Plot{"ItemWithoutAName", "--item =1", "--item: \"=1\" is not NAME=VALUE"},
        Refused_Plot{"UnknownLanguage", "--language English",
                     "--language: the plotter driver has no language \"English\"; it has en"},
        Refused_Plot{"EmptyOutput", "--output ''", "--output: the value is empty"},
        Refused_Plot{"CopiesNaN", "--copies NaN", "--copies: \"NaN\" is not a whole number"},
        Refused_Plot{"CopiesEmpty", "--copies ''", "--copies: the value is empty"},
        Refused_Plot{"CopiesWithAnExponent", "--copies 1e3", "--copies: \"1e3\""},
        Refused_Plot{"CopiesOf20Nines", "--copies 99999999999999999999", "--copies: \"99999999999999999999\""},
        Refused_Plot{"EntryNaN", "--entry nan", "--entry: \"nan\""},
        Refused_Plot{"ItemNotANumber", "--item FeedOffset_360=abc", "--item FeedOffset_360: \"abc\""},
        Refused_Plot{"ItemOf5000Nines", "--item FeedOffset_360=" + k5000Nines, "--item FeedOffset_360: \"999"},
        Refused_Plot{"BooleanItemOf2", "--item RASTER_ChangeColor=2", "--item RASTER_ChangeColor: \"2\""},
        Refused_Plot{"UnknownSource", "--source P9",
                     "--source: the model has no paper source \"P9\"; did you mean \"P0\"? (nivra-plot --info lists "
                     "the paper sources)"},
        Refused_Plot{"MisspeltMedia", "--media A4_Roll_Paper_Portriat",
                     "--media: unknown media size \"A4_Roll_Paper_Portriat\"; did you mean \"A4_Roll_Paper_Portrait\"? "
                     "(nivra-plot --info lists the media sizes)"},
        Refused_Plot{"FarFromEveryMedia", "--media Letter", "--media: unknown media size \"Letter\" (nivra-plot --info"},
        Refused_Plot{"UnknownEntry", "--entry 9", "--entry: no resolution/colour entry 9 (nivra-plot --info lists the entries)"},
        Refused_Plot{"UnknownResolution", "--dpi 500", "--dpi: entry 0 has no 500 dpi; it has 360, 720"},
        Refused_Plot{"MisspeltItem", "--item FeedOfset_360=1",
                     "--item: no custom item \"FeedOfset_360\"; did you mean \"FeedOffset_360\"? (nivra-plot --info lists "
                     "the custom items)"},
        Refused_Plot{"InfoChecksItsOptions", "--info --media A4", "--media: unknown media size \"A4\""},
        // Echoed values stay one readable line.
        Refused_Plot{"BytesThatAreNoUtf8", "--media 'A4\xff\r'", "--media: unknown media size \"A4\\xff\\x0d\""},
        Refused_Plot{"DeleteIsEscaped", "--media 'A4\x7F'", "--media: unknown media size \"A4\\x7f\""},
        // Each range as its option takes it, whole: the line ends there.
        Refused_Plot{"CopiesOf0", "--copies 0", "--copies: \"0\" is not a whole number from 1 to 2147483647\n"},
        Refused_Plot{"EntryBelow0", "--entry -1", "--entry: \"-1\" is not a whole number from 0 to 2147483647\n"},
        Refused_Plot{"BooleanItemOf2IsToldItsRange", "--item RASTER_ChangeColor=2",
                     "--item RASTER_ChangeColor: \"2\" is not a whole number from 0 to 1\n"},
        Refused_Plot{"LongItemAbove32Bits", "--item FeedOffset_360=2147483648",
                     "--item FeedOffset_360: \"2147483648\" is not a whole number from -2147483648 to 2147483647\n"},
        // Beyond 2^62 a number is refused, never wrapped into the range.
        Refused_Plot{"CopiesOfMinus2To64Plus1", "--copies -18446744073709551615",
                     "--copies: \"-18446744073709551615\" is not a whole number from 1 to 2147483647\n"},
        Refused_Plot{"EntryOfMinus2To64Plus1", "--entry -0xFFFFFFFFFFFFFFFF",
                     "--entry: \"-0xFFFFFFFFFFFFFFFF\" is not a whole number from 0 to 2147483647\n"},
        Refused_Plot{"LongItemOf2To64Less1", "--item RASTER_RGB_Back_Color=0xFFFFFFFFFFFFFFFF",
                     "--item RASTER_RGB_Back_Color: \"0xFFFFFFFFFFFFFFFF\" is not a whole number from -2147483648 to "
                     "2147483647\n"},
        Refused_Plot{"BooleanItemOfMinus2To64Plus1", "--item RASTER_ChangeColor=-18446744073709551615",
                     "--item RASTER_ChangeColor: \"-18446744073709551615\" is not a whole number from 0 to 1\n"}})),
    [](const testing::TestParamInfo<Refused_Plot>& info) { return std::string(info.param.name); });

// Failures, all with status 1: the options themselves are well formed, and the run breaks on the
// output folder, the plug-in, the capability file or a write. Where the fault lies in the files
// rather than in an option, the row brings it about in its arrangement. The 100 at the end of the
// disk-full row is file_blocks: at 512 bytes a block it gives the 50 kB named there, less than one
// copy needs.
INSTANTIATE_TEST_SUITE_P(
    Failures, Refused_Plots,
    testing::ValuesIn(with_status(
        1, {
        Refused_Plot{"OutputBelowAFile", "--output /dev/null/plot.prn",
                     "--output: the folder /dev/null cannot be made: Not a directory"},
        Refused_Plot{"PluginMissing", "--plugin /no/such/driver.nvd",
                     "cannot load the plotter driver /no/such/driver.nvd: No such file or directory"},
        Refused_Plot{"PluginAFolder", "--plugin /tmp", "cannot load the plotter driver /tmp: it is a folder"},
        Refused_Plot{"PluginNoLibrary", "--plugin /dev/null",
                     "cannot load the plotter driver /dev/null: it is no library this system can load"},
        // The start-up's own message box is part of the one line.
        Refused_Plot{"PluginWithoutItsResources", "",
                     ": its start-up failed (DLL not found: Korva_mr402517_en14_32_11Res.dll)",
                     [](Setting& s) { std::filesystem::remove_all(s.staged.folder() / "en"); }},
        Refused_Plot{"PrinterDataOverAFolder", "", "printer-port.prn: Is a directory",
                     [](Setting& s) {
                       // This arrangement stands in for the default one, so the capability file
                       // has to be put in place here; otherwise the run would fail on that before
                       // it came to the printer data.
                       s.edit_capability_file("", "");
                       // A folder under the name of the printer data makes opening that file fail
                       // with "Is a directory". The call also makes the output folder above it.
                       std::filesystem::create_directories(s.out() / "printer-port.prn");
                     }},
        // The file named as this system writes paths.
        Refused_Plot{"CapabilityFileSyntax", "",
                     "/en/korva_mr402517_en14_32_11.DRC, line 401: unexpected text after the statement (in PM_Object::load)",
                     [](Setting& s) { s.edit_capability_file("copies = 1\n", "copies = 1 1\n"); }},
        Refused_Plot{"CapabilityFileDepth", "", "the capability file could not be read (",
                     [](Setting& s) { s.edit_capability_file("depth = 256", "depth = 7"); }},
        Refused_Plot{"ExtremePage", "", "a printable area beyond the largest page",
                     [](Setting& s) {
                       // Changes one number, 207.01 to 100000. Unchanged, 207.01 - 2.9633 =
                       // 204.0467 mm comes to 2892 dots at 360 dpi, the width the AFolder row
                       // below expects.
                       s.edit_capability_file("[2.9633, 207.01, 2.9633, 294.005]", "[2.9633, 100000, 2.9633, 294.005]");
                     }},
        Refused_Plot{"SummaryCannotBeWritten", "", "printer-data.txt: Is a directory",
                     [](Setting& s) {
                       s.edit_capability_file("", "");
                       // The folder takes the summary's name, so the failure comes at the summary
                       // and not at the printer data. The shared check for no summary still holds,
                       // as a folder is no regular file.
                       std::filesystem::create_directories(s.out() / "printer-data.txt");
                     }},
        // 50 kB of printer data fit, a copy takes 360 kB; the plot stops at the first write that fails.
        Refused_Plot{"DiskFullWithManyCopies", "--copies 1000",
                     "the printer data could not be written: ", [](Setting& s) { s.edit_capability_file("", ""); }, 100},
        // A device that takes no data: the first write fails, and the system says why.
        Refused_Plot{"DeviceThatTakesNothing", "--output /dev/full",
                     "the printer data could not be written: /dev/full: No space left on device"}})),
    [](const testing::TestParamInfo<Refused_Plot>& info) { return std::string(info.param.name); });

// Transcribed from the model's capability file.
TEST(Host_Program, InfoListsWhatTheOptionsMayName) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result result = setting.plot("--info");
  ASSERT_EQ(0, result.status) << result.err;
  // A leading newline ties a fragment to the start of a line, a trailing one to its end. Where a
  // heading and its entries share a fragment, their order is checked as well:
  // A4_Roll_Paper_Portrait must come straight after the media heading, and P0 to P3 must follow
  // one another with nothing between.
  for (const char* line :
       {"media sizes (--media):\n  A4_Roll_Paper_Portrait\n", "\n  A0_Roll_Paper_Portrait\n",
        "paper sources (--source):\n  P0\n  P1\n  P2\n  P3\n", "resolution/colour entries (--entry, --dpi):\n",
        "\n  4 Monochrome               colour system 2, depth 2, dpi 360 720\n", "custom items (--item NAME=VALUE):\n",
        "\n  RASTER_ChangeColor               Boolean  default 0, 0 or 1\n",
        "\n  RASTER_RGB_Back_Color            Long     default 16777215, any signed 32-bit value\n",
        "\n  FeedOffset_720                   Long     default 0, largest 70\n",
        "\n  PaperThick_360                   Long     default 1, largest 15\n"}) {
    EXPECT_NE(std::string::npos, result.out.find(line)) << line;
  }
}

// What --info lists is the capability file's, whatever the options set;
// nothing is passed on, so nothing is told of what a plot would pass on.
TEST(Host_Program, InfoShowsTheCapabilityFilesValuesNotTheOptions) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result plain = setting.plot("--info");
  ASSERT_EQ(0, plain.status) << plain.err;
  // Device_ID=5 is above that item's largest value, 1, so a plot would print a line about it. With
  // --info the error text must stay empty and the report must equal the plain one to the last
  // byte.
  const Command_Result with_items = setting.plot("--info --item Device_ID=5 --item RASTER_ChangeColor=1");
  EXPECT_EQ(0, with_items.status) << with_items.err;
  EXPECT_EQ("", with_items.err);
  EXPECT_EQ(plain.out, with_items.out);
}

// A run that writes nothing needs no working folder, even one whose folder
// is gone: its output is never named from the root.
TEST(Host_Program, RunsThatWriteNothingNeedNoWorkingFolder) {
  Setting setting;
  setting.edit_capability_file("", "");
  const auto script = setting.dir.write("show.txt", "ok\n");
  const std::filesystem::path gone = setting.dir.path() / "gone";
  // Three ways to run without output: the report, a run without a plot, and one that also works
  // through a dialog script.
  for (const std::string& options :
       std::vector<std::string>{"--info", "--no-plot", "--configure " + quoted(script.string()) + " --no-plot"}) {
    // Made anew in each round, because the command below removes it again.
    std::filesystem::create_directory(gone);
    const std::string program = quoted((StagedPlugin::stage() / "nivra-plot").string());
    // The shell enters the folder, removes it and then starts the program, which so begins in a
    // folder that no longer exists. The paths of the program and the plug-in must be absolute,
    // since a relative one could not be found from there. The steps are joined with &&, so a
    // failed cd or rmdir shows as a status other than 0.
    const Command_Result result =
        run_command("cd " + quoted(gone.string()) + " && rmdir " + quoted(gone.string()) + " && " + program +
                    " --plugin " + quoted(setting.staged.plugin().string()) + " " + options);
    EXPECT_EQ(0, result.status) << options << ": " << result.err;
    EXPECT_EQ("", result.err) << options;
  }
}

TEST(Host_Program, HelpPrintsTheUsageAndSucceeds) {
  Setting setting;
  // The media name is one that a plot would refuse. Help must win over that error, although it
  // comes later on the command line.
  const Command_Result result = setting.plot("--media nowhere --help");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(0u, result.out.rfind("usage: nivra-plot ", 0)) << result.out;
  EXPECT_NE(std::string::npos, result.out.find("[--help]"));
  EXPECT_EQ("", result.err);
  EXPECT_FALSE(std::filesystem::exists(setting.out() / "printer-port.prn")) << "nothing is plotted";
}

TEST(Host_Program, HelpGivesALinePerOption) {
  Setting setting;
  const Command_Result help = setting.plot("--help");
  const Command_Result h = setting.plot("-h");
  EXPECT_EQ(0, h.status) << h.err;
  EXPECT_EQ("", h.err);
  EXPECT_EQ(help.out, h.out);
  for (const char* option : {"--media NAME", "--source P0..P3", "--entry N", "--dpi 360|720", "--copies N",
                             "--output FOLDER-OR-FILE", "--item NAME=VALUE", "--language NAME", "--plugin PATH",
                             "--drawing sample|lines", "--full-size", "--info", "--configure SCRIPT", "--no-plot",
                             "-h, --help", "--version"}) {
    // The newline and two spaces before the option and the space after it demand a line of its own
    // for each one; a mention in the usage line or in another option's text does not count.
    EXPECT_NE(std::string::npos, help.out.find("\n  " + std::string(option) + " ")) << option << "\n" << help.out;
  }
}

TEST(Host_Program, VersionNamesTheProgramAndItsVersion) {
  Setting setting;
  for (const char* options : {"--version", "--media nowhere --version"}) {
    const Command_Result result = setting.plot(options);
    EXPECT_EQ(0, result.status) << options;
    // PROGRAM_VERSION is joined to its neighbours by the compiler, so it must be a macro for a
    // string literal. The whole output is compared: one line and nothing else.
    EXPECT_EQ("nivra-plot " PROGRAM_VERSION "\n", result.out) << options;
    EXPECT_EQ("", result.err) << options;
  }
  // A Setting does not make its output folder, so its absence shows that neither run got as far as
  // making it.
  EXPECT_FALSE(std::filesystem::exists(setting.out())) << "nothing is plotted";
}

// "--name=value" is "--name value" for every option that takes a value; "--"
// with nothing after it ends the options.
TEST(Host_Program, AValueMayFollowItsOptionAfterEquals) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path script = setting.dir.write("script.txt", "show\n");
  const std::filesystem::path plots = setting.dir.path() / "plots";
  // The quoted paths are glued to their options; the shell removes the quotes and passes each pair
  // on as one argument. The closing -- has nothing after it and must be accepted.
  const Command_Result result = run_command(
      setting.command_line("--media=A3_Roll_Paper_Portrait --source=P0 --entry=0 --dpi=720 --copies=1 --item=Device_ID=1 "
                           "--language=en --drawing=lines --configure=" + quoted(script.string()) + " --output=" +
                           quoted(plots.string()) + " --"));
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(plots / "page-1-1.png")) << result.out;
  const std::string summary = file_text(plots / "printer-data.txt");
  // A3 is 297 x 420 mm, at 720 dpi 8418.9 x 11905.5 dots. This size can come out only if the
  // values of both --media and --dpi were taken from behind their equals signs.
  EXPECT_NE(std::string::npos, summary.find("\n  paper = 8418x11906\n")) << "A3 at 720 dpi: " << summary;
  EXPECT_NE(std::string::npos, result.out.find("\ndialog: ")) << "the script ran";
}

// An empty value names nothing: refused before anything runs, naming its option.
TEST(Host_Program, AnEmptyValueIsAUsageErrorForEveryOption) {
  Setting setting;
  setting.edit_capability_file("", "");
  for (const char* option : {"--media", "--source", "--entry", "--dpi", "--copies", "--output", "--item", "--language",
                             "--plugin", "--configure", "--drawing"}) {
    // Three spellings of nothing: an empty argument of its own, a bare equals sign, and an equals
    // sign with an empty quoted string, which the shell turns into the same argument as the
    // second.
    for (const char* empty : {" ''", "=", "=''"}) {
      const Command_Result result = setting.plot(std::string(option) + empty);
      EXPECT_EQ(2, result.status) << option << empty;
      EXPECT_EQ("nivra-plot: " + std::string(option) + ": the value is empty\n", result.err);
      EXPECT_EQ("", result.out) << option << empty;
      // All the runs share one Setting, so this also guards the later ones: a folder made by one
      // run would still be there for the next.
      EXPECT_FALSE(std::filesystem::exists(setting.out())) << option << empty;
    }
  }
}

// The reader of the report took what it wanted and left: no failure of ours.
TEST(Host_Program, AReportWhoseReaderLeftEndsQuietly) {
  Setting setting;
  setting.edit_capability_file("", "");
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  // With the reading end closed before the program starts, no reader is left and its first write
  // to the pipe fails. Closed later, the report could fit into the pipe's buffer and the case
  // would test nothing.
  close(ends[0]);
  // Sends the program's standard output into the pipe by the number of the descriptor. That works
  // because pipe() leaves its descriptors open across exec, and because this end is closed only
  // after the command has finished.
  const Command_Result result = run_command(setting.command_line("--info") + " >&" + std::to_string(ends[1]));
  close(ends[1]);
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
}

// The plug-in's own words are kept; the host adds the file and what is
// wrong with it. A file that is no regular file is not read at all: a pipe
// would keep the read waiting.
TEST(Host_Program, ACapabilityFileTheDriverRefusesIsNamedWithTheReason) {
  // One fault in the capability file. arrange receives the path where the driver expects the file
  // and puts something there, or nothing; the expected error is then put together from
  // plug_in_says, the path and reason.
  struct Fault {
    const char* name;
    std::function<void(const std::filesystem::path&)> arrange;
    std::string plug_in_says;
    const char* reason;
  };
  // Makes an arrangement that writes the given text. It keeps the pointer, not a copy of the text,
  // so it must be given string literals, which last as long as the program.
  const auto write = [](const char* text) { return [text](const std::filesystem::path& file) { std::ofstream(file) << text; }; };
  const std::string missing_file = "INTERNAL ERROR - Driver initialization failure (DRC File, in VX_RASTER_Plotter_Definition::initMetaCaps): ";
  const std::string no_directory = "INTERNAL ERROR - Memory allocation (pIter, in rasterpldef): ";
  const std::string no_node = "INTERNAL ERROR - Driver initialization failure (node_name, in VX_RASTER_Plotter_Definition::initMetaCaps): ";
  // The words of the plug-in depend on how far its reading gets, while the host's reason may be
  // the same: a lone comment and a directory without a node both end in "has no printer node". An
  // ASSERT inside an arrangement leaves that lambda alone; the case itself goes on.
  const Fault faults[] = {
      {"Missing", [](const std::filesystem::path&) {}, missing_file, "is missing"},
      {"Empty", write(""), no_directory, "is empty"},
      {"OnlyAComment", write("# nothing yet\n"), no_directory, "has no printer node"},
      {"NoPrinterNode", write("DPIA_directory {\n}\n"), no_node, "has no printer node"},
      {"APropertyFirst", write("DPIA_directory {\n  x = 1\n  p {\n  }\n}\n"), no_node, "has no printer node"},
      {"APipe", [](const std::filesystem::path& file) { ASSERT_EQ(0, mkfifo(file.c_str(), 0600)); }, "",
       "is not a regular file"},
      {"AFolder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }, "",
       "is not a regular file"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // A new Setting for each fault, since each may leave a file, a pipe or a folder at the same
    // path. edit_capability_file is left out on purpose: the Missing case needs the path to be
    // empty.
    Setting setting;
    const std::filesystem::path file = setting.staged.folder() / "en" / StagedPlugin::capability_file_name();
    fault.arrange(file);
    // A hang ends as a failed case, not as a stuck suite.
    const Command_Result result = run_command("timeout 120 " + setting.command_line("--no-plot"));
    // timeout passes on the status of the program and gives 124 if it had to stop it, so a hang
    // cannot be taken for the expected failure.
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("nivra-plot: " + fault.plug_in_says + "the capability file " + file.string() + " " + fault.reason + "\n",
              result.err);
  }
}

// A plug-in copied without its language folder says which library it did not
// find, and the line goes on with the paths its start-up tried, in order.
TEST(Host_Program, AStartUpWithoutItsResourcesIsToldWithThePathsItTried) {
  Setting setting;
  setting.edit_capability_file("", "");
  std::filesystem::remove_all(setting.staged.folder() / "en");
  const Command_Result result = setting.plot("");
  EXPECT_EQ(1, result.status);
  const std::string folder = setting.staged.folder().string() + "/";
  // The message box spells the library with a capital K, the paths tried with a small one. Both
  // spellings are part of the expected text, as is the order: the language folder first, then the
  // plug-in's own.
  EXPECT_EQ("nivra-plot: cannot load the plotter driver " + setting.staged.plugin().string() +
                ": its start-up failed (DLL not found: Korva_mr402517_en14_32_11Res.dll); tried " + folder +
                "en/korva_mr402517_en14_32_11Res.dll, " + folder + "korva_mr402517_en14_32_11Res.dll\n",
            result.err);
}

// Only a named output takes one copy where a folder takes them all; the line
// that says so names it as what it is.
TEST(Host_Program, TheCopiesLineNamesTheOutputThatTookOneCopy) {
  struct Case {
    const char* name;
    std::string output;
    int copies;
    std::string told;  // the copies line, or none
  };
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path port = setting.dir.path() / "port";
  ASSERT_EQ(0, mkfifo(port.c_str(), 0600));
  // Opened without blocking, because opening a pipe for reading would otherwise wait for a writer.
  // It must be open before the plot starts: the program's own open for writing then finds a reader
  // and need not wait.
  const int reader = open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the plot holds no reading end
  ASSERT_GE(reader, 0);
  const Case cases[] = {
      {"AFolder", (setting.dir.path() / "plots").string(), 2, ""},
      {"AFileOfOneCopy", (setting.dir.path() / "one.prn").string(), 1, ""},
      {"AFile", (setting.dir.path() / "a.prn").string(), 2,
       "copies:       one copy is written to a file; 2 are sent to a folder (a printer port)\n"},
      {"ADevice", "/dev/null", 2,
       "copies:       one copy is written to a device; 2 are sent to a folder (a printer port)\n"},
      {"APipe", port.string(), 3,
       "copies:       one copy is written to a pipe; 3 are sent to a folder (a printer port)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Started without waiting for its end, unlike the other runs: a pipe holds far less than the
    // 360 kB of a copy, so the plot would stand still unless it is emptied meanwhile.
    Started_Command started(setting.command_line("--copies " + std::to_string(c.copies) + " --output " + quoted(c.output)));
    char buffer[4096];
    // The condition is used for its side effect. It empties the pipe each time it is asked and
    // returns false, so it never ends the wait by itself.
    started.wait_for([&] {
      // Stops at 0, when no writer has the pipe open, and at -1, when it is empty for the moment.
      // For the outputs that are not the pipe it stops at once.
      while (read(reader, buffer, sizeof buffer) > 0) {
      }
      return false;
    }, std::chrono::seconds(300));
    const Command_Result result = started.finish(std::chrono::seconds(300));
    ASSERT_EQ(0, result.status) << result.err;
    std::string told;
    std::istringstream lines(result.out);
    // Collects every line that starts with copies:, so a line told twice fails as surely as a
    // wrong one, and the first two cases demand that there is none.
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("copies:", 0) == 0) told += line + "\n";
    }
    EXPECT_EQ(c.told, told) << result.out;
  }
  close(reader);
}

// Device_ID's largest is 1 in the model's capability file; Back_Color has none.
TEST(Host_Program, AnItemBeyondWhatTheDialogOffersIsToldBeforeThePlot) {
  Setting setting;
  setting.edit_capability_file("", "");
  const Command_Result beyond = setting.plot("--item Device_ID=9");
  // The expected start runs on into a second "nivra-plot: ", so another line of the program must
  // follow the one about the item; what it says is left open.
  EXPECT_EQ(0u, beyond.err.rfind("nivra-plot: --item Device_ID=9: above 1, the largest value the dialog offers; "
                                 "passed on as it is\nnivra-plot: ",
                                 0))
      << beyond.err;
  // Values at the limit: 1 is the largest for Device_ID and still within it, and 0x7FFFFFFF is
  // 2147483647, the top of the signed 32-bit range, for an item without a largest value.
  for (const char* within : {"--item Device_ID=1", "--item Device_ID=0 --item RASTER_RGB_Back_Color=0x7FFFFFFF"}) {
    const Command_Result result = setting.plot(std::string(within) + " --no-plot");
    EXPECT_EQ(0, result.status) << within;
    EXPECT_EQ("", result.err) << within;
  }
}

TEST(Host_Program, PassesItemValuesBeyondTheirCapabilityOn) {
  Setting setting;
  setting.edit_capability_file("", "");
  // The error text goes unchecked but for a failure, since items above their largest value may be
  // told there. What counts is that the plot still runs to its end, with a picture and a summary.
  const Command_Result result =
      setting.plot("--item CartrigeOpt=3 --item BothSideProcess_360=2 --item VacuumIndex_360=9 --item RASTER_RGB_Back_Color=0xFFFFFF");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(setting.out() / "page-1-1.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(setting.out() / "printer-data.txt"));
}

// The engine library lies beside the host program: a copy of the program
// elsewhere has none. The plug-in's message box is part of the one line.
TEST(Host_Program, AMissingEngineIsOneLineWithThePlugInsMessage) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path program = setting.dir.path() / "nivra-plot";
  // Copies the program alone. The plug-in is still the staged one, named with --plugin, so the
  // engine is the one piece that cannot be found.
  std::filesystem::copy_file(StagedPlugin::stage() / "nivra-plot", program);
  const Command_Result result =
      run_command(quoted(program.string()) + " --plugin " + quoted(setting.staged.plugin().string()) + " --output " +
                  quoted(setting.out().string()));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: INTERNAL ERROR - Device initialization failure (in RASTER_Driver::begin_picture) "
            "(Serious Planora error: KX_ENG01.DLL has not been installed.)\n",
            result.err);
}

// The plug-in can only say that its output cannot be used; the host names
// the file and the system's reason.
TEST(Host_Program, AnOutputFolderTheUserMayNotWriteIsNamedWithTheReason) {
  Setting setting;
  setting.edit_capability_file("", "");
  // The folder has to exist before the run so that its permissions can be taken away; a folder
  // made by the program would be writable.
  std::filesystem::create_directories(setting.out());
  unprivileged::give(setting.dir.path());
  unprivileged::give(setting.staged.folder().parent_path());
  // Mode 0555 lets a user list and enter the folder but make no file in it. Root is not held back
  // by these bits, which is why the plot below runs through the unprivileged helper.
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0555));
  unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", [&] {
    const Command_Result result = setting.plot("");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("nivra-plot: the printer data cannot be written: " + setting.out().string() +
                  ": the folder takes no new file: Permission denied\n",
              result.err);
  });
  // Gives the owner the right to write back once the run is over, before the Setting goes out of
  // scope.
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0755));
}

// A capability file the user may not read is named with the system's reason.
TEST(Host_Program, AnUnreadableCapabilityFileIsNamedWithTheReason) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path file = setting.staged.folder() / "en" / StagedPlugin::capability_file_name();
  unprivileged::give(setting.dir.path());
  unprivileged::give(setting.staged.folder().parent_path());
  // Comes after edit_capability_file, which has to write the file first. The file stays where it
  // is, so the reason must be the refused permission and not the "is missing" of an absent file.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", [&] {
    const Command_Result result = setting.plot("--no-plot");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("nivra-plot: INTERNAL ERROR - Driver initialization failure (DRC File, in "
              "VX_RASTER_Plotter_Definition::initMetaCaps): the capability file " +
                  file.string() + ": cannot be opened: Permission denied\n",
              result.err);
  });
}

// Nothing here asks for the test record of progress calls: a normal run's polls are not kept.
TEST(Host_Program, ItsProgressKeepsNoRecordOfPolls) {
  Terminal_Progress progress;
  // If the polls were recorded, the list would hold 1000 entries afterwards. The list is shared by
  // the whole process, so a test in this program that switched recording on could break this one.
  for (int poll = 0; poll < 1000; ++poll) progress.status(0);
  EXPECT_TRUE(nivra_test::progress_status_calls().empty());
}

TEST(Host_Program, ItsProgressEndsThePlotAfterAFailedWrite) {
  Terminal_Progress progress;
  EXPECT_EQ(0, progress.status(0));
  EXPECT_FALSE(progress.write_failed());
  // A status of 2 reports the failed write, and the object remembers it. From then on even a
  // harmless status(0), which returned 0 before, returns 1, and asking again does not clear it.
  progress.status(2);
  EXPECT_TRUE(progress.write_failed());
  EXPECT_EQ(1, progress.status(0)) << "an abort at every later poll";
  EXPECT_EQ(1, progress.status(0));
}

}  // namespace

namespace {

// What a plot writes, by where its output goes.
struct Output_Naming {
  const char* name;
  std::string output;  // below the setting's folder
  std::string options;
  // The complete content of the folder, in sorted order: the test sorts what it finds and compares
  // the two lists whole, so a file too many fails the case just like a missing one.
  std::vector<std::string> files;  // below the setting's folder
  std::vector<std::string> told;   // result lines that must be printed, in part
};

void PrintTo(const Output_Naming& value, std::ostream* out) { *out << value.name; }

class Output_Names : public testing::TestWithParam<Output_Naming> {};

// Runs the program once for each row, then compares the folder with the row's list and looks for
// the full path of each file in the printed report. A row's output must lie in or below plots, the
// one folder that is looked at.
TEST_P(Output_Names, FollowTheOutputAndAreAllTold) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path folder = setting.dir.path() / "plots";
  const Command_Result result = run_command(setting.command_line(GetParam().options) + " --output " +
                                            quoted((setting.dir.path() / GetParam().output).string()));
  ASSERT_EQ(0, result.status) << result.err;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back("plots/" + entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order, so without the sort the comparison
  // would depend on the file system.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(GetParam().files, files);
  for (const std::string& file : GetParam().files) {
    // The space in front makes sure that the full path starts a word of the report.
    EXPECT_NE(std::string::npos, result.out.find(" " + (setting.dir.path() / file).string())) << file << " untold";
  }
  for (const std::string& line : GetParam().told) EXPECT_NE(std::string::npos, result.out.find(line)) << result.out;
}

// The picture halves the dots in both directions and rounds up: 2892 / 2 = 1446, and 4125 / 2 =
// 2062.5 becomes 2063. Forty copies still give one picture, as jobs 2 to 40 repeat the first. An
// output file lends its name to the others: a.prn gets a-1-1.png and a.txt. If the output is
// itself a.txt, the summary moves to a-summary.txt, so that it does not replace the printer data.
INSTANTIATE_TEST_SUITE_P(
    Outputs, Output_Names,
    testing::Values(
        Output_Naming{"AFolder",
                      "plots",
                      "",
                      {"plots/page-1-1.png", "plots/printer-data.txt", "plots/printer-port.prn"},
                      {" bytes, 1 job, 1 page)\n", "page-1-1.png (1446 x 2063 pixels, each the mean of 2 x 2 of the 2892 x 4125 dots)\n"}},
        Output_Naming{"AFolderWithCopies",
                      "plots",
                      "--copies 40",
                      {"plots/korva.cpy", "plots/page-1-1.png", "plots/printer-data.txt", "plots/printer-port.prn"},
                      {" bytes, 40 jobs, 40 pages)\n",
                       "\nrepeats:      jobs 2 to 40 repeat job 1 (decoded once; no pictures of their own)\n"}},
        Output_Naming{"AFile",
                      "plots/a.prn",
                      "--copies 3",
                      {"plots/a-1-1.png", "plots/a.prn", "plots/a.txt"},
                      {" bytes, 1 job, 1 page)\n", "copies:       one copy is written to a file; 3 are sent to a folder"}},
        Output_Naming{"AFileNamedLikeASummary",
                      "plots/a.txt",
                      "",
                      {"plots/a-1-1.png", "plots/a-summary.txt", "plots/a.txt"},
                      {}}),
    [](const testing::TestParamInfo<Output_Naming>& info) { return std::string(info.param.name); });

// Two plots to files in one folder keep a picture and a summary each.
TEST(Output_Names_Of_Files, InOneFolderDoNotOverwriteEachOther) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path folder = setting.dir.path() / "plots";
  ASSERT_EQ(0, setting.plot("--output " + quoted((folder / "a.prn").string())).status);
  // A3 instead of the default size, so that the two plots differ in their pictures and in the size
  // of their data. With equal plots an overwritten file could not be told from a kept one.
  ASSERT_EQ(0, setting.plot("--media A3_Roll_Paper_Portrait --output " + quoted((folder / "b.prn").string())).status);
  EXPECT_NE(file_text(folder / "a-1-1.png"), file_text(folder / "b-1-1.png"));
  // Each summary must give the size of its own printer data file. Had the second plot written over
  // a.txt, the size of b.prn would stand there.
  EXPECT_NE(std::string::npos, file_text(folder / "a.txt").find(std::to_string(std::filesystem::file_size(folder / "a.prn")) + " bytes"));
  EXPECT_NE(std::string::npos, file_text(folder / "b.txt").find(std::to_string(std::filesystem::file_size(folder / "b.prn")) + " bytes"));
}

}  // namespace
