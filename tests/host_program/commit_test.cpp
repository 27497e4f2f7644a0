// The host program puts a plot's files in place as one set: another user's
// link or a folder swapped meanwhile leads it nowhere else, runs into one
// folder take turns, a commit cut short is finished by the next run or told,
// and the process's limits and signals do not leave a part of a set.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "commit_support.h"
#include "host_setting.h"
#include "leftovers.h"
#include "printer_data.h"
#include "staged_plugin.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace {

using namespace commit_support;

const std::string kLongPlot = "--media A0_Roll_Paper_Portrait --dpi 720 --drawing lines";

uid_t owner_of(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_uid : uid_t(-1);
}

struct Foreign_Link {
  const char* name;
  const char* file;
  const char* what;
};

void PrintTo(const Foreign_Link& f, std::ostream* out) { *out << f.name; }

class Foreign_Links : public testing::TestWithParam<Foreign_Link> {};

// Root plots into another user's folder, where that user has put a link
// under an output name: followed, it would let that user pick which of
// root's files the plot writes over.
TEST_P(Foreign_Links, AreRefusedBeforeThePlot) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link needs root to lay out";
  const Plot_Setting setting;
  const std::filesystem::path victim = setting.dir.write("victim.txt", "root's own");
  std::filesystem::permissions(victim, std::filesystem::perms(0600));
  std::filesystem::create_directory(setting.out());
  std::filesystem::permissions(setting.out(), std::filesystem::perms(0755));
  const std::filesystem::path link = setting.out() / GetParam().file;
  std::filesystem::create_symlink(victim, link);
  unprivileged::give(setting.out());
  ASSERT_EQ(unprivileged::kUser, owner_of(link));

  const Command_Result result = setting.plot("");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("nivra-plot: the " + std::string(GetParam().what) + " cannot be written: " + link.string() +
                ": a link that belongs to another user; it is not followed\n",
            result.err);
  EXPECT_TRUE(file_text(victim) == "root's own") << "the victim was written over";
  EXPECT_EQ(std::filesystem::perms(0600), std::filesystem::status(victim).permissions() & std::filesystem::perms::all);
  EXPECT_EQ(0u, owner_of(victim));
  EXPECT_EQ(std::set<std::string>{GetParam().file}, names_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(Names, Foreign_Links,
                         testing::Values(Foreign_Link{"PrinterData", "printer-port.prn", "printer data"},
                                         Foreign_Link{"Picture", "page-1-1.png", "picture"},
                                         Foreign_Link{"Summary", "printer-data.txt", "summary"}),
                         [](const testing::TestParamInfo<Foreign_Link>& info) { return std::string(info.param.name); });

// The user who owns the folder above the output swaps the output folder for
// a link to a folder of root's while root's plot runs: the files go to the
// folder the run opened, wherever it is now.
TEST(Commit, AFolderSwappedForALinkMeanwhileKeepsTheFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to lay out";
  const Plot_Setting setting;
  const std::filesystem::path shared = setting.dir.path() / "nb";
  std::filesystem::create_directory(shared);
  unprivileged::give(shared);
  std::filesystem::permissions(shared, std::filesystem::perms(01777));
  std::filesystem::permissions(setting.dir.path(), std::filesystem::perms(0711));  // the user passes through to nb
  const std::filesystem::path roots = setting.dir.path() / "roots";
  const std::filesystem::path victim = setting.dir.write("roots/printer-port.prn", "victim");
  const std::filesystem::path out = shared / "out", away = shared / "away";

  Started_Command plot(stopping_at("before-commit", plot_into(setting, out, "")));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached before-commit";
  unprivileged::run([&] {
    std::error_code error;
    std::filesystem::rename(out, away, error);
    EXPECT_FALSE(error) << error.message();
    std::filesystem::create_symlink(roots, out, error);
    EXPECT_FALSE(error) << error.message();
  });
  ASSERT_EQ(unprivileged::kUser, owner_of(out)) << "the swap was not made";
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(file_text(victim) == "victim") << "the victim was written over";
  EXPECT_EQ(std::set<std::string>{"printer-port.prn"}, names_in(roots));
  EXPECT_TRUE(alone("") == files_in(away)) << "the new files are not where the folder went";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(away));
}

