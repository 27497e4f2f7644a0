// The host program's files appear only when written whole: whatever lies
// beside them does not redirect or block a plot, and a plot that fails
// leaves the earlier files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "host_setting.h"
#include "leftovers.h"
#include "staged_plugin.h"
#include "unprivileged.h"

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

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The setting, plug-in and output, made the unprivileged user's for a run as that user.
void give_away(const Setting& setting) {
  unprivileged::give(setting.dir.path());
  unprivileged::give(setting.staged.folder().parent_path());
}

void as_the_user(const std::function<void()>& body) {
  unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", body);
}

void make_roots(const std::filesystem::path& path) {
  if (lchown(path.c_str(), 0, 0) != 0) ADD_FAILURE() << "cannot give " << path << " to root";
}

uid_t owner_of(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// The one line of a plot refused before it starts.
std::string refusal(const char* what, const std::string& reason) {
  return "nivra-plot: the " + std::string(what) + " cannot be written: " + reason + "\n";
}

// A plot whose device fails before it sends anything, into a folder that
// held nothing of a plot: nothing appears.
TEST(Whole_Files, AFailedPlotIntoAFreshFolderLeavesNoFile) {
  Setting setting;
  setting.edit_capability_file("", "");
  std::filesystem::create_directories(setting.out() / "korva.cpy");

  const Command_Result result = setting.plot("--copies 2");
  EXPECT_EQ(1, result.status) << result.out;
  EXPECT_NE(std::string::npos, result.err.find("korva.cpy: is a folder")) << result.err;
  EXPECT_EQ(std::set<std::string>{"korva.cpy"}, names_in(setting.out()));
}

// Plot B fails after plot A, begun later, has finished: A's files stay, not
// B's nothing nor the earlier run's that B found.
TEST(Whole_Files, AFailedPlotLeavesTheFilesOfAPlotThatFinishedMeanwhile) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("--drawing lines").status) << "the earlier run";
  const auto earlier = setting.plot_files();
  std::filesystem::create_directory(setting.out() / "korva.cpy");

  Started_Command failing(
      setting.command_line("--media A2_Roll_Paper_Portrait --dpi 720 --drawing lines --copies 2"));
  ASSERT_TRUE(failing.wait_for([&] { return unnamed_files_of(failing.pid(), setting.out(), true) >= 1; },
                               std::chrono::seconds(600)))
      << "plot B ended, or never began its printer data";
  failing.signal(SIGSTOP);
  const Command_Result finished = setting.plot("");
  failing.signal(SIGCONT);
  ASSERT_EQ(0, finished.status) << finished.err;
  const auto after_a = setting.plot_files();
  ASSERT_FALSE(after_a == earlier) << "plot A differs from the earlier run";

  const Command_Result result = failing.finish(std::chrono::seconds(300));
  EXPECT_EQ(1, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("korva.cpy: is a folder")) << result.err;
  EXPECT_TRUE(after_a == setting.plot_files()) << "plot A's files changed";
  EXPECT_EQ((std::set<std::string>{"korva.cpy", "page-1-1.png", "printer-data.txt", "printer-port.prn"}),
            names_in(setting.out()));
}

struct Read_Only_Output {
  const char* name;
  const char* file;
  const char* what;
};

void PrintTo(const Read_Only_Output& r, std::ostream* out) { *out << r.name; }

class Read_Only_Outputs : public testing::TestWithParam<Read_Only_Output> {};

// The mode says read-only, whoever plots (root too).
TEST_P(Read_Only_Outputs, AreRefusedBeforeThePlot) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();
  const std::filesystem::path file = setting.out() / GetParam().file;
  std::filesystem::permissions(file, std::filesystem::perms(0444));

  const Command_Result result = setting.plot("");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(refusal(GetParam().what, file.string() + ": the file is read-only"), result.err);
  EXPECT_EQ("", result.out);
  EXPECT_TRUE(before == setting.plot_files()) << "a file changed";
  EXPECT_EQ(std::filesystem::perms(0444), std::filesystem::status(file).permissions() & std::filesystem::perms::all);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(Files, Read_Only_Outputs,
                         testing::Values(Read_Only_Output{"PrinterData", "printer-port.prn", "printer data"},
                                         Read_Only_Output{"Picture", "page-1-1.png", "picture"},
                                         Read_Only_Output{"Summary", "printer-data.txt", "summary"}),
                         [](const testing::TestParamInfo<Read_Only_Output>& info) { return std::string(info.param.name); });

