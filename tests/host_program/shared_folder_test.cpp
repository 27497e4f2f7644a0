// Plots into folders that several users, or several runs, share: each user's
// journal is that user's alone and is trusted only when it could be nothing
// else, a folder that could be neither locked nor flushed is refused before
// anything is sent, runs take turns through the folder's lock, a folder in
// use stays, and the sweep of old temporaries takes only this user's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "command.h"
#include "commit_support.h"
#include "host_setting.h"
#include "leftovers.h"
#include "other_users.h"
#include "staged_plugin.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace commit_support;
using other_users::kFirst;
using other_users::kSecond;
using other_users::kSharedGroup;
using other_users::User;

constexpr User kRoot{0, 0};
constexpr const char* kTwoUsers = "two users of one folder need root to lay out";

// A command run to its end, or killed once past `limit`.
Command_Result run(const std::string& line, std::chrono::seconds limit = kEndLimit) {
  return Started_Command(line).finish(limit);
}

// A plot that stops once it is sent, should it get so far, and then goes
// on: whether it did tells a refusal beforehand from a failure at the commit.
Command_Result run_noting_a_plot(const std::string& line, bool& sent) {
  Started_Command plot(stopping_at("before-commit", line));
  sent = reaches_its_stop(plot);
  plot.signal(SIGCONT);
  return plot.finish(kEndLimit);
}

// Which file stands under each name: inode, owner and mode. A live run's
// temporaries may be left out: where the file system has no unnamed files,
// they stand beside the set until it ends.
std::map<std::string, std::tuple<ino_t, uid_t, mode_t>> identities_in(const std::filesystem::path& folder,
                                                                      bool temporaries_too = true) {
  std::map<std::string, std::tuple<ino_t, uid_t, mode_t>> identities;
  for (const std::string& name : names_in(folder)) {
    if (!temporaries_too && name.find(".nivra-tmp-") != std::string::npos) continue;
    struct stat status {};
    if (lstat((folder / name).c_str(), &status) == 0) identities[name] = {status.st_ino, status.st_uid, status.st_mode};
  }
  return identities;
}

// Both times set: some FUSE file systems drop a change of one time alone.
void make_older(const std::filesystem::path& path, std::chrono::hours age) {
  const timespec then{time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(age).count(), 0};
  const timespec times[] = {then, then};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) ADD_FAILURE() << "cannot age " << path;
}

// The folder's lock, held by this process through a descriptor that the
// runs it starts do not inherit: another run's, to them.
class Held_Lock {
 public:
  explicit Held_Lock(const std::filesystem::path& folder)
      : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    m_held = m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~Held_Lock() { release(); }
  Held_Lock(const Held_Lock&) = delete;
  Held_Lock& operator=(const Held_Lock&) = delete;
  bool held() const { return m_held; }
  void release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
  bool m_held = false;
};

// Registered once for the program's cases.
testing::Environment* const fuse_check = testing::AddGlobalTestEnvironment(new Fuse_Check);

// A setting that every user reaches: its plug-in and the folders made below it.
class Shared_Folder : public testing::Test {
 protected:
  Shared_Folder() {
    std::filesystem::permissions(setting.dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(setting.staged.dir().path(), std::filesystem::perms(0755));
  }

  std::filesystem::path root() const { return setting.root(); }

  // A new folder `name` below root(), of `owner` and `group`, with `mode`.
  std::filesystem::path make_folder(const std::string& name, mode_t mode, const User& owner, gid_t group) const {
    const std::filesystem::path folder = root() / name;
    std::filesystem::create_directory(folder);
    other_users::give(folder, owner, group);
    if (chmod(folder.c_str(), mode) != 0) ADD_FAILURE() << "cannot set the mode of " << folder;
    return folder;
  }
  std::string plot_line(const std::filesystem::path& output, const std::string& options) const {
    return plot_into(setting, output, options);
  }
  static void as(const User& user, const std::function<void()>& body) {
    other_users::run_as(user, StagedPlugin::stage() / "nivra-plot", body);
  }

  Plot_Setting setting;
};

// Cases between users: both must be able to run the program. A build in a
// folder closed to others (a private checkout) skips the whole case, not
// its other user's half.
class Between_Users : public Shared_Folder {
 protected:
  void SetUp() override {
    for (const User& user : {kFirst, kSecond}) {
      as(user, [] {});
      if (IsSkipped()) return;
    }
  }
};

struct Stand_In {
  const char* name;
  User planter;
  const char* plant;  // run by sh in the folder; $J is the plotting user's journal's name
  const char* reason;
};

void PrintTo(const Stand_In& s, std::ostream* out) { *out << s.name; }

class Shared_Folder_Journal_Stand_Ins : public Between_Users, public testing::WithParamInterface<Stand_In> {};

// Something at the name where the plotting user's runs keep their journal,
// in a folder a group shares: read, a pipe would keep the run waiting for
// ever, a large file would take its memory, and another user's text would
// steer its renames; replaced, it would be gone unread. The run is refused
// before the plot, in one line that says it stays, and it stays as it was.
TEST_P(Shared_Folder_Journal_Stand_Ins, AreRefusedBeforeThePlotAndKept) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Stand_In& stand_in = GetParam();
  const std::filesystem::path shared = make_folder("shared", 02775, kRoot, kSharedGroup);
  const std::string journal = journal_of(kFirst.uid);
  as(stand_in.planter, [&] {
    const Command_Result planted =
        run("sh -c " + quoted("cd " + quoted(shared.string()) + " && J=" + journal + " && " + stand_in.plant));
    EXPECT_EQ(0, planted.status) << planted.err;
  });
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(shared / journal))) << "nothing was planted";
  const auto planted = identities_in(shared);

  as(kFirst, [&] {
    bool sent = false;
    const Command_Result result = run_noting_a_plot(plot_line(shared, ""), sent);
    EXPECT_FALSE(sent) << "refused only after the plot";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("nivra-plot: the plot's files cannot be put in place: " + (shared / journal).string() +
                  ": stands where this user's runs keep their journal, but is not one of its journals (" +
                  stand_in.reason + "); it is left as it is\n",
              result.err);
  });
  EXPECT_TRUE(planted == identities_in(shared)) << "what was planted was replaced or removed, or a file appeared";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Journal_Stand_Ins,
    testing::Values(Stand_In{"APipeOfAnotherUser", kSecond, "mkfifo \"$J\"", "not a regular file"},
                    Stand_In{"APipeOfItsOwn", kFirst, "mkfifo \"$J\"", "not a regular file"},
                    Stand_In{"ALinkToADeviceOfAnotherUser", kSecond, "ln -s /dev/zero \"$J\"", "not a regular file"},
                    Stand_In{"AJournalOfAnotherUser", kSecond, "printf 'file set journal 2\\n' >\"$J\"",
                             "it belongs to another user"},
                    Stand_In{"AJournalOfItsOwnTheGroupMayWrite", kFirst,
                             "printf 'file set journal 2\\n' >\"$J\" && chmod 0664 \"$J\"", "others may write it"},
                    Stand_In{"AJournalOfItsOwnWithASecondName", kFirst,
                             "printf 'file set journal 2\\n' >\"$J\" && ln \"$J\" \"$J.kept\"", "it has other names"},
                    Stand_In{"ASparseFileOfItsOwnOfThreeGigabytes", kFirst, "truncate -s 3G \"$J\"",
                             "it is larger than any journal"}),
    [](const testing::TestParamInfo<Stand_In>& info) { return std::string(info.param.name); });

