// The host program's files appear only when written whole: whatever lies
// beside them does not redirect or block a plot, and a plot that fails
// leaves the earlier files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "command.h"
#include "host_setting.h"
#include "leftovers.h"

namespace {

// The names under which pictures and summaries were once written before
// being renamed: something may still lie there.
const std::vector<std::string> kFormerTemporaryNames = {"printer-data.txt.part", "page-1-1.png.part"};

struct Planted {
  const char* name;
  // Puts something under `name` in `folder`; `victim` is a file elsewhere.
  void (*plant)(const std::filesystem::path& at, const std::filesystem::path& victim);
  bool (*unchanged)(const std::filesystem::path& at);
};

void PrintTo(const Planted& p, std::ostream* out) { *out << p.name; }

class Planted_Names : public testing::TestWithParam<Planted> {};

TEST_P(Planted_Names, NeitherRedirectNorBlockAPlot) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path victim = setting.dir.write("victim.txt", "victim");
  std::filesystem::create_directories(setting.out());
  for (const std::string& name : kFormerTemporaryNames) GetParam().plant(setting.out() / name, victim);

  const Command_Result result = setting.plot("");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("victim", file_text(victim));
  for (const std::string& name : kFormerTemporaryNames) EXPECT_TRUE(GetParam().unchanged(setting.out() / name)) << name;
  EXPECT_NE(std::string::npos, file_text(setting.out() / "printer-data.txt").find("\njob 1\n")) << "the summary is written";
  EXPECT_EQ("\x89PNG", file_text(setting.out() / "page-1-1.png").substr(0, 4)) << "the picture is written";
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Planted_Names,
    testing::Values(
        Planted{"LinkToAnotherFile",
                [](const std::filesystem::path& at, const std::filesystem::path& victim) {
                  std::filesystem::create_symlink(victim, at);
                },
                [](const std::filesystem::path& at) { return std::filesystem::is_symlink(at); }},
        Planted{"LeftoverFile",
                [](const std::filesystem::path& at, const std::filesystem::path&) { std::ofstream(at) << "leftover"; },
                [](const std::filesystem::path& at) { return file_text(at) == "leftover"; }},
        Planted{"LeftoverFolder",
                [](const std::filesystem::path& at, const std::filesystem::path&) {
                  std::filesystem::create_directory(at);
                },
                [](const std::filesystem::path& at) { return std::filesystem::is_directory(at); }}),
    [](const testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// The device fails before it sends anything: the printer data of the
// earlier run are no less whole than before.
TEST(Whole_Files, APlotThatFailsBeforeSendingLeavesTheEarlierRunsFiles) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status);
  const auto before = setting.plot_files();
  std::filesystem::create_directory(setting.out() / "korva.cpy");

  const Command_Result result = setting.plot("--copies 2");
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.err.find("korva.cpy: is a folder")) << result.err;
  for (const auto& [name, content] : setting.plot_files()) EXPECT_TRUE(before.at(name) == content) << name << " changed";
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

// A pipe is a port: one that nothing reads is refused at once, one whose
// reader leaves part way is a failed write, each told as such.
TEST(Whole_Files, APipeWithoutAReaderOrWhoseReaderLeavesIsAFailedWrite) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path port = setting.dir.path() / "port";
  ASSERT_EQ(0, mkfifo(port.c_str(), 0600));
  const std::string plot = setting.command_line("--output " + quoted(port.string()));
  const Command_Result unread = run_command(plot);
  EXPECT_EQ(1, unread.status);
  EXPECT_EQ("nivra-plot: the printer data cannot be written: " + port.string() + ": nothing reads from the pipe\n",
            unread.err);

  const int reader = open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the plot holds no reading end
  ASSERT_GE(reader, 0);
  Started_Command started(plot);
  std::size_t taken = 0;
  char buffer[1000];
  started.wait_for([&] {
    const ssize_t got = read(reader, buffer, sizeof buffer - taken % sizeof buffer);
    if (got > 0) taken += std::size_t(got);
    return taken >= sizeof buffer;
  }, std::chrono::seconds(300));
  close(reader);
  const Command_Result cut = started.finish(std::chrono::seconds(300));
  EXPECT_EQ(1, cut.status);
  EXPECT_EQ("nivra-plot: the printer data could not be written: " + port.string() + ": Broken pipe\n", cut.err);
}

// 50 kB of printer data fit, a copy takes 360 kB: the plot stops at the
// first write that fails, and the earlier run's files stay.
TEST(Whole_Files, AFullDiskLeavesTheEarlierRunsFilesAsTheyWere) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status);
  const auto before = setting.plot_files();

  const Command_Result result = setting.plot("--copies 1000", 100);
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: the printer data could not be written: " + (setting.out() / "printer-port.prn").string() +
                ": File too large\n",
            result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
  for (const auto& [name, content] : setting.plot_files()) EXPECT_TRUE(before.at(name) == content) << name << " changed";
}

}  // namespace