struct Closed_Folder {
  const char* name;
  std::vector<std::string> linked;  // earlier files that are links to a folder open to the user
  const char* what;                 // the first that the folder refuses
};

void PrintTo(const Closed_Folder& c, std::ostream* out) { *out << c.name; }

class Closed_Folders : public testing::TestWithParam<Closed_Folder> {};

// The user may write the earlier files but add none beside them: none is
// rewritten in place, where a failure would leave it cut short.
TEST_P(Closed_Folders, RefuseEachFileBeforeThePlot) {
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const std::filesystem::path open = setting.dir.path() / "open";
  std::filesystem::create_directory(open);
  for (const std::string& name : GetParam().linked) {
    std::filesystem::rename(setting.out() / name, open / name);
    std::filesystem::create_symlink(open / name, setting.out() / name);
  }
  const auto before = setting.plot_files();
  give_away(setting);
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0555));
  as_the_user([&] {
    const Command_Result result = setting.plot("");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(refusal(GetParam().what, setting.out().string() + ": the folder takes no new file: Permission denied"),
              result.err);
  });
  EXPECT_TRUE(before == setting.plot_files()) << "a file changed";
  for (const std::string& name : GetParam().linked) EXPECT_TRUE(std::filesystem::is_symlink(setting.out() / name));
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(open));
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Closed_Folders,
    testing::Values(Closed_Folder{"PrinterData", {}, "printer data"},
                    Closed_Folder{"Picture", {"printer-port.prn"}, "picture"},
                    Closed_Folder{"Summary", {"printer-port.prn", "page-1-1.png"}, "summary"}),
    [](const testing::TestParamInfo<Closed_Folder>& info) { return std::string(info.param.name); });

// The settings file is rewritten in place there: it is kept whole otherwise.
TEST(Whole_Files, TheSettingsFileInAPlugInFolderThatTakesNoNewFileIsSaved) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path script = setting.dir.write("ok.txt", "click 1028\nok\n");
  const std::filesystem::path look = setting.dir.write("look.txt", "show\ncancel\n");
  const auto configure = [&](const std::filesystem::path& file) {
    return run_command(quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --plugin " +
                       quoted(setting.staged.plugin().string()) + " --configure " + quoted(file.string()) +
                       " --no-plot");
  };
  const std::string bidirectional = "\n1028 checkbox \"Bidirectional Printing\" enabled visible ";
  const Command_Result made = configure(look);
  ASSERT_EQ(0, made.status) << "the settings file is made: " << made.err;
  const std::filesystem::path settings = setting.staged.folder() / "korva402517.px_";
  const std::string before = file_text(settings);
  ASSERT_NE("", before);
  // Import's copy rewrites the file in place where OK may, and a Cancel after it keeps what it brought.
  const std::filesystem::path earlier = setting.dir.write("earlier/korva402517.px_", before);
  const std::filesystem::path import =
      setting.dir.write("import.txt", "answer file " + earlier.string() + "\nclick 1033\ncancel\n");
  give_away(setting);
  std::filesystem::permissions(setting.staged.folder(), std::filesystem::perms(0555));
  as_the_user([&] {
    const Command_Result saved = configure(script);
    EXPECT_EQ(0, saved.status) << saved.out << saved.err;
    EXPECT_NE(before, file_text(settings));
    const Command_Result shown = configure(look);
    EXPECT_NE(std::string::npos, shown.out.find(bidirectional + "unchecked\n")) << shown.out;
    const Command_Result imported = configure(import);
    EXPECT_EQ(0, imported.status) << imported.out << imported.err;
    EXPECT_EQ(before, file_text(settings));
  });
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.staged.folder()));
  std::filesystem::permissions(setting.staged.folder(), std::filesystem::perms(0755));
}

struct Foreign_Output {
  const char* name;
  std::string options;
  // As root, once the user has the setting: what is not the user's.
  void (*arrange)(const Setting& setting);
  const char* after_folder;  // the reason, after the output folder's name
};

void PrintTo(const Foreign_Output& f, std::ostream* out) { *out << f.name; }