struct Fixed_Name {
  const char* name;
  mode_t folder_mode;
  User folder_owner;
  bool a_folder;  // else another user's file
};

void PrintTo(const Fixed_Name& f, std::ostream* out) { *out << f.name; }

class Shared_Folder_Fixed_Journal_Names : public Between_Users, public testing::WithParamInterface<Fixed_Name> {};

// What the user may not replace at the journal's name would fail the commit
// after the plot: the run is refused before it, and nothing appears.
TEST_P(Shared_Folder_Fixed_Journal_Names, AreRefusedBeforeThePlot) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Fixed_Name& fixed = GetParam();
  const std::filesystem::path folder =
      make_folder("folder", fixed.folder_mode, fixed.folder_owner, fixed.folder_owner.gid);
  const std::filesystem::path journal = folder / journal_of(kFirst.uid);
  if (fixed.a_folder) {
    std::filesystem::create_directory(journal);
    other_users::give(journal, kFirst, kFirst.gid);
  } else {
    std::ofstream(journal) << "another user's";
    other_users::give(journal, kSecond, kSecond.gid);
  }

  as(kFirst, [&] {
    bool sent = false;
    const Command_Result result = run_noting_a_plot(plot_line(folder, ""), sent);
    EXPECT_FALSE(sent) << "refused only after the plot";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("nivra-plot: the plot's files cannot be put in place: " + journal.string() +
                  ": stands where this user's runs keep their journal, and may not be replaced\n",
              result.err);
  });
  EXPECT_EQ(std::set<std::string>{journal.filename().string()}, names_in(folder));
  EXPECT_EQ(fixed.a_folder, std::filesystem::is_directory(journal));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Fixed_Journal_Names,
    testing::Values(Fixed_Name{"AFolderOfItsOwn", 0755, kFirst, true},
                    Fixed_Name{"AnotherUsersFileInAStickyFolder", 01777, kRoot, false}),
    [](const testing::TestParamInfo<Fixed_Name>& info) { return std::string(info.param.name); });

struct Left_Journal {
  const char* name;
  mode_t mode;
  gid_t group;
  User killed;   // whose run was killed within its commit
  User plotter;  // who plots there next
};

void PrintTo(const Left_Journal& l, std::ostream* out) { *out << l.name; }

class Shared_Folder_Left_Journals : public Between_Users, public testing::WithParamInterface<Left_Journal> {};