// Two runs released into their commits at once: the later set stands whole,
// never a mix of both.
TEST(Commit, TwoRunsIntoOneFolderLeaveOneRunsWholeSet) {
  const Plot_Setting setting;
  const Files& a4 = alone("");
  const Files& a3 = alone(kA3);
  ASSERT_FALSE(a4 == a3) << "the two sets must differ";
  std::filesystem::create_directory(setting.out());
  for (int round = 1; round <= 20 && !HasFailure(); ++round) {
    Started_Command first(stopping_at("commit", setting.command_line("")));
    Started_Command second(stopping_at("commit", setting.command_line(kA3)));
    ASSERT_TRUE(reaches_its_stop(first) && reaches_its_stop(second)) << "round " << round << ": never reached commit";
    first.signal(SIGCONT);
    second.signal(SIGCONT);
    const Command_Result one = first.finish(kEndLimit), other = second.finish(kEndLimit);

    EXPECT_EQ(0, one.status) << "round " << round << ": " << one.err;
    EXPECT_EQ(0, other.status) << "round " << round << ": " << other.err;
    const Files now = setting.plot_files();
    EXPECT_TRUE(now == a4 || now == a3) << "round " << round << ": a mix of both sets";
    EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out())) << "round " << round;
  }
}

// A run that starts while another of the same user is putting its files in
// place (its journal on disk, the folder's lock held) is not refused: it
// plots, and its commit takes its turn after the other's.
TEST(Commit, ARunStartedDuringAnothersCommitTakesItsTurn) {
  const Plot_Setting setting;
  std::filesystem::create_directory(setting.out());
  Started_Command first(stopping_at("commit-journal", setting.command_line("")));
  ASSERT_TRUE(reaches_its_stop(first)) << "never reached commit-journal";
  Started_Command second(stopping_at("commit", setting.command_line(kA3)));
  const bool plotted = reaches_its_stop(second);
  first.signal(SIGCONT);
  const Command_Result one = first.finish(kEndLimit);
  second.signal(SIGCONT);
  const Command_Result other = second.finish(kEndLimit);
  ASSERT_TRUE(plotted) << "the second run never reached its commit: " << other.err;
  EXPECT_EQ(0, one.status) << one.err;
  EXPECT_EQ(0, other.status) << other.err;
  EXPECT_TRUE(alone(kA3) == setting.plot_files()) << "not the later run's whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

// Another process that holds the folder's lock and never lets go keeps a
// run waiting (for it first finishes what an earlier run left there), but
// not from a signal: the run ends as interrupted, and nothing changed.
TEST(Commit, ASignalEndsAWaitForTheFoldersLock) {
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const Files before = setting.plot_files();
  const int folder = open(setting.out().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(0, flock(folder, LOCK_EX));
  const std::string waiting =
      "nivra-plot: " + setting.out().string() + ": waiting for another run that holds the folder's lock\n";
  // Its wait outlasts the case: only the signal ends it, and a run that
  // does not heed it is killed by the guard below.
  Started_Command run("env NIVRA_PLOT_TEST_LOCK_WAIT_MS=3600000 " + setting.command_line(kA3));
  // Told after a second inside the wait, the lock still ours.
  const bool in_the_wait = run.wait_for_error(waiting, kUnderWayLimit) && run.running();
  run.signal(SIGTERM);
  const Command_Result result = run.finish(std::chrono::seconds(60));
  flock(folder, LOCK_UN);
  close(folder);
  ASSERT_TRUE(in_the_wait) << "the run was not waiting for the lock when signalled: " << result.err;
  EXPECT_EQ(143, result.status) << result.err;
  EXPECT_EQ(waiting + "nivra-plot: interrupted\n", result.err);
  EXPECT_TRUE(before == setting.plot_files());
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

struct Killed_Step {
  const char* name;
  const char* stop;
  bool new_files;  // whether every file was staged: the next run finishes the commit
};

void PrintTo(const Killed_Step& k, std::ostream* out) { *out << k.name; }

class Killed_Commits : public testing::TestWithParam<Killed_Step> {};

// A run killed within its commit leaves work that the next run into the
// folder does first, even one that fails before it sends anything.
TEST_P(Killed_Commits, AreUndoneOrFinishedByTheNextRun) {
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  Started_Command killed(stopping_at(GetParam().stop, setting.command_line(kA3)));
  ASSERT_TRUE(reaches_its_stop(killed)) << "never reached " << GetParam().stop;
  killed.signal(SIGKILL);
  ASSERT_EQ(128 + SIGKILL, killed.finish(kEndLimit).status);
  ASSERT_NE(std::vector<std::string>{}, leftovers_in(setting.out())) << "the kill left nothing to do";
  // Where temporaries have names from the start, every file stands staged once the journal is on disk.
  const bool finished = GetParam().new_files || temporaries_in(setting.out()).size() == std::size(kSet);

  std::filesystem::create_directory(setting.out() / "korva.cpy");
  const Command_Result next = setting.plot("--copies 2");
  EXPECT_EQ(1, next.status) << next.out;
  EXPECT_NE(std::string::npos, next.err.find("korva.cpy: is a folder")) << next.err;
  EXPECT_TRUE(setting.plot_files() == alone(finished ? kA3 : "")) << "not one run's whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(Steps, Killed_Commits,
                         testing::Values(Killed_Step{"JournalOnDisk", "commit-journal", false},
                                         Killed_Step{"EveryFileStaged", "commit-staged", true},
                                         Killed_Step{"OneFileRenamed", "commit-renamed-one", true},
                                         Killed_Step{"EveryFileRenamed", "commit-renamed-all", true}),
                         [](const testing::TestParamInfo<Killed_Step>& info) { return std::string(info.param.name); });

struct Part_Way {
  const char* name;
  const char* stop;
  const char* blocked;                 // made a folder there
  std::vector<std::string> new_files;  // renamed before it
  int signal;                          // sent while the run is stopped; 0: none
};

void PrintTo(const Part_Way& p, std::ostream* out) { *out << p.name; }

class Part_Way_Failures : public testing::TestWithParam<Part_Way> {};

// A target that became a folder after the files were staged stops the
// commit there. Once a file is new the disk has changed: the run fails with
// status 1 though a signal waits, and its line says which files are new.
TEST_P(Part_Way_Failures, SayWhichFilesAreNew) {
  const Part_Way& part_way = GetParam();
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const Files before = setting.plot_files();
  Started_Command plot(stopping_at(part_way.stop, setting.command_line(kA3)));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached " << part_way.stop;
  const std::filesystem::path blocked = setting.out() / part_way.blocked;
  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  if (part_way.signal != 0) plot.signal(part_way.signal);
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(1, result.status) << result.err;
  const auto is_new = [&](const char* name) {
    return std::count(part_way.new_files.begin(), part_way.new_files.end(), name) > 0;
  };
  const auto listed = [&](bool renamed) {
    std::string text;
    for (const char* name : kSet) {
      if (is_new(name) == renamed) text += (text.empty() ? "" : ", ") + (setting.out() / name).string();
    }
    return text;
  };
  const std::string which =
      part_way.new_files.empty() ? "" : " (new: " + listed(true) + "; as before: " + listed(false) + ")";
  EXPECT_EQ("nivra-plot: the plot's files could not be put in place: " + blocked.string() + ": Is a directory" +
                which + "\n",
            result.err);
  EXPECT_EQ("", result.out);
  const Files& a3 = alone(kA3);
  for (const char* name : kSet) {
    if (name == std::string(part_way.blocked)) {
      EXPECT_TRUE(std::filesystem::is_directory(blocked)) << name;
    } else {
      EXPECT_TRUE(file_text(setting.out() / name) == (is_new(name) ? a3 : before).at(name)) << name;
    }
  }
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Part_Way_Failures,
    testing::Values(Part_Way{"TheFirstTargetBeforeAnyRename", "commit-staged", "printer-port.prn", {}, 0},
                    Part_Way{"ThePictureAfterOneRename", "commit-renamed-one", "page-1-1.png", {"printer-port.prn"},
                             SIGINT},
                    Part_Way{"TheSummaryAfterTwoRenames", "commit-journal", "printer-data.txt",
                             {"printer-port.prn", "page-1-1.png"}, SIGTERM}),
    [](const testing::TestParamInfo<Part_Way>& info) { return std::string(info.param.name); });

// The names a plot to /dev/null would give its picture and summary, and
// anything else beside it: what of them is in /dev.
std::set<std::string> beside_dev_null() {
  std::set<std::string> names;
  for (const std::string& name : names_in("/dev")) {
    if (name.rfind("null", 0) == 0 && name != "null") names.insert(name);
  }
  return names;
}

// A device takes the printer data as a stream: nothing is read back, and
// nothing is made beside it, whoever plots.
TEST(Commit, APlotToADeviceMakesNothingBesideIt) {
  const Plot_Setting setting;
  const std::set<std::string> before = beside_dev_null();
  const auto plot = [&] {
    const Command_Result result = run_command(plot_into(setting, "/dev/null", ""));
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("\nprinter data: /dev/null (not a file; not decoded)\n")) << result.out;
    EXPECT_EQ("", result.err);
  };
  unprivileged::give(setting.dir.path());
  unprivileged::give(setting.staged.folder().parent_path());
  unprivileged::run_program(StagedPlugin::stage() / "nivra-plot", plot);
  EXPECT_EQ(before, beside_dev_null()) << "as the user";
  plot();
  const std::set<std::string> after = beside_dev_null();
  EXPECT_EQ(before, after) << "as " << (geteuid() == 0 ? "root" : "the user");
  // What a fault made there would otherwise stay in the system's /dev.
  for (const std::string& name : after) {
    if (before.count(name) == 0 && std::filesystem::is_regular_file("/dev/" + name)) std::filesystem::remove("/dev/" + name);
  }
}

// Copies to a folder repeat the first job: under a small descriptor limit
// they cost one picture, not a file each.
TEST(Commit, ManyCopiesFitAFewDescriptors) {
  const Plot_Setting setting;
  const Command_Result result = run_command("ulimit -n 64; " + setting.command_line("--copies 200"));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find(" bytes, 200 jobs, 200 pages)\n")) << result.out;
  EXPECT_NE(std::string::npos, result.out.find("\nrepeats:      jobs 2 to 200 repeat job 1 ")) << result.out;
  EXPECT_EQ("\x89PNG", file_text(setting.out() / "page-1-1.png").substr(0, 4));
  EXPECT_EQ((std::set<std::string>{"korva.cpy", "page-1-1.png", "printer-data.txt", "printer-port.prn"}),
            names_in(setting.out()));
}

// A copy count whose printer data the output's file system cannot hold is
// refused once the first copy's size is known: one line with the count, a
// copy's size and the room free, and the earlier plot's files stay as they were.
struct Too_Many_Copies {
  const char* name;
  long long copies;
  bool small_file_system;  // a tmpfs of 2 MB, which needs root to mount
};

void PrintTo(const Too_Many_Copies& value, std::ostream* out) { *out << value.name; }

class Copies_Beyond_The_Free_Space : public testing::TestWithParam<Too_Many_Copies> {};

TEST_P(Copies_Beyond_The_Free_Space, AreRefusedAndChangeNothing) {
  if (GetParam().small_file_system && geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const Plot_Setting setting;
  const std::filesystem::path place = setting.dir.path() / "place", before = setting.dir.path() / "before",
                              after = setting.dir.path() / "after", out = place / "out";
  std::filesystem::create_directory(place);
  const std::string mount = "mount -t tmpfs -o size=2m tmpfs " + quoted(place.string());
  if (GetParam().small_file_system && run_command("unshare -m sh -c " + quoted(mount)).status != 0) {
    GTEST_SKIP() << "this system lets no file system be mounted here";
  }
  const std::string plots = plot_into(setting, out, "") + " >/dev/null && cp -a " + quoted(out.string()) + " " +
                            quoted(before.string()) + " && " +
                            plot_into(setting, out, "--copies " + std::to_string(GetParam().copies)) +
                            "; status=$?; cp -a " + quoted(out.string()) + " " + quoted(after.string()) + "; exit $status";
  // In a mount namespace of its own, the file system goes with the shell.
  const Command_Result result = run_command(
      GetParam().small_file_system
          ? "unshare -m sh -c " + quoted(mount + " && " + plots)
          : plots);
  EXPECT_EQ(1, result.status) << result.err;
  const std::regex told("nivra-plot: no room for ([0-9]+) more copies of ([0-9]+) bytes on " + out.string() +
                        " \\(([0-9]+) bytes free\\)\n");
  std::smatch numbers;
  ASSERT_TRUE(std::regex_match(result.err, numbers, told)) << result.err;
  EXPECT_EQ(GetParam().copies - 1, std::stoll(numbers[1]));
  const unsigned long long copy = std::stoull(numbers[2]);
  EXPECT_LT(std::stoull(numbers[3]), (GetParam().copies - 1) * copy);
  EXPECT_EQ(std::filesystem::file_size(before / "printer-port.prn"), copy) << "the same page";
  EXPECT_EQ(files_in(before), files_in(after));
  EXPECT_EQ(names_in(before), names_in(after)) << "no copy spool file, no temporary";
}

INSTANTIATE_TEST_SUITE_P(Counts, Copies_Beyond_The_Free_Space,
                         testing::Values(Too_Many_Copies{"BeyondAnyDisk", INT32_MAX, false},
                                         Too_Many_Copies{"BeyondASmallFileSystem", 8, true}),
                         [](const testing::TestParamInfo<Too_Many_Copies>& info) { return std::string(info.param.name); });

// The copies take their room where the output's file lies, and a device
// keeps none: a small file system that holds korva.cpy, or the device's
// node, does not bound them.
struct Small_File_System {
  const char* name;
  bool output_on_it;  // its printer-port.prn a device; else korva.cpy is linked into it
};

void PrintTo(const Small_File_System& value, std::ostream* out) { *out << value.name; }

class Copies_Beside_A_Small_File_System : public testing::TestWithParam<Small_File_System> {};

TEST_P(Copies_Beside_A_Small_File_System, AreNotBoundByIt) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const Plot_Setting setting;
  const std::filesystem::path small = setting.dir.path() / "small";
  const std::filesystem::path out = GetParam().output_on_it ? small : setting.out(), spool = out / "korva.cpy";
  std::filesystem::create_directory(small);
  std::filesystem::create_directory(out);
  const std::string mount = "mount -t tmpfs -o size=1m tmpfs " + quoted(small.string());
  if (run_command("unshare -m sh -c " + quoted(mount)).status != 0) {
    GTEST_SKIP() << "this system lets no file system be mounted here";
  }
  const std::string place = GetParam().output_on_it
                                ? "mknod " + quoted((out / "printer-port.prn").string()) + " c 1 3"  // /dev/null's
                                : "ln -s " + quoted((small / "korva.cpy").string()) + " " + quoted(spool.string());
  // The file system goes with the namespace: what it holds is looked at in it.
  const Command_Result result =
      run_command("unshare -m sh -c " + quoted(mount + " && " + place + " && " + plot_into(setting, out, "--copies 8") +
                                               " && stat -L -c 'spool: %s' " + quoted(spool.string())));
  ASSERT_EQ(0, result.status) << result.err;
  const std::size_t copy = alone("").at("printer-port.prn").size();
  ASSERT_GT(7 * copy, 1u << 20) << "the further copies would fit in the small file system";
  EXPECT_NE(std::string::npos, result.out.find("\nspool: " + std::to_string(copy) + "\n")) << result.out;
  if (!GetParam().output_on_it) EXPECT_EQ(8 * copy, std::filesystem::file_size(out / "printer-port.prn"));
}

INSTANTIATE_TEST_SUITE_P(Places, Copies_Beside_A_Small_File_System,
                         testing::Values(Small_File_System{"ACopySpoolLinkedIntoIt", false},
                                         Small_File_System{"AnOutputFolderWhosePortIsADevice", true}),
                         [](const testing::TestParamInfo<Small_File_System>& info) { return std::string(info.param.name); });

// Other failures of the copy spool are told by their facts as well.
TEST(Commit, ACopySpoolThatCannotBeMadeIsToldByItsFacts) {
  const Plot_Setting setting;
  std::filesystem::create_directories(setting.out() / "korva.cpy");
  const Command_Result result = setting.plot("--copies 2");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: " + (setting.out() / "korva.cpy").string() + ": is a folder\n", result.err);
}

// SIGXFSZ would end the program at the write, with nothing said; the write
// fails instead and the run says why.
TEST(Commit, AWriteBeyondTheSizeLimitFailsWithItsReason) {
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const Files before = setting.plot_files();

  const Command_Result result = run_command("ulimit -f 200; " + setting.command_line(kA3));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: the printer data could not be written: " + (setting.out() / "printer-port.prn").string() +
                ": File too large\n",
            result.err);
  EXPECT_TRUE(before == setting.plot_files()) << "an earlier file changed";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

// A caller that ignores a signal (nohup, trap '' HUP) wants the run to go on through it.
TEST(Commit, ASignalTheCallerIgnoresLeavesTheRunToFinish) {
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const Files before = setting.plot_files();

  Started_Command plot("sh -c " + quoted("trap '' HUP; exec " + setting.command_line(kLongPlot)));
  ASSERT_TRUE(plot.wait_for([&] { return unnamed_files_of(plot.pid(), setting.out()) >= 1; }, kUnderWayLimit))
      << "the program ended, or never wrote its printer data";
  plot.signal(SIGHUP);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_NE(std::string::npos, result.out.find("\nprinter data: ")) << result.out;
  const Files after = setting.plot_files();
  for (const char* name : kSet) EXPECT_FALSE(before.at(name) == after.at(name)) << name << " is not the new one";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(setting.out()));
}

