// Sets of files put in place together: the journal that makes them whole
// across a killed process, the lock that makes two runs take turns, and a
// process's limits on descriptors and names.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_commit/file_set.h"
#include "file_commit/removal_list.h"
#include "file_commit/run.h"
#include "file_commit/test_hooks.h"
#include "file_commit/whole_file.h"
#include "failing_calls.h"
#include "leftovers.h"
#include "lock_holder.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNames = {"printer-port.prn", "page-1-1.png", "printer-data.txt"};

std::string content(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::shared_ptr<file_commit::Folder> open_folder(const fs::path& path) {
  std::string error;
  auto folder = file_commit::Folder::open(path.string(), error);
  EXPECT_TRUE(folder) << error;
  return folder;
}

// Fills a set of `names` in `folder`, each file holding `text` and its name.
bool fill(file_commit::File_Set& set, const std::vector<std::string>& names, const std::string& text) {
  for (const std::string& name : names) {
    auto file = set.make(name);
    const std::string data = text + " " + name;
    if (!file->write(data.data(), data.size()) || !set.add(std::move(file))) return false;
  }
  return true;
}

// Which of kNames hold `text`'s version.
std::vector<bool> holding(const fs::path& folder, const std::string& text) {
  std::vector<bool> found;
  for (const std::string& name : kNames) found.push_back(content(folder / name) == text + " " + name);
  return found;
}

class File_Set_Test : public testing::Test {
 protected:
  void SetUp() override {
    file_commit::File_Set set(open_folder(dir_.path()));
    ASSERT_TRUE(fill(set, kNames, "old") && set.commit()) << set.error();
  }
  void TearDown() override { file_commit_test::set_commit_hook(nullptr); }

  TempDir dir_;
};

// The step at which the child below dies, as SIGKILL would end it: no
// destructor, no removal of its temporaries.
const char* g_dying_step = "";
void die_at(const char* step) {
  if (std::strcmp(step, g_dying_step) == 0) _exit(0);
}

// A child commits a new set of `names` and dies at `step`; the test's process
// then finds what it left.
void commit_and_die(const fs::path& folder, const char* step, const std::vector<std::string>& names, bool named) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_dying_step = step;
    file_commit_test::set_commit_hook(die_at);
    file_commit_test::use_unnamed_temporaries(!named);
    file_commit::File_Set set(open_folder(folder));
    _exit(fill(set, names, "new") && set.commit() ? 1 : 2);  // it should have died
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not die at " << step;
}

// What recovery told, one line each.
std::vector<std::string> g_told;
void keep_told(const std::string& text) { g_told.push_back(text); }

const std::string kJournal = ".file-set-journal-" + std::to_string(geteuid());

struct Death {
  const char* name;
  const char* step;
  bool named;       // temporaries named from the start, which outlive the child
  std::size_t files;
  bool whole_new;   // the next run into the folder finds the new set, else the old one
};

void PrintTo(const Death& d, std::ostream* out) { *out << d.name; }

class Deaths_In_A_Commit : public File_Set_Test, public testing::WithParamInterface<Death> {};

// A commit that dies part way is finished by the next run into the folder
// once every file is staged, and dropped before that; either way no
// temporary and no journal stay.
TEST_P(Deaths_In_A_Commit, LeaveAWholeSetOnceTheNextRunRecovers) {
  const std::vector<std::string> names(kNames.begin(), kNames.begin() + static_cast<long>(GetParam().files));
  commit_and_die(dir_.path(), GetParam().step, names, GetParam().named);
  file_commit::recover(*open_folder(dir_.path()));
  for (const std::string& name : names) {
    EXPECT_EQ((GetParam().whole_new ? "new " : "old ") + name, content(dir_.path() / name)) << name;
  }
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

INSTANTIATE_TEST_SUITE_P(Steps, Deaths_In_A_Commit,
                         testing::Values(Death{"JournalUnnamed", "journal", false, 3, false},
                                         Death{"JournalNamed", "journal", true, 3, true},
                                         Death{"Staged", "staged", false, 3, true},
                                         Death{"RenamedOne", "renamed-one", false, 3, true},
                                         Death{"RenamedOneOfTwo", "renamed-one", false, 2, true},
                                         Death{"RenamedAll", "renamed-all", true, 3, true}),
                         [](const testing::TestParamInfo<Death>& info) { return std::string(info.param.name); });

// The journal a run that died once every file was staged left behind.
class Left_Journal : public File_Set_Test {
 protected:
  void SetUp() override {
    File_Set_Test::SetUp();
    commit_and_die(dir_.path(), step_, kNames, false);
    ASSERT_TRUE(fs::exists(dir_.path() / kJournal));
    g_told.clear();
    file_commit::set_notice(keep_told);
  }
  void TearDown() override {
    file_commit::set_notice(nullptr);
    File_Set_Test::TearDown();
  }
  // The staged names, by final name, as the journal has them.
  std::map<std::string, std::string> staged() const {
    const std::string text = content(dir_.path() / kJournal);
    std::vector<std::string> fields;
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
      const std::size_t end = text.find('\0', at);
      fields.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 4) names[fields[i + 1]] = fields[i];
    return names;
  }
  void recover() { file_commit::recover(*open_folder(dir_.path())); }

  const char* step_ = "staged";
};