// A run killed within its commit leaves its journal and staged files for
// its user's next run. Another user's run into the folder neither reads nor
// replaces them, and is not refused for them.
TEST_P(Shared_Folder_Left_Journals, NeitherMeetNorStopAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Left_Journal& left = GetParam();
  const std::filesystem::path shared = make_folder("shared", left.mode, kRoot, left.group);
  as(left.killed, [&] {
    Started_Command killed(stopping_at("commit-staged", plot_line(shared, "")));
    ASSERT_TRUE(reaches_its_stop(killed)) << "never reached commit-staged";
    killed.signal(SIGKILL);
    EXPECT_EQ(128 + SIGKILL, killed.finish(kEndLimit).status);
  });
  // Its journal and staged files, whatever their names.
  const auto identities = identities_in(shared);
  ASSERT_EQ(std::size(kSet) + 1, identities.size()) << "the kill left no journal and staged files";
  ASSERT_EQ(std::size(kSet), temporaries_in(shared).size()) << "the kill left no staged files";
  Files texts;
  for (const auto& entry : identities) texts[entry.first] = file_text(shared / entry.first);

  as(left.plotter, [&] {
    const Command_Result result = run(plot_line(shared, kA3));
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
  });
  EXPECT_TRUE(alone(kA3) == files_in(shared)) << "not the run's whole set";
  const auto now = identities_in(shared);
  for (const auto& [name, identity] : identities) {
    EXPECT_TRUE(now.count(name) == 1 && now.at(name) == identity) << name << " was replaced or removed";
    EXPECT_TRUE(texts.at(name) == file_text(shared / name)) << name << " changed";
  }
  EXPECT_EQ(identities.size() + std::size(kSet), now.size()) << "the run left something of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Left_Journals,
    testing::Values(Left_Journal{"InAGroupFolder", 02775, kSharedGroup, kSecond, kFirst},
                    Left_Journal{"InAStickyFolder", 01777, 0, kFirst, kSecond}),
    [](const testing::TestParamInfo<Left_Journal>& info) { return std::string(info.param.name); });

struct Drop_Box_Output {
  const char* name;
  const char* file;  // in the folder; empty for the folder itself, as a printer port
};

void PrintTo(const Drop_Box_Output& d, std::ostream* out) { *out << d.name; }

class Shared_Folder_Drop_Boxes : public Between_Users, public testing::WithParamInterface<Drop_Box_Output> {};

// A folder its owner may write and search but not read takes new files,
// yet could be neither locked nor flushed: the plot is refused before
// anything is sent, in one line whichever check finds it, and no file appears.
TEST_P(Shared_Folder_Drop_Boxes, AreRefusedBeforeThePlot) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder that binds its owner needs root to drop to a user";
  const std::filesystem::path box = make_folder("drop-box", 0333, kFirst, kFirst.gid);
  const std::string file = GetParam().file;
  as(kFirst, [&] {
    bool sent = false;
    const Command_Result result = run_noting_a_plot(plot_line(file.empty() ? box : box / file, ""), sent);
    EXPECT_FALSE(sent) << "refused only after the plot";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    const std::string& err = result.err;
    const bool one_line = err.rfind("nivra-plot: ", 0) == 0 && std::count(err.begin(), err.end(), '\n') == 1 &&
                          err.back() == '\n';
    EXPECT_TRUE(one_line) << "not one line: " << err;
    EXPECT_NE(std::string::npos, err.find(": " + box.string() + ": the folder may not be read, ")) << err;
  });
  EXPECT_EQ(std::set<std::string>{}, names_in(box));
}

INSTANTIATE_TEST_SUITE_P(Cases, Shared_Folder_Drop_Boxes,
                         testing::Values(Drop_Box_Output{"AsAPrinterPort", ""},
                                         Drop_Box_Output{"ForANamedFile", "plot.prn"}),
                         [](const testing::TestParamInfo<Drop_Box_Output>& info) {
                           return std::string(info.param.name);
                         });

std::string waiting_line(const std::filesystem::path& folder) {
  return "nivra-plot: " + folder.string() + ": waiting for another run that holds the folder's lock\n";
}

// Another holder of the folder's lock keeps the commit waiting; the wait is
// told once, and the run goes on once the holder lets go.
TEST_F(Shared_Folder, AWaitForTheFoldersLockIsToldOnceAndEndsWithTheHolder) {
  const std::filesystem::path out = setting.out();
  std::filesystem::create_directory(out);
  Held_Lock lock(out);
  ASSERT_TRUE(lock.held());
  Started_Command plot(stopping_at("commit", plot_line(out, "")));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached commit";
  plot.signal(SIGCONT);
  // Told only after a second inside the wait, while the lock is still ours;
  // then some more of the wait's pauses, each of which could tell it again.
  const bool told = plot.wait_for_error(waiting_line(out), kUnderWayLimit);
  const long pauses = pauses_of(plot.pid());
  const bool went_on = told && plot.wait_for([&] { return pauses_of(plot.pid()) >= pauses + 20; }, kUnderWayLimit);
  lock.release();
  const Command_Result result = plot.finish(kEndLimit);

  ASSERT_TRUE(told) << "the run never told a wait for the lock: " << result.err;
  ASSERT_TRUE(went_on) << "the run did not go on waiting: " << result.err;
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(waiting_line(out), result.err);
  EXPECT_TRUE(alone("") == files_in(out)) << "not the run's whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(out, geteuid()));
}

// A holder that never lets go: the commit gives up after its bound, and the
// earlier set stands.
TEST_F(Shared_Folder, AHolderThatNeverLetsGoEndsTheCommitAfterThirtySeconds) {
  const std::filesystem::path out = setting.out();
  ASSERT_EQ(0, run(plot_line(out, "")).status) << "the earlier run";
  const Files before = files_in(out);
  Held_Lock lock(out);
  ASSERT_TRUE(lock.held());
  Started_Command plot(stopping_at("commit", plot_line(out, kA3)));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached commit";
  const auto start = std::chrono::steady_clock::now();
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  lock.release();

  EXPECT_EQ(1, result.status) << result.err;
  EXPECT_EQ("", result.out);
  EXPECT_EQ(waiting_line(out) + "nivra-plot: the plot's files could not be put in place: " + out.string() +
                ": another run held the folder's lock for 30 s; nothing was changed\n",
            result.err);
  EXPECT_GE(waited.count(), 30000) << "ms waited";
  EXPECT_TRUE(before == files_in(out)) << "an earlier file changed";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(out, geteuid()));
}