// Nor does such a signal end a wait for the folder's lock: the run goes on
// once the holder lets go.
TEST(Commit, ASignalTheCallerIgnoresDoesNotEndAWaitForTheFoldersLock) {
  const Plot_Setting setting;
  ASSERT_EQ(0, setting.plot("").status) << "the earlier run";
  const int folder = open(setting.out().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(0, flock(folder, LOCK_EX));
  const std::string waiting =
      "nivra-plot: " + setting.out().string() + ": waiting for another run that holds the folder's lock\n";
  // Its wait outlasts the case: only the holder letting go ends it.
  Started_Command run("sh -c " + quoted("trap '' HUP; NIVRA_PLOT_TEST_LOCK_WAIT_MS=3600000 exec " +
                                        setting.command_line(kA3)));
  const bool in_the_wait = run.wait_for_error(waiting, kUnderWayLimit) && run.running();
  run.signal(SIGHUP);
  // Some turns of the wait with the signal sent, each of which could end it.
  const long pauses = pauses_of(run.pid());
  const bool went_on = run.wait_for([&] { return pauses_of(run.pid()) >= pauses + 5; }, kUnderWayLimit);
  flock(folder, LOCK_UN);
  close(folder);
  const Command_Result result = run.finish(kEndLimit);
  ASSERT_TRUE(in_the_wait) << "the run was not waiting for the lock when signalled: " << result.err;
  EXPECT_TRUE(went_on) << "the wait ended at the signal";
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(waiting, result.err);
  EXPECT_TRUE(alone(kA3) == setting.plot_files()) << "not the run's whole set";
}

struct Decoder_Signal {
  const char* name;
  int signal;
};

void PrintTo(const Decoder_Signal& d, std::ostream* out) { *out << d.name; }

class Decoder_Signals : public testing::TestWithParam<Decoder_Signal> {};

// kx-decode leaves at any ending signal as at Ctrl-C, without the picture it was writing.
TEST_P(Decoder_Signals, LeaveNoPicture) {
  const TempDir dir;
  // A large page that is white but for a corner: its picture takes a while to write.
  const std::vector<std::uint8_t> pixels(4 * 4, 0);
  std::vector<std::uint8_t> stream;
  for (const auto& part : {printer_data::job_start({}), printer_data::page_start({}),
                           printer_data::band({19998, 29998, 20000, 30000}, pixels.data(), 8),
                           printer_data::page_end(), printer_data::job_end()}) {
    stream.insert(stream.end(), part.begin(), part.end());
  }
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  Started_Command decode(quoted((StagedPlugin::stage() / "kx-decode").string()) + " " + quoted(data.string()) + " " +
                         quoted((dir.path() / "P").string()));
  ASSERT_TRUE(decode.wait_for([&] { return unnamed_files_of(decode.pid(), dir.path()) > 0; }, kUnderWayLimit))
      << "the picture was never started";
  decode.signal(GetParam().signal);
  const Command_Result result = decode.finish(kEndLimit);

  EXPECT_EQ(128 + GetParam().signal, result.status);
  EXPECT_EQ("kx-decode: interrupted\n", result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "P-1-1.png"));
}