struct Distrust {
  const char* name;
  std::function<void(const fs::path& journal)> spoil;
  const char* reason;
};

void PrintTo(const Distrust& d, std::ostream* out) { *out << d.name; }

class Distrusted_Journals : public Left_Journal, public testing::WithParamInterface<Distrust> {};

// A journal is read only when it can be none but the user's own, as its run
// wrote it: a second name (a hard link that another user may write through),
// others' write permission, a pipe or a size no journal has leave it unread,
// and nothing is renamed.
TEST_P(Distrusted_Journals, AreLeftUnread) {
  const fs::path journal = dir_.path() / kJournal;
  GetParam().spoil(journal);
  recover();
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  ASSERT_EQ(1u, g_told.size());
  EXPECT_EQ(journal.string() + ": not an unfinished commit of this user's (" + GetParam().reason + "); left unread",
            g_told[0]);
  EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "left as it was";
}

// Left unread, it is not replaced either: the set is refused beforehand,
// in words that say it stays, and a commit leaves it and changes nothing.
TEST_P(Distrusted_Journals, AreNeitherReplacedNorRemoved) {
  const fs::path journal = dir_.path() / kJournal;
  GetParam().spoil(journal);
  struct stat before {};
  ASSERT_EQ(0, lstat(journal.c_str(), &before));
  const std::string refusal = journal.string() + ": stands where this user's runs keep their journal, but is not one "
                                                 "of its journals (" + GetParam().reason + "); it is left as it is";
  EXPECT_EQ(refusal, file_commit::set_refusal(*open_folder(dir_.path())));
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "newer"));
  EXPECT_FALSE(set.commit());
  EXPECT_FALSE(set.changed());
  EXPECT_EQ(refusal, set.error());
  struct stat after {};
  ASSERT_EQ(0, lstat(journal.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino) << "replaced";
  EXPECT_EQ(before.st_size, after.st_size) << "changed";
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
}

INSTANTIATE_TEST_SUITE_P(
    Spoils, Distrusted_Journals,
    testing::Values(Distrust{"HardLink", [](const fs::path& j) { fs::create_hard_link(j, j.parent_path() / "other-name"); },
                             "it has other names"},
                    Distrust{"GroupWritable", [](const fs::path& j) { chmod(j.c_str(), 0620); }, "others may write it"},
                    Distrust{"Pipe",
                             [](const fs::path& j) {
                               fs::remove(j);
                               mkfifo(j.c_str(), 0600);
                             },
                             "not a regular file"},
                    Distrust{"Huge", [](const fs::path& j) { truncate(j.c_str(), (1 << 20) + 1); },
                             "it is larger than any journal"}),
    [](const testing::TestParamInfo<Distrust>& info) { return std::string(info.param.name); });

// Another user's journal could rename any file the user may.
TEST_F(Left_Journal, AnotherUsersJournalIsLeftUnread) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may leave a file of another user";
  const fs::path journal = dir_.path() / kJournal;
  ASSERT_EQ(0, chown(journal.c_str(), unprivileged::kUser, unprivileged::kGroup));
  recover();
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ(std::vector<std::string>{journal.string() +
                                     ": not an unfinished commit of this user's (it belongs to another user); left unread"},
            g_told);
}