class Foreign_Outputs : public testing::TestWithParam<Foreign_Output> {};

// The user's plot, which could not keep a copy of the earlier printer data,
// leaves them as they were.
TEST_P(Foreign_Outputs, AreLeftAsTheyWereByAPlotThatCannotReplaceThem) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's files need root to lay out";
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();
  give_away(setting);
  GetParam().arrange(setting);
  as_the_user([&] {
    const Command_Result result = setting.plot(GetParam().options);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(refusal("printer data", setting.out().string() + GetParam().after_folder), result.err);
  });
  EXPECT_TRUE(before == setting.plot_files()) << "a file changed";
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

// Root's earlier files in a folder anyone may write, not sticky.
void roots_files_in_a_shared_folder(const Setting& setting) {
  make_roots(setting.out());
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0777));
  for (const auto& [name, content] : setting.plot_files()) make_roots(setting.out() / name);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, Foreign_Outputs,
    testing::Values(
        // No copy spool can be made either: the device would fail.
        Foreign_Output{"TheUsersPrinterDataInRootsFolder", "--copies 2",
                       [](const Setting& s) {
                         make_roots(s.out());
                         for (const char* name : {"page-1-1.png", "printer-data.txt"}) make_roots(s.out() / name);
                       },
                       ": the folder takes no new file: Permission denied"},
        Foreign_Output{"RootsFilesInASharedFolder", "", roots_files_in_a_shared_folder,
                       "/printer-port.prn: Permission denied"},
        Foreign_Output{"RootsFilesInASharedFolderAndAFailingDevice", "--copies 2",
                       [](const Setting& s) {
                         roots_files_in_a_shared_folder(s);
                         std::filesystem::create_directory(s.out() / "korva.cpy");
                       },
                       "/printer-port.prn: Permission denied"}),
    [](const testing::TestParamInfo<Foreign_Output>& info) { return std::string(info.param.name); });

// Another user's copy spool in a folder that anyone may add to could be read
// or changed by that user while the copies are sent from it.
TEST(Whole_Files, AnotherUsersCopySpoolInASharedFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to lay out";
  Setting setting;
  setting.edit_capability_file("", "");
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const auto before = setting.plot_files();
  std::filesystem::permissions(setting.out(), std::filesystem::perms(01777));
  const std::filesystem::path spool = setting.dir.write("out/korva.cpy", "another user's");
  unprivileged::give(spool);
  std::filesystem::permissions(spool, std::filesystem::perms(0666));

  const Command_Result result = setting.plot("--copies 2");
  EXPECT_EQ(1, result.status) << result.out;
  EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
  EXPECT_NE(std::string::npos, result.err.find(spool.string() + ": belongs to another user")) << result.err;
  EXPECT_EQ("another user's", file_text(spool));
  EXPECT_EQ(unprivileged::kUser, owner_of(spool));
  EXPECT_TRUE(before == setting.plot_files()) << "a file changed";
}

// What stands at korva.cpy before a run of copies that finishes.
struct Earlier_Spool {
  const char* name;
  // Puts it at `spool`; `victim` is another file of the user's own.
  void (*plant)(const std::filesystem::path& spool, const std::filesystem::path& victim);
};

void PrintTo(const Earlier_Spool& e, std::ostream* out) { *out << e.name; }

class Earlier_Spools : public testing::TestWithParam<Earlier_Spool> {};