INSTANTIATE_TEST_SUITE_P(Signals, Decoder_Signals,
                         testing::Values(Decoder_Signal{"Sighup", SIGHUP}, Decoder_Signal{"Sigusr1", SIGUSR1}),
                         [](const testing::TestParamInfo<Decoder_Signal>& info) { return std::string(info.param.name); });

// A run that ends without its files leaves no folder it made for them.
TEST(Commit, AFailedRunRemovesTheFoldersItMade) {
  const Plot_Setting setting;
  const std::filesystem::path made = setting.root() / "made";
  // 50 kB fit; the printer data take 360 kB.
  const Command_Result result = run_command(plot_into(setting, made / "a" / "b", ""), 100);
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.err.find((made / "a" / "b" / "printer-port.prn").string() + ": File too large"))
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(made));
}

struct Interrupted_Step {
  const char* name;
  std::string options;
  std::size_t under_way;  // files without a name holding data that show the step running
};

void PrintTo(const Interrupted_Step& i, std::ostream* out) { *out << i.name; }

class Interrupted_Runs : public testing::TestWithParam<Interrupted_Step> {};

// A cancelled plot leaves by the program's own way out; a signal while a
// picture is written ends the program at once, from the signal's handler.
TEST_P(Interrupted_Runs, RemoveTheFoldersTheyMade) {
  const Plot_Setting setting;
  const std::filesystem::path made = setting.dir.path() / "made";
  Started_Command plot(plot_into(setting, made / "a" / "b", GetParam().options));
  ASSERT_TRUE(plot.wait_for([&] { return unnamed_files_of(plot.pid(), made / "a" / "b") >= GetParam().under_way; },
                            kUnderWayLimit))
      << "the program ended, or never wrote its files";
  plot.signal(SIGTERM);
  const Command_Result result = plot.finish(kEndLimit);
  EXPECT_EQ(143, result.status) << result.err;
  EXPECT_FALSE(std::filesystem::exists(made));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Interrupted_Runs,
    testing::Values(Interrupted_Step{"WhileThePrinterDataAreWritten", kLongPlot, 1},
                    Interrupted_Step{"WhileAPictureIsWritten",
                                     "--media A2_Roll_Paper_Portrait --dpi 720 --drawing lines --full-size", 2}),
    [](const testing::TestParamInfo<Interrupted_Step>& info) { return std::string(info.param.name); });