// Whatever stands under a staged name now that is not the very file the run
// staged is never renamed: the set, not yet begun, is dropped whole.
TEST_F(Left_Journal, AFilePutUnderAStagedNameIsNotInstalled) {
  const fs::path planted = dir_.path() / staged().at("page-1-1.png");
  const fs::path plant = dir_.write("plant", "planted");
  if (geteuid() == 0) ASSERT_EQ(0, chown(plant.c_str(), unprivileged::kUser, unprivileged::kGroup));
  fs::rename(plant, planted);
  recover();
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ("planted", content(planted)) << "not ours to remove";
  ASSERT_EQ(1u, g_told.size());
  EXPECT_NE(std::string::npos, g_told[0].find("page-1-1.png (its staged file is gone or not the one staged)")) << g_told[0];
  EXPECT_FALSE(fs::exists(dir_.path() / kJournal));
}

// A name whose earlier file went, and whose inode number a new file took
// (at once, on some file systems), holds a newer file than the journal
// recorded: it keeps it, whatever the number says.
TEST_F(Left_Journal, ANewFileOnTheEarlierFilesInodeNumberIsKept) {
  const fs::path name = dir_.path() / "page-1-1.png";
  struct stat earlier {};
  ASSERT_EQ(0, lstat(name.c_str(), &earlier));
  ASSERT_EQ(0, unlink(name.c_str()));
  // New files until one gets the freed number; those that do not hold the
  // free numbers below it meanwhile. One made within the earlier file's
  // clock tick is made again: that tick is the journal's limit.
  std::vector<fs::path> fillers;
  bool reused = false;
  for (int i = 0; i < 2000 && !reused; ++i) {
    const fs::path file = dir_.write("newer", "newer");
    struct stat status {};
    ASSERT_EQ(0, lstat(file.c_str(), &status));
    const bool same_tick = status.st_ctim.tv_sec == earlier.st_ctim.tv_sec && status.st_ctim.tv_nsec == earlier.st_ctim.tv_nsec;
    reused = status.st_ino == earlier.st_ino && !same_tick;
    if (reused) {
      fs::rename(file, name);
    } else if (status.st_ino == earlier.st_ino) {
      fs::remove(file);
    } else {
      fillers.push_back(dir_.path() / ("filler-" + std::to_string(i)));
      fs::rename(file, fillers.back());
    }
  }
  for (const fs::path& filler : fillers) fs::remove(filler);
  if (!reused) GTEST_SKIP() << "this file system gave the freed inode number to no new file";
  recover();
  EXPECT_EQ("newer", content(name));
  EXPECT_EQ("new printer-port.prn", content(dir_.path() / "printer-port.prn"));
  EXPECT_EQ("new printer-data.txt", content(dir_.path() / "printer-data.txt"));
  EXPECT_EQ(std::vector<std::string>{dir_.path().string() +
                                     ": an earlier run's files were not all put in place; dropped: page-1-1.png "
                                     "(replaced since)"},
            g_told);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir_.path()));
}

// A journal of the earlier form knew a file by its device and inode alone,
// which prove nothing: every name that holds a file keeps it.
TEST_F(Left_Journal, AJournalOfTheEarlierFormKeepsTheFilesUnderItsNames) {
  const fs::path journal = dir_.path() / kJournal;
  std::string text = content(journal);
  ASSERT_EQ(0u, text.rfind("file set journal 3\n", 0)) << text;
  text.replace(0, text.find('\n'), "file set journal 2");
  for (const std::string& name : kNames) {
    struct stat status {};
    ASSERT_EQ(0, lstat((dir_.path() / name).c_str(), &status));
    const std::string recorded = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    const std::size_t at = text.find(std::string(1, '\0') + recorded + ":");
    ASSERT_NE(std::string::npos, at) << name;
    text.replace(at + 1, text.find('\0', at + 1) - at - 1, recorded);
  }
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;
  recover();
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ(std::vector<std::string>{dir_.path().string() +
                                     ": an earlier run's files were not all put in place; dropped: printer-port.prn "
                                     "(replaced since), page-1-1.png (replaced since), printer-data.txt (replaced since)"},
            g_told);
  EXPECT_FALSE(fs::exists(journal));
}

class Left_Part_Way : public Left_Journal {
 protected:
  Left_Part_Way() { step_ = "renamed-one"; }
};