// `flock DIR program`: the lock the caller holds for the run is the run's.
TEST_F(Shared_Folder, ARunUnderItsCallersLockOnTheFolderGoesOn) {
  if (!std::filesystem::exists("/usr/bin/flock")) GTEST_SKIP() << "no flock program here";
  const std::filesystem::path out = setting.out();
  std::filesystem::create_directory(out);
  const Command_Result result = run("/usr/bin/flock " + quoted(out.string()) + " " + plot_line(out, ""));

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_TRUE(alone("") == files_in(out)) << "not the run's whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(out, geteuid()));
}

// `flock DIR sh -c 'A & B'`: both runs hold the caller's lock. While A is
// between staging and renaming, B neither finishes A's journal nor replaces
// it: B is refused, and A puts its set in place.
TEST_F(Shared_Folder, TwoRunsUnderOneCallersLockLeaveALiveJournalToItsRun) {
  const std::filesystem::path out = setting.out();
  std::filesystem::create_directory(out);
  const int callers = open(out.c_str(), O_RDONLY | O_DIRECTORY);  // handed down to both
  ASSERT_EQ(0, flock(callers, LOCK_EX));
  Started_Command first(stopping_at("commit-staged", plot_line(out, "")));
  ASSERT_TRUE(reaches_its_stop(first)) << "never reached commit-staged";
  const Command_Result second = run(plot_line(out, kA3));
  first.signal(SIGCONT);
  const Command_Result one = first.finish(kEndLimit);
  close(callers);

  EXPECT_EQ(1, second.status) << second.err;
  EXPECT_EQ("nivra-plot: the plot's files cannot be put in place: " + (out / journal_of(geteuid())).string() +
                ": in use by another run of this user's, which is putting its files in place\n",
            second.err);
  EXPECT_EQ(0, one.status) << one.err;
  EXPECT_EQ("", one.err);
  EXPECT_TRUE(alone("") == files_in(out)) << "not the first run's whole set";
  EXPECT_EQ(std::vector<std::string>{}, leftovers_in(out));
}

// A descriptor of the folder that the caller opened for another end (a
// script's `exec 9<DIR`) holds no lock: the run never takes the lock through
// it, even when the holder it waited for lets go just as it looks, so the
// folder is not left locked after the run.
TEST_F(Shared_Folder, AnUnrelatedDescriptorOfTheCallersIsNotLeftHoldingTheLock) {
  const std::filesystem::path out = setting.out();
  std::filesystem::create_directory(out);
  const int unrelated = open(out.c_str(), O_RDONLY | O_DIRECTORY);  // handed down, holding nothing
  Held_Lock lock(out);
  ASSERT_TRUE(lock.held());
  Started_Command plot(stopping_at("commit-lock-busy", plot_line(out, "")));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never found the lock held";
  lock.release();
  plot.signal(SIGCONT);
  // A run that took the lock through it would find its own lock busy again.
  while (plot.wait_for([&] { return stopped(plot.pid()); }, kUnderWayLimit)) plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);
  const int later = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = flock(later, LOCK_EX | LOCK_NB) == 0;
  close(later);
  close(unrelated);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_TRUE(free) << "the caller's descriptor was left holding the folder's lock";
  EXPECT_TRUE(alone("") == files_in(out)) << "not the run's whole set";
}

// A run that made its folder removes it when it ends without its files, but
// not while another run writes into it.
TEST_F(Shared_Folder, AFolderARunMadeStaysWhileAnotherRunWritesIntoIt) {
  const std::filesystem::path out = root() / "made";
  Started_Command maker(stopping_at("before-commit", plot_line(out, "")));
  ASSERT_TRUE(reaches_its_stop(maker)) << "the first run never reached before-commit";
  ASSERT_TRUE(std::filesystem::is_directory(out)) << "the first run made no folder";
  Started_Command writer(stopping_at("before-commit", plot_line(out, kA3)));
  ASSERT_TRUE(reaches_its_stop(writer)) << "the second run never reached before-commit";
  if (!names_in(out).empty()) GTEST_SKIP() << "temporaries have names here: a folder holding them stays anyway";
  maker.signal(SIGTERM);
  maker.signal(SIGCONT);
  EXPECT_EQ(143, maker.finish(kEndLimit).status);
  EXPECT_TRUE(std::filesystem::is_directory(out)) << "the folder went while the second run wrote into it";
  writer.signal(SIGCONT);
  const Command_Result result = writer.finish(kEndLimit);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(std::filesystem::is_directory(out));
  EXPECT_TRUE(alone(kA3) == files_in(out)) << "not the second run's whole set";
}

struct Swapped_Parent {
  const char* name;
  const char* stop;  // where the run waits while the swap is made
  bool signalled;    // else its commit fails on the folder's lock, held meanwhile
  int status;
};

void PrintTo(const Swapped_Parent& s, std::ostream* out) { *out << s.name; }

class Shared_Folder_Swapped_Parents : public Between_Users, public testing::WithParamInterface<Swapped_Parent> {};

