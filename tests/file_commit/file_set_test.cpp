// Sets of files put in place together: the journal that makes them whole
// across a killed process, the lock that makes two runs take turns, and a
// process's limits on descriptors and names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_commit/file_set.h"
#include "file_commit/removal_list.h"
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

struct Death {
  const char* step;
  bool whole_new;  // the next run into the folder finds the new set, else the old one
};

void PrintTo(const Death& d, std::ostream* out) { *out << d.step; }

class Deaths_In_A_Commit : public File_Set_Test, public testing::WithParamInterface<Death> {};

// A commit that dies part way is finished by the next run into the folder
// once its journal is on disk, and leaves the old set before that; either
// way no temporary and no journal stay.
TEST_P(Deaths_In_A_Commit, LeaveAWholeSetOnceTheNextRunRecovers) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_dying_step = GetParam().step;
    file_commit_test::set_commit_hook(die_at);
    file_commit_test::use_unnamed_temporaries(false);  // named ones stay behind a death
    file_commit::File_Set set(open_folder(dir_.path()));
    _exit(fill(set, kNames, "new") && set.commit() ? 1 : 2);  // it should have died
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not die at " << GetParam().step;
  file_commit::recover(*open_folder(dir_.path()));
  const std::vector<bool> all(kNames.size(), true);
  EXPECT_EQ(all, holding(dir_.path(), GetParam().whole_new ? "new" : "old"));
  EXPECT_EQ(kNames.size(), names_in(dir_.path()).size()) << "no temporary, no journal";
}

INSTANTIATE_TEST_SUITE_P(Steps, Deaths_In_A_Commit,
                         testing::Values(Death{"staged", false}, Death{"journal", true}, Death{"renamed-one", true},
                                         Death{"renamed-all", true}),
                         [](const testing::TestParamInfo<Death>& info) {
                           std::string name = info.param.step;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// A journal is trusted only when it is the user's own: another user's could
// rename any file the user may.
TEST_F(File_Set_Test, AnotherUsersJournalIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may leave a file of another user";
  const fs::path journal = dir_.path() / ".file-set-journal";
  std::ofstream(journal, std::ios::binary) << std::string("file set journal 1\n") + "printer-data.txt" + '\0' +
                                                  "page-1-1.png" + '\0';
  ASSERT_EQ(0, chown(journal.c_str(), unprivileged::kUser, unprivileged::kGroup));
  file_commit::recover(*open_folder(dir_.path()));
  EXPECT_EQ(std::vector<bool>(kNames.size(), true), holding(dir_.path(), "old"));
  EXPECT_TRUE(fs::exists(journal)) << "left to its owner";
  chown(journal.c_str(), 0, 0);
  file_commit::recover(*open_folder(dir_.path()));
  EXPECT_EQ("old printer-data.txt", content(dir_.path() / "page-1-1.png")) << "our own is finished";
  EXPECT_FALSE(fs::exists(journal));
}

// Temporaries of our naming are removed once their process is gone, and
// only then.
TEST_F(File_Set_Test, RecoveryRemovesOnlyTheTemporariesOfProcessesThatAreGone) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(gone, waitpid(gone, nullptr, 0));
  const std::string live = "page-1-1.png.tmp-" + std::to_string(getpid()) + "-abcdefgh";
  const std::string dead = "page-1-1.png.tmp-" + std::to_string(gone) + "-abcdefgh";
  const std::string unlike = "page-1-1.png.tmp-notapid";
  for (const std::string& name : {live, dead, unlike}) dir_.write(name, "part");
  file_commit::recover(*open_folder(dir_.path()));
  EXPECT_TRUE(fs::exists(dir_.path() / live));
  EXPECT_FALSE(fs::exists(dir_.path() / dead));
  EXPECT_TRUE(fs::exists(dir_.path() / unlike));
}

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