// Once a rename was made the set is finished, but a name that another run
// replaced since keeps the newer file, and a second name makes a staged
// file another's to reach: each is dropped and told.
TEST_F(Left_Part_Way, FinishesAroundWhatChangedSince) {
  fs::rename(dir_.write("newer", "newer"), dir_.path() / "page-1-1.png");
  fs::create_hard_link(dir_.path() / staged().at("printer-data.txt"), dir_.path() / "a second name");
  recover();
  EXPECT_EQ("new printer-port.prn", content(dir_.path() / "printer-port.prn"));
  EXPECT_EQ("newer", content(dir_.path() / "page-1-1.png"));
  EXPECT_EQ("old printer-data.txt", content(dir_.path() / "printer-data.txt"));
  EXPECT_EQ(std::vector<std::string>{dir_.path().string() +
                                     ": an earlier run's files were not all put in place; dropped: page-1-1.png "
                                     "(replaced since), printer-data.txt (its staged file is gone or not the one staged)"},
            g_told);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir_.path())) << "our own staged file goes";
}

// A journal's entries name files in its own folder only: a name that leads
// elsewhere is dropped, even in the user's own journal.
TEST_F(File_Set_Test, JournalEntriesThatLeadOutOfTheFolderAreDropped) {
  const fs::path outside = dir_.path() / "outside";
  fs::create_directory(outside);
  const fs::path victim = dir_.write("outside/victim", "the victim");
  const std::string staged = "x.nivra-tmp-1-abcdefghijkl";
  dir_.write("outside/" + staged, "planted");
  dir_.write(staged, "planted here");
  const auto identity = [](const fs::path& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_uid);
  };
  std::string text = "file set journal 2\n";
  const auto entry = [&](const std::string& from, const std::string& to, const fs::path& file) {
    for (const std::string& field : {from, to, identity(file), std::string("-")}) text += field + '\0';
  };
  entry("outside/" + staged, "page-1-1.png", outside / staged);
  entry(staged, "../outside/victim", dir_.path() / staged);
  entry(staged, victim.string(), dir_.path() / staged);
  entry(staged, "..", dir_.path() / staged);
  const fs::path journal = dir_.write(kJournal, text);
  ASSERT_EQ(0, chmod(journal.c_str(), 0600));
  g_told.clear();
  file_commit::set_notice(keep_told);
  file_commit::recover(*open_folder(dir_.path()));
  file_commit::set_notice(nullptr);
  EXPECT_EQ("the victim", content(victim));
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ("planted", content(outside / staged));
  EXPECT_EQ(1u, g_told.size());
  EXPECT_FALSE(fs::exists(journal));
}

struct Lookalike {
  const char* name;
  const char* file;
  int age_days;
  bool others;  // another user's
  bool linked;  // with a second name
  bool goes;
};

void PrintTo(const Lookalike& l, std::ostream* out) { *out << l.name; }

class Sweeps : public File_Set_Test, public testing::WithParamInterface<Lookalike> {};

// The sweep removes only what it can prove a temporary of this library from
// a run that is over, wherever that ran: the exact form, the user's own
// single file, a day old. Users' files and live runs' temporaries stay.
TEST_P(Sweeps, RemoveOnlyOldTemporariesOfTheUsersOwn) {
  const Lookalike& l = GetParam();
  if (l.others && geteuid() != 0) GTEST_SKIP() << "only root may leave a file of another user";
  const fs::path file = dir_.write(l.file, "part");
  if (l.linked) fs::create_hard_link(file, dir_.path() / "kept elsewhere");
  if (l.others) ASSERT_EQ(0, chown(file.c_str(), unprivileged::kUser, unprivileged::kGroup));
  const timespec times[2] = {{time(nullptr) - l.age_days * 86400 - 60, 0}, {time(nullptr) - l.age_days * 86400 - 60, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW));
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "new") && set.commit()) << set.error();
  EXPECT_EQ(!l.goes, fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Sweeps,
    testing::Values(Lookalike{"OldOwnTemporary", "page-1-1.png.nivra-tmp-99999-abcdefgh1234", 2, false, false, true},
                    Lookalike{"YoungTemporary", "page-1-1.png.nivra-tmp-99999-abcdefgh1234", 0, false, false, false},
                    Lookalike{"AnotherUsers", "page-1-1.png.nivra-tmp-99999-abcdefgh1234", 2, true, false, false},
                    Lookalike{"WithASecondName", "page-1-1.png.nivra-tmp-99999-abcdefgh1234", 2, false, true, false},
                    Lookalike{"UpperCaseNoise", "page-1-1.png.nivra-tmp-99999-ABCDEFGH1234", 2, false, false, false},
                    Lookalike{"ShortNoise", "page-1-1.png.nivra-tmp-99999-abcdefgh", 2, false, false, false},
                    Lookalike{"TheMarkerWithoutAStem", ".nivra-tmp-99999-abcdefgh1234", 2, false, false, false},
                    Lookalike{"ADatedReport", "report.tmp-99999-20240101", 2, false, false, false},
                    Lookalike{"ABudget", "budget.tmp-2024-20241231", 2, false, false, false},
                    Lookalike{"ADraft", "thesis.tex.tmp-4242-my draft", 2, false, false, false}),
    [](const testing::TestParamInfo<Lookalike>& info) { return std::string(info.param.name); });