// Root's run makes a and a/b in a group folder. Before it ends without its
// files, another user of the group moves a away and puts a link at a to a
// folder of root's alone, which holds an empty folder b of root's: that b
// stays; the b the run made goes wherever it was moved.
TEST_P(Shared_Folder_Swapped_Parents, LeaveTheFolderTheLinkLeadsTo) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Swapped_Parent& swap = GetParam();
  const std::filesystem::path group = make_folder("group", 02775, kRoot, kSharedGroup);
  const std::filesystem::path roots = make_folder("roots", 0700, kRoot, kRoot.gid);
  std::filesystem::create_directory(roots / "b");
  const std::filesystem::path made = group / "a", moved = group / "moved";
  Started_Command plot(stopping_at(swap.stop, "env NIVRA_PLOT_TEST_LOCK_WAIT_MS=0 " + plot_line(made / "b", "")));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached " << swap.stop;
  ASSERT_TRUE(std::filesystem::is_directory(made / "b")) << "the run made no folder";
  if (!names_in(made / "b").empty()) GTEST_SKIP() << "temporaries have names here: a folder holding them stays anyway";
  as(kSecond, [&] {
    std::error_code error;
    std::filesystem::rename(made, moved, error);
    EXPECT_FALSE(error) << error.message();
    std::filesystem::create_symlink(roots, made, error);
    EXPECT_FALSE(error) << error.message();
  });
  ASSERT_TRUE(std::filesystem::is_symlink(made)) << "the swap was not made";
  Held_Lock lock(moved / "b");
  ASSERT_TRUE(lock.held());
  if (swap.signalled) plot.signal(SIGTERM);
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);
  lock.release();

  EXPECT_EQ(swap.status, result.status) << result.err;
  EXPECT_TRUE(std::filesystem::is_directory(roots / "b")) << "root's own folder went";
  EXPECT_FALSE(std::filesystem::exists(moved / "b")) << "the folder the run made stayed";
  EXPECT_TRUE(std::filesystem::is_symlink(made)) << "the link went";
  EXPECT_TRUE(std::filesystem::is_directory(moved)) << "the folder moved away went by another name";
}

INSTANTIATE_TEST_SUITE_P(Cases, Shared_Folder_Swapped_Parents,
                         testing::Values(Swapped_Parent{"AtASignal", "before-commit", true, 128 + SIGTERM},
                                         Swapped_Parent{"AtAFailedCommit", "commit", false, 1}),
                         [](const testing::TestParamInfo<Swapped_Parent>& info) {
                           return std::string(info.param.name);
                         });

struct Middle_Link {
  const char* name;
  mode_t mode;
  gid_t group;
  User planter;  // who puts the link
  bool followed;
};

void PrintTo(const Middle_Link& m, std::ostream* out) { *out << m.name; }

class Shared_Folder_Middle_Links : public Between_Users, public testing::WithParamInterface<Middle_Link> {};

// Root plots to F/proj/out, where proj is a link to a folder of root's
// alone that holds out with a file of root's. Another user's link in a
// folder others may write is refused in one line that names it, and nothing
// of root's changes; root's own link is followed.
TEST_P(Shared_Folder_Middle_Links, AreFollowedOnlyWhenNoOtherUserCouldHavePutThem) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Middle_Link& link = GetParam();
  const std::filesystem::path folder = make_folder("folder", link.mode, kRoot, link.group);
  const std::filesystem::path roots = make_folder("roots", 0700, kRoot, kRoot.gid);
  std::filesystem::create_directories(roots / "proj/out");
  const std::filesystem::path victim = roots / "proj/out/printer-port.prn";
  std::ofstream(victim) << "root's own";
  const std::filesystem::path proj = folder / "proj";
  if (link.planter.uid == kRoot.uid) {
    std::filesystem::create_symlink(roots / "proj", proj);
  } else {
    as(link.planter, [&] {
      std::error_code error;
      std::filesystem::create_symlink(roots / "proj", proj, error);
      EXPECT_FALSE(error) << error.message();
    });
  }
  ASSERT_TRUE(std::filesystem::is_symlink(proj)) << "no link was put";

  const Command_Result result = run(plot_line(proj / "out", ""));
  if (link.followed) {
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_TRUE(alone("") == files_in(roots / "proj" / "out")) << "not the run's whole set";
    return;
  }
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("nivra-plot: --output: " + proj.string() + ": a link that belongs to another user; it is not followed\n",
            result.err);
  EXPECT_EQ("root's own", file_text(victim));
  EXPECT_EQ(std::set<std::string>{"printer-port.prn"}, names_in(roots / "proj" / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Middle_Links,
    testing::Values(Middle_Link{"AnotherUsersInAStickyFolder", 01777, kRoot.gid, kFirst, false},
                    Middle_Link{"AnotherUsersInAGroupFolder", 02775, kSharedGroup, kSecond, false},
                    Middle_Link{"ItsOwnInAStickyFolder", 01777, kRoot.gid, kRoot, true},
                    Middle_Link{"ItsOwnInAGroupFolder", 02775, kSharedGroup, kRoot, true}),
    [](const testing::TestParamInfo<Middle_Link>& info) { return std::string(info.param.name); });

struct Foreign_File {
  const char* name;
  const char* file;
  const char* what;
};

void PrintTo(const Foreign_File& f, std::ostream* out) { *out << f.name; }

class Shared_Folder_Sticky_Foreign_Files : public Between_Users, public testing::WithParamInterface<Foreign_File> {};

// In a sticky folder that is not the plotting user's, another user's file
// may not be replaced, though anyone may write it. Found at the commit, the
// files before it would be new already: the plot is refused before it starts.
TEST_P(Shared_Folder_Sticky_Foreign_Files, AreRefusedBeforeThePlotAndNoFileChanges) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const std::filesystem::path sticky = make_folder("sticky", 01777, kRoot, kRoot.gid);
  as(kFirst, [&] { EXPECT_EQ(0, run(plot_line(sticky, "")).status) << "the earlier run"; });
  const std::filesystem::path foreign = sticky / GetParam().file, swap = sticky / "swap";
  std::filesystem::copy_file(foreign, swap);
  other_users::give(swap, kSecond, kSecond.gid);
  std::filesystem::permissions(swap, std::filesystem::perms(0666));
  std::filesystem::rename(swap, foreign);
  const Files before = files_in(sticky);
  const auto identities = identities_in(sticky);

  as(kFirst, [&] {
    bool sent = false;
    const Command_Result result = run_noting_a_plot(plot_line(sticky, kA3), sent);
    EXPECT_FALSE(sent) << "refused only after the plot";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("nivra-plot: the " + std::string(GetParam().what) + " cannot be written: " + foreign.string() +
                  ": belongs to another user, in a folder where only a file's owner may replace it\n",
              result.err);
  });
  EXPECT_TRUE(before == files_in(sticky)) << "a file changed";
  EXPECT_TRUE(identities == identities_in(sticky)) << "a file was replaced, or one appeared";
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(sticky));
}

