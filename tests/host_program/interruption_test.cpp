// Ctrl-C and SIGTERM sent to the host program: it exits with 128 + the
// signal, leaves no temporary, and the earlier run's files stay as they were.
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
#include "win32/whole_file.h"

namespace {

// Generous, for a loaded machine and the sanitizer build; only a hang reaches them.
constexpr std::chrono::seconds kUnderWayLimit{600};
constexpr std::chrono::seconds kEndLimit{300};

struct Interruption {
  const char* name;
  std::string options;       // of the plot that is interrupted
  const char* under_way;     // a temporary of this file holding data shows the step running
  std::vector<int> signals;  // sent together once it runs
  int status;
  std::vector<std::string> changed;  // of the earlier run's files, by a step that ended before
};

void PrintTo(const Interruption& i, std::ostream* out) { *out << i.name; }

class Interruptions : public testing::TestWithParam<Interruption> {};

// Whether a temporary of `file` in `folder` holds data.
bool writing(const std::filesystem::path& folder, const std::string& file) {
  for (const std::string& name : temporaries_in(folder)) {
    std::error_code gone;  // renamed or removed meanwhile
    if (name.rfind(file + ".tmp-", 0) == 0 && std::filesystem::file_size(folder / name, gone) > 0) return true;
  }
  return false;
}

TEST_P(Interruptions, LeaveTheEarlierRunsFilesAsTheyWere) {
  const Interruption& interruption = GetParam();
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();

  Started_Command plot(setting.command_line(interruption.options));
  ASSERT_TRUE(plot.wait_for([&] { return writing(setting.out(), interruption.under_way); }, kUnderWayLimit))
      << "the program ended, or never wrote " << interruption.under_way;
  for (int signal : interruption.signals) plot.signal(signal);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(interruption.status, result.status) << result.err;
  EXPECT_EQ("nivra-plot: interrupted\n", result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
  for (const auto& [name, content] : setting.plot_files()) {
    const bool changed = std::count(interruption.changed.begin(), interruption.changed.end(), name) > 0;
    EXPECT_EQ(changed, before.at(name) != content) << name;
  }
  // What was said of the plot before the signal stays said, though the output is a file.
  EXPECT_EQ(interruption.changed.empty(), result.out.find("plotted in ") == std::string::npos) << result.out;
}

const std::string kLongPlot = "--media A0_Roll_Paper_Portrait --dpi 720 --drawing lines";

INSTANTIATE_TEST_SUITE_P(
    Signals, Interruptions,
    testing::Values(
        // The plot is cancelled: the device ends its job early, which the output object drops.
        Interruption{"CtrlCWhileThePrinterDataAreWritten", kLongPlot, "printer-port.prn", {SIGINT}, 130, {}},
        Interruption{"SigtermWhileThePrinterDataAreWritten", kLongPlot, "printer-port.prn", {SIGTERM}, 143, {}},
        // The second, whenever it comes, ends the program at once.
        Interruption{"CtrlCTwice", kLongPlot, "printer-port.prn", {SIGINT, SIGINT}, 130, {}},
        // No plot runs any more: the new printer data stand, the pictures are not made.
        Interruption{"SigtermWhileAPictureIsWritten",
                     "--media A2_Roll_Paper_Portrait --dpi 720 --drawing lines --full-size",
                     "page-1-1.png",
                     {SIGTERM},
                     143,
                     {"printer-port.prn"}}),
    [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// The handlers within this process; each case runs in a child of its own,
// which takes the signals as a program started from a terminal would.
void install_handlers() {
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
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
        win32::Whole_File file((dir.path() / "page.png").string());
        file.write("partly", 6);
        // The earlier printer data, kept under a second name while a plot runs.
        const std::filesystem::path kept = dir.path() / "printer-port.prn.tmp-0000abcd";
        std::ofstream(kept) << "earlier";
        interruption::remove_when_leaving(kept.string());
        for (int signal : GetParam().signals) raise(signal);
        std::exit(0);
      },
      testing::ExitedWithCode(GetParam().status), "^nivra-plot: interrupted\n$");
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, Handler_Cases,
                         testing::Values(Handler_Case{"CtrlCWithNoPlot", false, {SIGINT}, 130},
                                         Handler_Case{"SigtermWithNoPlot", false, {SIGTERM}, 143},
                                         Handler_Case{"ASecondSignalDuringAPlot", true, {SIGINT, SIGTERM}, 143}),
                         [](const testing::TestParamInfo<Handler_Case>& info) { return std::string(info.param.name); });

}  // namespace