class Locks : public File_Set_Test {
 protected:
  void SetUp() override {
    File_Set_Test::SetUp();
    g_told.clear();
    file_commit::set_notice(keep_told);
  }
  void TearDown() override {
    file_commit::set_notice(nullptr);
    file_commit_test::set_lock_wait(30'000);
    File_Set_Test::TearDown();
  }
};

struct Wait_Case {
  const char* name;
  long wait_ms;
  std::vector<std::string> told;  // after the folder's path
};

void PrintTo(const Wait_Case& w, std::ostream* out) { *out << w.name; }

class Lock_Waits : public Locks, public testing::WithParamInterface<Wait_Case> {};

// A commit waits a bounded time for another holder of the folder's lock,
// says so once when the wait is long enough to be noticed, then gives up
// with nothing changed.
TEST_P(Lock_Waits, AreBoundedAndTold) {
  const Other_Holder other(dir_.path());
  ASSERT_TRUE(other.held());
  file_commit_test::set_lock_wait(GetParam().wait_ms);
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "new"));
  EXPECT_FALSE(set.commit());
  EXPECT_FALSE(set.changed());
  std::vector<std::string> told;
  for (const std::string& line : GetParam().told) told.push_back(dir_.path().string() + line);
  EXPECT_EQ(told, g_told);
  EXPECT_EQ(dir_.path().string() + ": another run held the folder's lock for " +
                (GetParam().wait_ms == 200 ? "0.2 s" : "1.5 s") + "; nothing was changed",
            set.error());
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, Lock_Waits,
    testing::Values(Wait_Case{"Short", 200, {}},
                    Wait_Case{"Noticed", 1500, {": waiting for another run that holds the folder's lock"}}),
    [](const testing::TestParamInfo<Wait_Case>& info) { return std::string(info.param.name); });

// `flock DIR program`: the caller holds the folder's lock for the program,
// which commits through it and leaves it held.
TEST_F(Locks, TheCallersOwnLockCountsAsTaken) {
  const int callers = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(0, flock(callers, LOCK_EX));
  file_commit_test::set_lock_wait(200);
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "new"));
  EXPECT_TRUE(set.commit()) << set.error();
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "new"));
  const int other = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(0, flock(other, LOCK_EX | LOCK_NB)) << "the caller's lock was let go";
  close(other);
  close(callers);
}

// `flock DIR sh -c 'A & B'`: both runs hold the caller's lock, so the
// folder's lock keeps neither from the other. The journal of a run that is
// alive is left to it all the same, and refuses the other's set.
TEST_F(Locks, ALiveRunsJournalIsLeftToItUnderASharedCallersLock) {
  const int callers = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(0, flock(callers, LOCK_EX));
  int reached[2], go_on[2];
  ASSERT_EQ(0, pipe(reached));
  ASSERT_EQ(0, pipe(go_on));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static int s_reached = reached[1], s_go_on = go_on[0];
    file_commit_test::set_commit_hook([](const char* step) {
      char byte = 's';
      if (std::strcmp(step, "staged") == 0 && (write(s_reached, &byte, 1) != 1 || read(s_go_on, &byte, 1) != 1)) _exit(3);
    });
    file_commit::File_Set set(open_folder(dir_.path()));
    _exit(fill(set, kNames, "new") && set.commit() ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(1, read(reached[0], &byte, 1)) << "the other run never staged its files";
  const std::string in_use = (dir_.path() / kJournal).string() +
                             ": in use by another run of this user's, which is putting its files in place";
  file_commit::recover(*open_folder(dir_.path()));
  EXPECT_EQ(std::vector<std::string>{in_use + "; left to it"}, g_told);
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ(kNames.size(), temporaries_in(dir_.path()).size()) << "its staged files were touched";
  EXPECT_EQ(in_use, file_commit::set_refusal(*open_folder(dir_.path())));
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "newer"));
  EXPECT_FALSE(set.commit());
  EXPECT_EQ(in_use, set.error());
  EXPECT_FALSE(set.changed());
  ASSERT_EQ(1, write(go_on[1], &byte, 1));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other run's commit failed";
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "new"));
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
  for (const int fd : {reached[0], reached[1], go_on[0], go_on[1], callers}) close(fd);
}