INSTANTIATE_TEST_SUITE_P(Cases, Shared_Folder_Sticky_Foreign_Files,
                         testing::Values(Foreign_File{"PrinterData", "printer-port.prn", "printer data"},
                                         Foreign_File{"Picture", "page-1-1.png", "picture"},
                                         Foreign_File{"Summary", "printer-data.txt", "summary"}),
                         [](const testing::TestParamInfo<Foreign_File>& info) { return std::string(info.param.name); });

// `line` run as `user`, from this process (root), so that this process may
// lay out another user's files while it is stopped.
std::string run_by(const User& user, const std::string& line) {
  return "setpriv --reuid=" + std::to_string(user.uid) + " --regid=" + std::to_string(user.gid) +
         " --groups=" + std::to_string(kSharedGroup) + " " + line;
}

// Another user's file that appears in a sticky folder while the plot runs
// is found before the first rename: no file of the set is new, none changed.
TEST_F(Between_Users, AnotherUsersFileThatAppearsInAStickyFolderMeanwhileLeavesNoFileNew) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const std::filesystem::path sticky = make_folder("sticky", 01777, kRoot, kRoot.gid);
  as(kFirst, [&] { EXPECT_EQ(0, run(plot_line(sticky, "")).status) << "the earlier run"; });
  // The last of the set to be renamed.
  const std::filesystem::path foreign = sticky / "printer-data.txt", swap = sticky / "swap";
  std::filesystem::copy_file(foreign, swap);
  other_users::give(swap, kSecond, kSecond.gid);
  std::filesystem::permissions(swap, std::filesystem::perms(0666));

  Started_Command plot(stopping_at("before-commit", run_by(kFirst, plot_line(sticky, kA3))));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never reached before-commit";
  std::filesystem::rename(swap, foreign);
  const Files before = files_in(sticky);
  const auto identities = identities_in(sticky, false);
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: the plot's files could not be put in place: " + foreign.string() +
                ": belongs to another user, in a folder where only a file's owner may replace it\n",
            result.err);
  EXPECT_TRUE(before == files_in(sticky)) << "a file changed";
  EXPECT_TRUE(identities == identities_in(sticky)) << "a file was replaced, or one appeared";
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(sticky));
}

// The owner of a sticky folder may replace any file in it, another user's
// too, as the system lets it.
TEST_F(Between_Users, AStickyFoldersOwnerReplacesAnotherUsersFiles) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const std::filesystem::path sticky = make_folder("sticky", 01777, kFirst, kFirst.gid);
  as(kSecond, [&] { EXPECT_EQ(0, run(plot_line(sticky, "")).status) << "the earlier run"; });
  // Files the owner may write, as the earlier run's user chose.
  for (const char* name : kSet) {
    ASSERT_EQ(kSecond.uid, std::get<1>(identities_in(sticky)[name])) << name;
    std::filesystem::permissions(sticky / name, std::filesystem::perms(0666));
  }

  as(kFirst, [&] {
    const Command_Result result = run(plot_line(sticky, kA3));
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
  });
  EXPECT_TRUE(alone(kA3) == files_in(sticky)) << "not the owner's whole set";
}

struct Foreign_Pipe {
  const char* name;
  const char* file;
  const char* what;
  mode_t folder_mode;
  gid_t group;
};

void PrintTo(const Foreign_Pipe& f, std::ostream* out) { *out << f.name; }

class Shared_Folder_Foreign_Pipes : public Between_Users, public testing::WithParamInterface<Foreign_Pipe> {};