// Whatever was there and whatever the umask, the new copy spool is a file of
// its own, readable by its owner alone, and told.
TEST_P(Earlier_Spools, GiveWayToANewFileReadableByItsOwnerAlone) {
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path victim = setting.dir.write("victim.txt", "victim");
  std::filesystem::permissions(victim, std::filesystem::perms(0644));
  const std::filesystem::path spool = setting.out() / "korva.cpy";
  std::filesystem::create_directories(setting.out());
  GetParam().plant(spool, victim);

  const Command_Result result = run_command("umask 0; " + setting.command_line("--copies 2"));
  ASSERT_EQ(0, result.status) << result.err;
  const std::string printed = file_text(setting.out() / "printer-port.prn");
  EXPECT_EQ(printed.substr(0, printed.size() / 2), file_text(spool)) << "the first copy";
  EXPECT_EQ(std::filesystem::perms(0600), std::filesystem::status(spool).permissions() & std::filesystem::perms::all);
  EXPECT_EQ(1u, std::filesystem::hard_link_count(spool));
  EXPECT_EQ("victim", file_text(victim));
  EXPECT_EQ(std::filesystem::perms(0644), std::filesystem::status(victim).permissions() & std::filesystem::perms::all);
  EXPECT_NE(std::string::npos, result.out.find("\ndriver file:  " + spool.string() + "\n")) << result.out;
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Earlier_Spools,
    testing::Values(Earlier_Spool{"None", [](const std::filesystem::path&, const std::filesystem::path&) {}},
                    Earlier_Spool{"OwnFileReadableByOthers",
                                  [](const std::filesystem::path& spool, const std::filesystem::path&) {
                                    std::ofstream(spool) << "an earlier plot's copies";
                                    std::filesystem::permissions(spool, std::filesystem::perms(0644));
                                  }},
                    Earlier_Spool{"HardLinkToAnotherFile",
                                  [](const std::filesystem::path& spool, const std::filesystem::path& victim) {
                                    std::filesystem::create_hard_link(victim, spool);
                                  }}),
    [](const testing::TestParamInfo<Earlier_Spool>& info) { return std::string(info.param.name); });

struct Unfinished_Run {
  const char* name;
  bool earlier;      // an earlier plot's files and korva.cpy are there; else the folder is empty
  bool interrupted;  // SIGTERM while the first copy is sent; else a size limit that the second copy passes
};

void PrintTo(const Unfinished_Run& u, std::ostream* out) { *out << u.name; }

class Unfinished_Runs : public testing::TestWithParam<Unfinished_Run> {};

// A run of copies that ends before its files are in place leaves the
// earlier copy spool file byte for byte, or none.
TEST_P(Unfinished_Runs, LeaveTheEarlierCopySpoolFileOrNone) {
  const Unfinished_Run& run = GetParam();
  Setting setting;
  setting.edit_capability_file("", "");
  const std::filesystem::path spool = setting.out() / "korva.cpy";
  const std::string earlier = "an earlier plot's copies";
  std::filesystem::create_directories(setting.out());
  std::map<std::string, std::string> before;
  if (run.earlier) {
    ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
    before = setting.plot_files();
    setting.dir.write("out/korva.cpy", earlier);
    std::filesystem::permissions(spool, std::filesystem::perms(0600));
  }

  if (run.interrupted) {
    Started_Command plot(
        setting.command_line("--media A0_Roll_Paper_Portrait --dpi 720 --drawing lines --copies 3"));
    ASSERT_TRUE(plot.wait_for([&] { return unnamed_files_of(plot.pid(), setting.out()) >= 2; },
                              std::chrono::seconds(600)))
        << "the program ended, or never wrote its printer data and copy spool";
    plot.signal(SIGTERM);
    const Command_Result result = plot.finish(std::chrono::seconds(300));
    EXPECT_EQ(143, result.status) << result.err;
    EXPECT_EQ("nivra-plot: interrupted\n", result.err);
  } else {
    // A copy takes 360 kB: the first and its spool fit 500 kB, the printer data of two do not.
    const Command_Result result = setting.plot("--copies 3", 1000);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("nivra-plot: the printer data could not be written: " + (setting.out() / "printer-port.prn").string() +
                  ": File too large\n",
              result.err);
  }
  if (run.earlier) {
    EXPECT_EQ(earlier, file_text(spool));
    EXPECT_EQ(std::filesystem::perms(0600), std::filesystem::status(spool).permissions() & std::filesystem::perms::all);
    EXPECT_TRUE(before == setting.plot_files()) << "an earlier file changed";
    EXPECT_EQ(std::vector<std::string>{}, temporaries_in(setting.out()));
  } else {
    EXPECT_EQ(std::set<std::string>{}, names_in(setting.out()));
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, Unfinished_Runs,
                         testing::Values(Unfinished_Run{"InterruptedOverAnEarlierRun", true, true},
                                         Unfinished_Run{"InterruptedIntoAnEmptyFolder", false, true},
                                         Unfinished_Run{"FailedOverAnEarlierRun", true, false},
                                         Unfinished_Run{"FailedIntoAnEmptyFolder", false, false}),
                         [](const testing::TestParamInfo<Unfinished_Run>& info) { return std::string(info.param.name); });

}  // namespace