// A set spread over several folders takes their locks in one order,
// whatever order its files came in: two such runs never hold one lock each
// and wait out each other's bound.
TEST_F(Locks, TheFoldersOfASetAreLockedInOneOrder) {
  std::vector<fs::path> folders = {dir_.path() / "one", dir_.path() / "two"};
  for (const fs::path& folder : folders) fs::create_directory(folder);
  std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    struct stat one {}, other {};
    stat(a.c_str(), &one);
    stat(b.c_str(), &other);
    return std::make_pair(one.st_dev, one.st_ino) < std::make_pair(other.st_dev, other.st_ino);
  });
  static fs::path s_later;
  static bool s_later_held;
  s_later = folders[1];
  file_commit_test::set_commit_hook([](const char* step) {
    if (std::strcmp(step, "lock-busy") != 0) return;
    const int fd = open(s_later.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) s_later_held = true;
    close(fd);
  });
  file_commit_test::set_lock_wait(200);
  for (const bool reversed : {false, true}) {
    const Other_Holder other(folders[0]);
    ASSERT_TRUE(other.held());
    s_later_held = false;
    file_commit::File_Set set;
    for (const fs::path& folder : reversed ? std::vector<fs::path>{folders[1], folders[0]} : folders) {
      for (const std::string& name : {"printer-port.prn", "page-1-1.png"}) {
        auto file = std::make_unique<file_commit::Whole_File>(open_folder(folder), name);
        ASSERT_TRUE(file->write("x", 1) && set.add(std::move(file))) << set.error();
      }
    }
    EXPECT_FALSE(set.commit());
    EXPECT_EQ(folders[0].string() + ": another run held the folder's lock for 0.2 s; nothing was changed", set.error())
        << (reversed ? "reversed" : "in order");
    EXPECT_FALSE(s_later_held) << "a later folder's lock was held while waiting for an earlier one's"
                               << (reversed ? " (reversed)" : " (in order)");
  }
}

// The start-up recovery never waits: another run's folder is that run's to finish.
TEST_F(Locks, RecoveryLeavesABusyFolderAlone) {
  commit_and_die(dir_.path(), "staged", kNames, false);
  {
    const Other_Holder other(dir_.path());
    ASSERT_TRUE(other.held());
    file_commit_test::set_lock_wait(1500);
    file_commit::recover(*open_folder(dir_.path()));
    EXPECT_EQ(std::vector<std::string>{}, g_told) << "it waited";
    EXPECT_TRUE(fs::exists(dir_.path() / kJournal));
    EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  }
  file_commit::recover(*open_folder(dir_.path()));
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "new"));
}