// Another user's pipe at a name the run chose, in a folder that others may
// write, would take the plot's data or hold the run while nothing reads it:
// refused before the plot, in one line that names it. (It has no reader
// here: a reader that never reads would hold the run before the change.)
TEST_P(Shared_Folder_Foreign_Pipes, AreRefusedBeforeThePlot) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Foreign_Pipe& c = GetParam();
  const std::filesystem::path folder = make_folder("folder", c.folder_mode, kRoot, c.group);
  const std::filesystem::path pipe = folder / c.file;
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0666));
  other_users::give(pipe, kSecond, kSecond.gid);
  ASSERT_EQ(0, chmod(pipe.c_str(), 0666));

  as(kFirst, [&] {
    bool sent = false;
    const Command_Result result = run_noting_a_plot(plot_line(folder, ""), sent);
    EXPECT_FALSE(sent) << "refused only after the plot";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("nivra-plot: the " + std::string(c.what) + " cannot be written: " + pipe.string() +
                  ": a pipe that belongs to another user, in a folder that others may write; nothing is sent to it\n",
              result.err);
  });
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(std::set<std::string>{c.file}, names_in(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Foreign_Pipes,
    testing::Values(Foreign_Pipe{"PrinterDataInAStickyFolder", "printer-port.prn", "printer data", 01777, 0},
                    Foreign_Pipe{"PictureInAStickyFolder", "page-1-1.png", "picture", 01777, 0},
                    Foreign_Pipe{"SummaryInAStickyFolder", "printer-data.txt", "summary", 01777, 0},
                    Foreign_Pipe{"PrinterDataInAGroupFolder", "printer-port.prn", "printer data", 02775, kSharedGroup},
                    Foreign_Pipe{"PictureInAGroupFolder", "page-1-1.png", "picture", 02775, kSharedGroup},
                    Foreign_Pipe{"SummaryInAGroupFolder", "printer-data.txt", "summary", 02775, kSharedGroup}),
    [](const testing::TestParamInfo<Foreign_Pipe>& info) { return std::string(info.param.name); });

struct Kept_Pipe {
  const char* name;
  User owner;
  bool named;  // --output names the pipe, else its folder
};

void PrintTo(const Kept_Pipe& k, std::ostream* out) { *out << k.name; }

class Shared_Folder_Kept_Pipes : public Between_Users, public testing::WithParamInterface<Kept_Pipe> {};

// The user's own pipe at the printer data's name, and another user's named
// by --output, are the user's choice: written as streams, in a sticky folder too.
TEST_P(Shared_Folder_Kept_Pipes, AreWrittenAsStreams) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Kept_Pipe& c = GetParam();
  const std::filesystem::path sticky = make_folder("sticky", 01777, kRoot, kRoot.gid);
  const std::filesystem::path pipe = sticky / (c.named ? "port" : "printer-port.prn");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0666));
  other_users::give(pipe, c.owner, c.owner.gid);
  ASSERT_EQ(0, chmod(pipe.c_str(), 0666));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  std::size_t got = 0;
  Started_Command plot(run_by(kFirst, plot_line(c.named ? pipe : sticky, "")));
  char buffer[4096];
  plot.wait_for([&] {
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got += static_cast<std::size_t>(n);
    return false;
  }, kEndLimit);
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got += static_cast<std::size_t>(n);
  close(reader);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_EQ(alone("").at("printer-port.prn").size(), got) << "not the printer data";
  EXPECT_EQ(std::set<std::string>{pipe.filename().string()}, names_in(sticky));
}

INSTANTIATE_TEST_SUITE_P(Cases, Shared_Folder_Kept_Pipes,
                         testing::Values(Kept_Pipe{"OfItsOwnAtThePrinterDatasName", kFirst, false},
                                         Kept_Pipe{"OfAnotherUserNamedByOutput", kSecond, true}),
                         [](const testing::TestParamInfo<Kept_Pipe>& info) { return std::string(info.param.name); });

struct Swapped_Pipe {
  const char* name;
  const char* file;
  const char* told;  // what the line says before the name
  bool pipe_in;      // another user's pipe, which they read, is swapped in; else a file of the user's
};

void PrintTo(const Swapped_Pipe& c, std::ostream* out) { *out << c.name; }

class Shared_Folder_Swapped_Pipes : public Between_Users, public testing::WithParamInterface<Swapped_Pipe> {};

// The user's pipe at one of a plot's names, in a group folder: another user
// swaps it, once the run has looked at it and before it opens it, for a
// file of the user's that they may not write, or for a pipe of their own
// that they read. The run tells what it opened is not what it looked at:
// nothing is written to it.
TEST_P(Shared_Folder_Swapped_Pipes, LeaveWhatWasSwappedInUnwritten) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Swapped_Pipe& c = GetParam();
  const std::filesystem::path group = make_folder("group", 02775, kRoot, kSharedGroup);
  const std::filesystem::path pipe = group / c.file, swapped = group / "important.dat";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  other_users::give(pipe, kFirst, kFirst.gid);
  int reader = -1;
  if (c.pipe_in) {
    ASSERT_EQ(0, mkfifo(swapped.c_str(), 0622));
    other_users::give(swapped, kSecond, kSecond.gid);
    ASSERT_EQ(0, chmod(swapped.c_str(), 0622));  // whatever the umask
    reader = open(swapped.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
  } else {
    std::ofstream(swapped) << "the user's own data";
    other_users::give(swapped, kFirst, kFirst.gid);
    std::filesystem::permissions(swapped, std::filesystem::perms(0644));
  }

  Started_Command plot(stopping_at("commit-stream", run_by(kFirst, plot_line(group, ""))));
  ASSERT_TRUE(reaches_its_stop(plot)) << "never looked at the pipe";
  // Swapped in three renames, as a file system without exchanges allows: the run waits meanwhile.
  const std::filesystem::path aside = group / "aside";
  as(kSecond, [&] {
    for (const auto& [from, to] : {std::pair{swapped, aside}, std::pair{pipe, swapped}, std::pair{aside, pipe}}) {
      EXPECT_EQ(0, rename(from.c_str(), to.c_str())) << from << ": " << std::strerror(errno);
    }
  });
  plot.signal(SIGCONT);
  const Command_Result result = plot.finish(kEndLimit);

  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: " + std::string(c.told) + pipe.string() +
                ": replaced while it was opened; nothing was written to it\n",
            result.err);
  if (c.pipe_in) {
    char byte = 0;
    EXPECT_GE(0, read(reader, &byte, 1)) << "the other user's pipe was written";
    close(reader);
  } else {
    EXPECT_EQ("the user's own data", file_text(pipe)) << "the file swapped in was written";
  }
  EXPECT_TRUE(std::filesystem::is_fifo(swapped));
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(group));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Swapped_Pipes,
    testing::Values(Swapped_Pipe{"FileForThePrinterData", "printer-port.prn", "the printer data cannot be written: ", false},
                    Swapped_Pipe{"FileForThePicture", "page-1-1.png", "", false},
                    Swapped_Pipe{"FileForTheSummary", "printer-data.txt", "", false},
                    Swapped_Pipe{"PipeForThePrinterData", "printer-port.prn", "the printer data cannot be written: ", true},
                    Swapped_Pipe{"PipeForThePicture", "page-1-1.png", "", true}),
    [](const testing::TestParamInfo<Swapped_Pipe>& info) { return std::string(info.param.name); });

