// Sets of files put in place together: the journal that makes them whole
// across a killed process, the lock that makes two runs take turns, and a
// process's limits on descriptors and names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include "leftovers.h"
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
                    Lookalike{"ADatedReport", "report.tmp-99999-20240101", 2, false, false, false},
                    Lookalike{"ABudget", "budget.tmp-2024-20241231", 2, false, false, false},
                    Lookalike{"ADraft", "thesis.tex.tmp-4242-my draft", 2, false, false, false}),
    [](const testing::TestParamInfo<Lookalike>& info) { return std::string(info.param.name); });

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