// A folder that cannot be locked, or a name the user's journal cannot
// take, is told before any work, in one line naming it.
TEST_F(File_Set_Test, AFolderASetCannotGoIntoIsToldBeforehand) {
  const fs::path drop = dir_.path() / "drop";
  fs::create_directory(drop);
  fs::create_directory(dir_.path() / kJournal);
  EXPECT_EQ((dir_.path() / kJournal).string() + ": stands where this user's runs keep their journal, and may not be replaced",
            file_commit::set_refusal(*open_folder(dir_.path())));
  unprivileged::give(drop);
  ASSERT_EQ(0, chmod(drop.c_str(), 0333));
  ASSERT_EQ(0, chmod(dir_.path().c_str(), 0711));
  unprivileged::run([&] {
    std::string error;
    const auto folder = file_commit::Folder::open(drop.string(), error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(drop.string() + ": the folder may not be read, so it cannot be locked: Permission denied",
              file_commit::set_refusal(*folder));
    file_commit::Whole_File file(folder, "printer-port.prn");
    EXPECT_EQ(drop.string() + ": the folder may not be read, so a new file in it could be neither locked nor flushed to disk: "
                              "Permission denied",
              file.error());
  });
  EXPECT_TRUE(fs::is_empty(drop));
}

struct Staged_Change {
  const char* name;
  void (*change)(const fs::path& staged);
  const char* told;
};

void PrintTo(const Staged_Change& c, std::ostream* out) { *out << c.name; }

class Staged_Changes : public File_Set_Test, public testing::WithParamInterface<Staged_Change> {};

// Just before the renames every staged name is checked: one that another
// run removed, or that another name now reaches (and could change once in
// place), fails the commit whole, and nothing is renamed.
TEST_P(Staged_Changes, FailTheWholeCommit) {
  file_commit_test::use_unnamed_temporaries(false);
  file_commit::File_Set set(open_folder(dir_.path()));
  const bool filled = fill(set, kNames, "new");
  file_commit_test::use_unnamed_temporaries(true);
  ASSERT_TRUE(filled);
  static fs::path s_staged;
  static void (*s_change)(const fs::path&);
  for (const std::string& name : temporaries_in(dir_.path())) {
    if (name.rfind("page-1-1.png", 0) == 0) s_staged = dir_.path() / name;
  }
  s_change = GetParam().change;
  file_commit_test::set_commit_hook([](const char* step) {
    if (std::strcmp(step, "journal") == 0) s_change(s_staged);
  });
  EXPECT_FALSE(set.commit());
  EXPECT_FALSE(set.changed());
  EXPECT_EQ((dir_.path() / "page-1-1.png").string() + ": its staged file " + s_staged.filename().string() + " " +
                GetParam().told,
            set.error());
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  fs::remove(dir_.path() / "a second name");
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Staged_Changes,
    testing::Values(Staged_Change{"Gone", [](const fs::path& staged) { fs::remove(staged); }, "was removed or replaced"},
                    Staged_Change{"GivenASecondName",
                                  [](const fs::path& staged) {
                                    fs::create_hard_link(staged, staged.parent_path() / "a second name");
                                  },
                                  "was given another name"}),
    [](const testing::TestParamInfo<Staged_Change>& info) { return std::string(info.param.name); });

// A journal that cannot be written (the disk full at that moment) leaves
// neither a journal nor its temporary, and the earlier set.
TEST_F(File_Set_Test, AJournalThatCannotBeWrittenLeavesNothing) {
  file_commit::File_Set set(open_folder(dir_.path()));
  ASSERT_TRUE(fill(set, kNames, "new"));
  file_commit_test::set_disk_space(10);
  EXPECT_FALSE(set.commit());
  file_commit_test::set_disk_space(file_commit_test::kUnlimitedDiskSpace);
  EXPECT_EQ((dir_.path() / kJournal).string() + ": No space left on device", set.error());
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

// A run cut off while its journal is flushed (a power cut) has not put the
// journal under its name: its name comes only once its content is on disk.
TEST_F(File_Set_Test, AJournalIsUnderItsNameOnlyOnceFlushed) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    file_commit::File_Set set(open_folder(dir_.path()));
    if (!fill(set, kNames, "new")) _exit(2);
    // The files are on disk: the next flush is the journal's.
    if (!failing_calls::install({{SYS_fsync, failing_calls::kEnd}})) _exit(unprivileged::kCannotDrop);
    _exit(set.commit() ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  if (WIFEXITED(status) && WEXITSTATUS(status) == unprivileged::kCannotDrop) GTEST_SKIP() << "no filter of system calls";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the flush did not end the child";
  EXPECT_FALSE(fs::exists(dir_.path() / kJournal));
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
}

struct Flush_Failure {
  const char* name;
  std::size_t files;
  bool changed;  // the flush after the renames, else the journal's
};

void PrintTo(const Flush_Failure& f, std::ostream* out) { *out << f.name; }

class Folder_Flushes : public File_Set_Test, public testing::WithParamInterface<Flush_Failure> {};

// The folder's names are flushed to disk before a commit counts as done: the
// journal's before any file is staged, the renamed files' at the end. A
// flush that fails is a failed commit, which says what may not be on disk.
TEST_P(Folder_Flushes, ThatFailAreFailedCommits) {
  const std::vector<std::string> names(kNames.begin(), kNames.begin() + static_cast<long>(GetParam().files));
  unprivileged::run_in_child(
      [] { return true; },
      [&] {
        const auto folder = open_folder(dir_.path());
        file_commit::File_Set set(folder);
        ASSERT_TRUE(fill(set, names, "new"));
        if (!failing_calls::install({{SYS_fsync, EIO, folder->descriptor()}})) _exit(unprivileged::kCannotDrop);
        EXPECT_FALSE(set.commit());
        EXPECT_EQ(GetParam().changed, set.changed());
        const std::string error =
            GetParam().changed
                ? dir_.path().string() + ": the new names could not be flushed to disk: Input/output error (they may not "
                                         "be on disk: " + (dir_.path() / names.front()).string() + ")"
                : (dir_.path() / kJournal).string() + ": Input/output error";
        EXPECT_EQ(error, set.error());
      },
      "no filter of system calls");
  for (const std::string& name : names) {
    EXPECT_EQ((GetParam().changed ? "new " : "old ") + name, content(dir_.path() / name)) << name;
  }
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Folder_Flushes,
    testing::Values(Flush_Failure{"OneFileAfterItsRename", 1, true}, Flush_Failure{"TheJournalOfTwo", 2, false}),
    [](const testing::TestParamInfo<Flush_Failure>& info) { return std::string(info.param.name); });

// With few descriptors to spare, any number of files still fits: past a
// few, a finished file is given its name of its own and closed.
TEST_F(File_Set_Test, AnyNumberOfFilesFitsFewDescriptors) {
  std::vector<std::string> names;
  for (int i = 1; i <= 100; ++i) names.push_back("page-" + std::to_string(i) + "-1.png");
  unprivileged::run_in_child(
      [] {
        const rlimit limit{24, 24};
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
      },
      [&] {
        file_commit::File_Set set(open_folder(dir_.path()));
        ASSERT_TRUE(fill(set, names, "many")) << set.error();
        EXPECT_GE(set.files().front()->descriptor(), 0) << "an early file still reads back";
        EXPECT_GE(set.files().back()->descriptor(), 0) << "a closed one opens again";
        EXPECT_TRUE(set.commit()) << set.error();
      },
      "the limit cannot be lowered");
  for (const std::string& name : names) EXPECT_EQ("many " + name, content(dir_.path() / name)) << name;
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir_.path()));
}