// A name that a terminal would act on is shown as \xNN: a path with a
// newline or an escape can neither split a result line nor drive the terminal.
TEST(Commit, ResultLinesEscapeControlCharacters) {
  const Plot_Setting setting;
  const std::string name = "new\nline\x1b[2Jcleared";
  const std::string shown = "new\\x0aline\\x1b[2Jcleared";
  const Command_Result result = run_command(plot_into(setting, setting.dir.path() / name, ""));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(std::string::npos, result.out.find('\x1b')) << result.out;
  std::istringstream lines(result.out);
  std::size_t naming = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool known = line.rfind("plotted in ", 0) == 0 || line.rfind("picture: ", 0) == 0 ||
                       line.rfind("summary: ", 0) == 0 || line.rfind("printer data: ", 0) == 0;
    EXPECT_TRUE(known) << "a line split inside a path: " << line;
    if (line.find((setting.dir.path() / shown).string() + "/") != std::string::npos) ++naming;
  }
  EXPECT_EQ(3u, naming) << result.out;
  EXPECT_TRUE(alone("") == files_in(setting.dir.path() / name));
}

// The printer data's path fits PATH_MAX; a temporary's, with its suffix
// ".tmp-<pid>-XXXXXXXX", would not: a temporary is named within its folder.
TEST(Commit, AnOutputPathCloseToTheLongestIsPlotted) {
  const Plot_Setting setting;
  const std::string file = "/printer-port.prn";
  const std::size_t length = PATH_MAX - 8 - file.size();
  std::filesystem::path folder = setting.root() / "deep";
  for (std::size_t left; (left = length - folder.native().size()) > 0;) {
    std::size_t part = std::min<std::size_t>(left - 1, 200);
    if (left - 1 - part == 1) --part;  // a last part of no letters cannot be
    folder /= std::string(part, 'd');
  }
  ASSERT_EQ(length + file.size(), (folder / "printer-port.prn").native().size());
  std::filesystem::create_directories(folder);

  const Command_Result result = run_command(plot_into(setting, folder, ""));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(alone("") == files_in(folder)) << "not the whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(folder));
}

}  // namespace
