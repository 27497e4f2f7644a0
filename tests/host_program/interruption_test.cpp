// Signals sent to the host program: before its files are in place it exits
// with 128 + the signal, leaves no temporary, and the earlier run's files
// stay as they were; once they are being put in place it finishes the plot.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "host_setting.h"
#include "interruption.h"
#include "leftovers.h"
#include "temp_dir.h"
#include "terminal_progress.h"
#include "win32/test_hooks.h"
#include "file_commit/test_hooks.h"
#include "file_commit/whole_file.h"

namespace {

// Generous, for a loaded machine and the sanitizer build; only a hang reaches them.
constexpr std::chrono::seconds kUnderWayLimit{600};
constexpr std::chrono::seconds kEndLimit{300};

struct Interruption {
  const char* name;
  std::string options;       // of the plot that is interrupted
  std::size_t under_way;     // files without a name holding data that show the step running
  std::vector<int> signals;  // sent together once it runs
  int status;
};

void PrintTo(const Interruption& i, std::ostream* out) { *out << i.name; }

class Interruptions : public testing::TestWithParam<Interruption> {};

TEST_P(Interruptions, LeaveTheEarlierRunsFilesAsTheyWere) {
  const Interruption& interruption = GetParam();
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();

  Started_Command plot(setting.command_line(interruption.options));
  ASSERT_TRUE(plot.wait_for([&] { return unnamed_files_of(plot.pid(), setting.out()) >= interruption.under_way; },
                            kUnderWayLimit))
      << "the program ended, or never wrote its files";
  for (int signal : interruption.signals) plot.signal(signal);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(interruption.status, result.status) << result.err;
  EXPECT_EQ("nivra-plot: interrupted\n", result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
  EXPECT_TRUE(before == setting.plot_files()) << "an earlier file changed";
  EXPECT_EQ("", result.out) << "nothing was plotted";
}

const std::string kLongPlot = "--media A0_Roll_Paper_Portrait --dpi 720 --drawing lines";
const std::string kLargePicture = "--media A2_Roll_Paper_Portrait --dpi 720 --drawing lines --full-size";

INSTANTIATE_TEST_SUITE_P(
    Signals, Interruptions,
    testing::Values(
        // The plot is cancelled: the device ends its job early, which the output object drops.
        Interruption{"CtrlCWhileThePrinterDataAreWritten", kLongPlot, 1, {SIGINT}, 130},
        Interruption{"SigtermWhileThePrinterDataAreWritten", kLongPlot, 1, {SIGTERM}, 143},
        // A closed terminal and Ctrl-\ are answered as SIGTERM is.
        Interruption{"SighupWhileThePrinterDataAreWritten", kLongPlot, 1, {SIGHUP}, 129},
        Interruption{"SigquitWhileThePrinterDataAreWritten", kLongPlot, 1, {SIGQUIT}, 131},
        // So is any other signal whose default would end the program.
        Interruption{"Sigusr1WhileThePrinterDataAreWritten", kLongPlot, 1, {SIGUSR1}, 128 + SIGUSR1},
        Interruption{"SigalrmWhileThePrinterDataAreWritten", kLongPlot, 1, {SIGALRM}, 128 + SIGALRM},
        // The second, whenever it comes, ends the program at once.
        Interruption{"CtrlCTwice", kLongPlot, 1, {SIGINT, SIGINT}, 130},
        // No plot runs any more, but nothing is in place yet: the run ends at once.
        Interruption{"SigtermWhileAPictureIsWritten", kLargePicture, 2, {SIGTERM}, 143},
        Interruption{"SighupWhileAPictureIsWritten", kLargePicture, 2, {SIGHUP}, 129}),
    [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// A process that cannot clean up leaves nothing under a name either.
TEST(Interruptions_Uncaught, SigkillLeavesNoTemporaryAndTheEarlierFiles) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();
  for (const std::size_t under_way : {1, 2}) {
    Started_Command plot(setting.command_line(kLargePicture));
    ASSERT_TRUE(plot.wait_for([&] { return unnamed_files_of(plot.pid(), setting.out()) >= under_way; }, kUnderWayLimit));
    plot.signal(SIGKILL);
    EXPECT_EQ(128 + SIGKILL, plot.finish(kEndLimit).status);
    EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
    EXPECT_TRUE(before == setting.plot_files()) << "an earlier file changed";
  }
}

struct At_Commit {
  const char* name;
  const char* stop;  // where the program stops for the signal
  int status;
  bool new_files;
};

void PrintTo(const At_Commit& c, std::ostream* out) { *out << c.name; }

class Commit_Signals : public testing::TestWithParam<At_Commit> {};

// A signal just before the commit leaves the earlier set; one that comes once
// it has begun waits, and the run ends as a finished plot: never a mix.
TEST_P(Commit_Signals, GiveTheEarlierSetOrTheNewOne) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();

  Started_Command plot("env NIVRA_PLOT_TEST_STOP=" + std::string(GetParam().stop) + " " +
                       setting.command_line("--media A3_Roll_Paper_Portrait"));
  ASSERT_TRUE(plot.wait_for([&] { return stopped(plot.pid()); }, kUnderWayLimit)) << "never reached " << GetParam().stop;
  plot.signal(SIGINT);
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(GetParam().status, result.status) << result.err;
  const auto after = setting.plot_files();
  for (const auto& [name, content] : after) EXPECT_EQ(GetParam().new_files, before.at(name) != content) << name;
  EXPECT_EQ(GetParam().new_files, result.out.find("printer data: ") != std::string::npos) << result.out;
  EXPECT_EQ(GetParam().new_files ? "" : "nivra-plot: interrupted\n", result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Commit_Signals,
                         testing::Values(At_Commit{"JustBeforeTheCommit", "before-commit", 130, false},
                                         At_Commit{"OnceTheCommitHasBegun", "commit", 0, true}),
                         [](const testing::TestParamInfo<At_Commit>& info) { return std::string(info.param.name); });

// The handlers within this process; each case runs in a child of its own,
// which takes the signals as a program started from a terminal would.
void install_handlers() {
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(number, SIG_DFL);
  interruption::install();
}

TEST(Interruption_Handler, DuringAPlotCancelsItThroughTheProgressObject) {
  EXPECT_EXIT(
      {
        install_handlers();
        const interruption::Plot_Running running;
        Terminal_Progress progress;
        const bool before = progress.status(0) == 0 && !progress.cancelled();
        raise(SIGINT);
        const bool after = progress.status(0) == 1 && progress.cancelled() && interruption::received() == SIGINT;
        std::exit(before && after ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Interruption_Handler, SaysSoOnceThoughASignalComesWhileTheProgramLeaves) {
  EXPECT_EXIT(
      {
        install_handlers();
        {
          const interruption::Plot_Running running;
          raise(SIGINT);
        }
        interruption::interrupted();
        raise(SIGINT);
        std::exit(0);
      },
      testing::ExitedWithCode(130), "^nivra-plot: interrupted\n$");
}

struct Handler_Case {
  const char* name;
  bool plot_running;
  std::vector<int> signals;
  int status;
};

void PrintTo(const Handler_Case& c, std::ostream* out) { *out << c.name; }

class Handler_Cases : public testing::TestWithParam<Handler_Case> {};

TEST_P(Handler_Cases, LeaveAtOnceWithoutTemporaries) {
  const TempDir dir;
  EXPECT_EXIT(
      {
        install_handlers();
        std::optional<interruption::Plot_Running> running;
        if (GetParam().plot_running) running.emplace();
        // Under a name, as where the file system has no files without one.
        file_commit_test::use_unnamed_temporaries(false);
        file_commit::Whole_File file((dir.path() / "page.png").string());
        file.write("partly", 6);
        if (temporaries_in(dir.path()).size() != 1) std::exit(2);
        for (int signal : GetParam().signals) raise(signal);
        std::exit(0);
      },
      testing::ExitedWithCode(GetParam().status), "^nivra-plot: interrupted\n$");
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Handler_Cases,
                         testing::Values(Handler_Case{"CtrlCWithNoPlot", false, {SIGINT}, 130},
                                         Handler_Case{"SigtermWithNoPlot", false, {SIGTERM}, 143},
                                         Handler_Case{"SighupWithNoPlot", false, {SIGHUP}, 129},
                                         Handler_Case{"SigquitWithNoPlot", false, {SIGQUIT}, 131},
                                         Handler_Case{"ASecondSignalDuringAPlot", true, {SIGINT, SIGTERM}, 143}),
                         [](const testing::TestParamInfo<Handler_Case>& info) { return std::string(info.param.name); });

// Once the output is in place the run is finished, whatever comes after.
TEST(Interruption_Handler, AfterTheCommitASignalChangesNothing) {
  EXPECT_EXIT(
      {
        install_handlers();
        interruption::finished();
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) raise(signal);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