// A folder that a run made goes when the run ends without its files, unless
// another run is writing into it meanwhile.
TEST_F(File_Set_Test, AMadeFolderStaysWhileAnotherRunUsesIt) {
  const fs::path made = dir_.path() / "made";
  for (const bool used : {true, false}) {
    fs::create_directory(made);
    struct stat status {};
    ASSERT_EQ(0, lstat(made.c_str(), &status));
    const file_commit::Removal removal(AT_FDCWD, made.string(), status.st_dev, status.st_ino);
    {
      const auto other = open_folder(made);
      if (used) other->mark_in_use();
      file_commit::remove_listed();
      EXPECT_EQ(used, fs::exists(made)) << (used ? "used" : "unused");
    }
    file_commit::remove_listed();
    EXPECT_FALSE(fs::exists(made)) << "once the other run is done";
  }
}

// However many named temporaries a process holds, a signal's removal reaches all.
TEST_F(File_Set_Test, EveryNamedTemporaryIsRemovedAtASignal) {
  file_commit_test::use_unnamed_temporaries(false);
  std::vector<std::unique_ptr<file_commit::Whole_File>> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back(std::make_unique<file_commit::Whole_File>((dir_.path() / ("f" + std::to_string(i))).string()));
    ASSERT_TRUE(files.back()->write("x", 1));
  }
  file_commit_test::use_unnamed_temporaries(true);
  EXPECT_EQ(40u, temporaries_in(dir_.path()).size());
  file_commit::remove_listed();
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir_.path()));
}

// Where the system offers no folder of descriptors, a file without a name
// could be named only by a privileged process: names are taken from the start.
TEST_F(File_Set_Test, WithoutAFolderOfDescriptorsTemporariesHaveNamesFromTheStart) {
  unprivileged::give(dir_.path());
  unprivileged::run([&] {
    file_commit_test::set_descriptor_folder("/no/such/folder");
    file_commit::File_Set set(open_folder(dir_.path()));
    ASSERT_TRUE(fill(set, kNames, "new")) << set.error();
    EXPECT_EQ(kNames.size(), temporaries_in(dir_.path()).size());
    EXPECT_TRUE(set.commit()) << set.error();
    EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "new"));
  });
}

}  // namespace