// A run in another pid namespace cannot see this process: a temporary an
// hour old named after this process's pid is a live run's all the same. An
// old one beside it shows that the sweep ran.
TEST_F(Shared_Folder, ALiveTemporaryOfARunInAnotherPidNamespaceStays) {
  if (run("unshare --pid --fork true").status != 0) GTEST_SKIP() << "this system lets no pid namespace be made here";
  const std::filesystem::path out = setting.out();
  const std::string pid = std::to_string(getpid());
  const std::filesystem::path live = out / ("printer-port.prn.nivra-tmp-" + pid + "-abcdefgh1234");
  const std::filesystem::path stale = out / ("page-1-1.png.nivra-tmp-" + pid + "-0123456789ab");
  std::filesystem::create_directory(out);
  std::ofstream(live) << "live";
  std::ofstream(stale) << "stale";
  make_older(live, 1h);
  make_older(stale, 48h);

  const Command_Result result = run("unshare --pid --fork " + plot_line(out, ""));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(alone("") == files_in(out)) << "not the run's whole set";
  EXPECT_EQ("live", file_text(live)) << "a live run's temporary was swept";
  EXPECT_FALSE(std::filesystem::exists(stale)) << "no sweep ran";
}

struct Look_Alike {
  const char* name;
  const char* file;
  bool others;       // another user's
  int hours;         // its age
  bool second_name;  // with a hard link beside it
  bool swept;
};

void PrintTo(const Look_Alike& l, std::ostream* out) { *out << l.name; }

class Shared_Folder_Sweeps : public Between_Users, public testing::WithParamInterface<Look_Alike> {};

// The sweep takes only what a run of this user left long ago under a
// temporary's exact name, with no other name: never a user's own files that
// merely look like temporaries, nor another user's.
TEST_P(Shared_Folder_Sweeps, TakeOnlyTheUsersOwnOldTemporaries) {
  if (geteuid() != 0) GTEST_SKIP() << kTwoUsers;
  const Look_Alike& look_alike = GetParam();
  const std::filesystem::path folder = make_folder("own", 0755, kFirst, kFirst.gid);
  const std::filesystem::path file = folder / look_alike.file;
  const std::string text = "the user's own text";
  std::ofstream(file) << text;
  other_users::give(file, look_alike.others ? kSecond : kFirst, look_alike.others ? kSecond.gid : kFirst.gid);
  if (look_alike.second_name) std::filesystem::create_hard_link(file, folder / "second name");
  make_older(file, std::chrono::hours(look_alike.hours));

  as(kFirst, [&] {
    const Command_Result result = run(plot_line(folder, ""));
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
  });
  EXPECT_EQ(!look_alike.swept, std::filesystem::exists(file));
  if (!look_alike.swept) EXPECT_EQ(text, file_text(file));
  EXPECT_TRUE(alone("") == files_in(folder)) << "not the run's whole set";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shared_Folder_Sweeps,
    testing::Values(Look_Alike{"AReport", "report.tmp-99999-20240101", false, 48, false, false},
                    Look_Alike{"ABudget", "budget.tmp-2024-20241231", false, 48, false, false},
                    Look_Alike{"ADraftWithASpace", "thesis.tex.tmp-4242-my draft", false, 48, false, false},
                    Look_Alike{"ATemporaryNameInCapitals", "x.nivra-tmp-1-ABCDEFGH1234", false, 48, false, false},
                    Look_Alike{"AnOldTemporaryOfItsOwn", "x.nivra-tmp-1-abcdefgh1234", false, 48, false, true},
                    Look_Alike{"ATemporaryOfItsOwnJustPastADay", "x.nivra-tmp-1-abcdefgh1234", false, 25, false, true},
                    Look_Alike{"ATemporaryOfItsOwnNotYetADayOld", "x.nivra-tmp-1-abcdefgh1234", false, 23, false,
                               false},
                    Look_Alike{"AnOldTemporaryOfAnotherUser", "x.nivra-tmp-1-abcdefgh1234", true, 48, false, false},
                    Look_Alike{"AnOldTemporaryWithASecondName", "x.nivra-tmp-1-abcdefgh1234", false, 48, true,
                               false}),
    [](const testing::TestParamInfo<Look_Alike>& info) { return std::string(info.param.name); });

}  // namespace
