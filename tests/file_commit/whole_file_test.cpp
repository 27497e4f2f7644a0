#include "file_commit/file_set.h"
#include "file_commit/removal_list.h"
#include "file_commit/run.h"
#include "file_commit/test_hooks.h"
#include "file_commit/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "failing_calls.h"
#include "leftovers.h"
#include "lock_holder.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "wide.h"
#include "win32/files.h"
#include "win32/test_hooks.h"

namespace {

namespace fs = std::filesystem;

std::string content(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool replace(const fs::path& path, const std::string& text, std::string* error = nullptr) {
  file_commit::Whole_File file(path.string());
  const bool done = file.write(text.data(), text.size()) && file.commit();
  if (error) *error = file.error();
  return done;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat status_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(0, lstat(path.c_str(), &status)) << path;
  return status;
}

class Whole_File_Test : public testing::Test {
 protected:
  void TearDown() override { file_commit_test::set_disk_space(file_commit_test::kUnlimitedDiskSpace); }

  TempDir dir_;
  fs::path file_ = dir_.path() / "settings.txt";
};

TEST_F(Whole_File_Test, MakesANewFileWithTheUsualModeAndLeavesNothingElse) {
  const mode_t mask = umask(022);
  EXPECT_TRUE(replace(file_, "new text"));
  umask(mask);
  EXPECT_EQ("new text", content(file_));
  EXPECT_EQ(0644u, status_of(file_).st_mode & 07777);
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// Where the file system has them, the temporary has no name at all; else
// it stands beside the file until the commit.
class Temporaries : public Whole_File_Test, public testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    file_commit_test::use_unnamed_temporaries(true);
    Whole_File_Test::TearDown();
  }
};

TEST_P(Temporaries, NothingChangesUntilTheCommit) {
  file_commit_test::use_unnamed_temporaries(GetParam());
  dir_.write("settings.txt", "old text");
  file_commit::Whole_File file(file_.string());
  ASSERT_TRUE(file.write("new", 3));
  const std::string large(200000, 'x');  // beyond what is buffered
  ASSERT_TRUE(file.write(large.data(), large.size()));
  EXPECT_EQ("old text", content(file_));
  EXPECT_EQ(GetParam() ? 1u : 2u, names_in(dir_.path()).size());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ("new" + large, content(file_));
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// A process killed while it writes leaves no temporary under any name.
TEST_F(Whole_File_Test, AKilledWriterLeavesOnlyTheOldFile) {
  dir_.write("settings.txt", "old text");
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    file_commit::Whole_File file(file_.string());
    const bool written = file.write("new text", 8) && file.finish();
    if (::write(ready[1], written ? "y" : "n", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(1, read(ready[0], &answer, 1));
  EXPECT_EQ('y', answer);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ("old text", content(file_));
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

TEST_P(Temporaries, TheLiveOnesCanBeRemovedAtOnce) {
  file_commit_test::use_unnamed_temporaries(GetParam());
  dir_.write("settings.txt", "old text");
  file_commit::Whole_File file(file_.string());
  ASSERT_TRUE(file.write("new", 3));
  file_commit::remove_listed();
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
  EXPECT_EQ(GetParam(), file.commit()) << "a named one is gone, an unnamed one is no one's to remove";
  EXPECT_EQ(GetParam() ? "new" : "old text", content(file_));
}

INSTANTIATE_TEST_SUITE_P(Whole_File, Temporaries, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

TEST_F(Whole_File_Test, AnAbandonedFileLeavesTheOldOneAndNoTemporary) {
  dir_.write("settings.txt", "old text");
  {
    file_commit::Whole_File file(file_.string());
    ASSERT_TRUE(file.write("new", 3));
  }
  EXPECT_EQ("old text", content(file_));
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// A file put under its temporary's name meanwhile is not the temporary: an
// abandoned file leaves it.
TEST_F(Whole_File_Test, AnAbandonedFileRemovesOnlyTheTemporaryItMade) {
  file_commit_test::use_unnamed_temporaries(false);
  file_commit::Whole_File file(file_.string());
  file_commit_test::use_unnamed_temporaries(true);
  ASSERT_TRUE(file.write("new", 3));
  const std::vector<std::string> temporaries = names_in(dir_.path());
  ASSERT_EQ(1u, temporaries.size()) << "no named temporary";
  const fs::path temporary = dir_.path() / temporaries.front();
  fs::rename(dir_.write("other", "another file"), temporary);
  file.abandon();
  EXPECT_EQ("another file", content(temporary));
}

// The old file's mode survives, but for set-user and set-group bits, which
// a new text never inherits.
TEST_F(Whole_File_Test, TheOldModeSurvives) {
  const std::pair<mode_t, mode_t> modes[] = {{0600, 0600}, {0640, 0640}, {0666, 0666}, {0604, 0604},
                                             {04755, 0755}, {02750, 0750}, {06777, 0777}};
  for (const auto& [old, now] : modes) {
    dir_.write("settings.txt", "old text");
    ASSERT_EQ(0, chmod(file_.c_str(), old));
    EXPECT_TRUE(replace(file_, "new text"));
    EXPECT_EQ(now, status_of(file_).st_mode & 07777) << std::oct << old;
  }
}

TEST_F(Whole_File_Test, AsRootTheOldOwnerSurvives) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  dir_.write("settings.txt", "old text");
  ASSERT_EQ(0, chown(file_.c_str(), unprivileged::kUser, unprivileged::kGroup));
  EXPECT_TRUE(replace(file_, "new text"));
  EXPECT_EQ(unprivileged::kUser, status_of(file_).st_uid);
  EXPECT_EQ(unprivileged::kGroup, status_of(file_).st_gid);
}

// A name that is a link keeps being one; the file it leads to gets the text.
struct Link_Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  std::string real;  // the file that gets the text, below the folder
};

void PrintTo(const Link_Case& value, std::ostream* out) { *out << value.name; }

class Links : public Whole_File_Test, public testing::WithParamInterface<Link_Case> {};

TEST_P(Links, AreFollowedToTheRealFileAndKept) {
  fs::create_directories(dir_.path() / "elsewhere");
  dir_.write("elsewhere/real.txt", "old text");
  for (const auto& [name, target] : GetParam().links) fs::create_symlink(target, dir_.path() / name);
  EXPECT_TRUE(replace(dir_.path() / GetParam().links.front().first, "new text"));
  EXPECT_EQ("new text", content(dir_.path() / GetParam().real));
  for (const auto& [name, target] : GetParam().links) {
    EXPECT_TRUE(fs::is_symlink(dir_.path() / name)) << name;
    EXPECT_EQ(target, fs::read_symlink(dir_.path() / name).string());
  }
  std::vector<std::string> files{"real.txt", fs::path(GetParam().real).filename().string()};
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  EXPECT_EQ(files, names_in(dir_.path() / "elsewhere")) << "no temporary is left";
}

INSTANTIATE_TEST_SUITE_P(
    Whole_File, Links,
    testing::Values(Link_Case{"Relative", {{"settings.txt", "elsewhere/real.txt"}}, "elsewhere/real.txt"},
                    Link_Case{"Chain", {{"settings.txt", "middle"}, {"middle", "elsewhere/real.txt"}}, "elsewhere/real.txt"},
                    Link_Case{"Dangling", {{"settings.txt", "elsewhere/new.txt"}}, "elsewhere/new.txt"},
                    Link_Case{"ThroughAFolderLink", {{"settings.txt", "folder/real.txt"}, {"folder", "elsewhere"}},
                              "elsewhere/real.txt"}),
    [](const testing::TestParamInfo<Link_Case>& info) { return info.param.name; });

TEST_F(Whole_File_Test, ALinkToItselfIsAnErrorThatWritesNothing) {
  fs::create_symlink("settings.txt", file_);
  std::string error;
  EXPECT_FALSE(replace(file_, "new text", &error));
  EXPECT_EQ(file_.string() + ": Too many levels of symbolic links", error);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// A link that another user planted is not followed, wherever it stands: in
// a sticky folder that everyone may write, as /tmp, or in a folder of that
// user's own, which the system's rule for sticky folders does not reach.
class Other_Users_Links : public Whole_File_Test, public testing::WithParamInterface<bool> {};

TEST_P(Other_Users_Links, AreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may plant a link of another user";
  const fs::path shared = dir_.path() / "shared";
  fs::create_directory(shared);
  if (GetParam()) {
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
  } else {
    ASSERT_EQ(0, chown(shared.c_str(), unprivileged::kUser, unprivileged::kGroup));
  }
  const fs::path victim = dir_.write("victim.txt", "victim");
  ASSERT_EQ(0, chmod(victim.c_str(), 0600));
  fs::create_symlink(victim, shared / "out.txt");
  ASSERT_EQ(0, lchown((shared / "out.txt").c_str(), unprivileged::kUser, unprivileged::kGroup));
  std::string error;
  EXPECT_FALSE(replace(shared / "out.txt", "new text", &error));
  EXPECT_EQ((shared / "out.txt").string() + ": a link that belongs to another user; it is not followed", error);
  EXPECT_EQ("victim", content(victim));
  EXPECT_EQ(std::vector<std::string>{"out.txt"}, names_in(shared));
  ASSERT_EQ(0, lchown((shared / "out.txt").c_str(), 0, 0));
  EXPECT_TRUE(replace(shared / "out.txt", "new text")) << "our own link is followed";
  EXPECT_EQ("new text", content(victim));
}

INSTANTIATE_TEST_SUITE_P(Whole_File, Other_Users_Links, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "InASharedStickyFolder" : "InThatUsersOwnFolder";
                         });

// What stands under the name, or around it, when the file cannot be made.
struct Refusal {
  const char* name;
  const char* file;  // below the folder
  void (*arrange)(const fs::path& file);
  const char* reason;
};

void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

class Refusals : public Whole_File_Test, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, LeaveEverythingAsItWas) {
  const fs::path file = dir_.path() / GetParam().file;
  GetParam().arrange(file);
  const std::vector<std::string> before = names_in(dir_.path());
  std::string error;
  EXPECT_FALSE(replace(file, "new text", &error));
  EXPECT_EQ(file.string() + ": " + GetParam().reason, error);
  EXPECT_EQ(before, names_in(dir_.path()));
  if (fs::is_regular_file(file)) EXPECT_EQ("old text", content(file));
}

void old_text(const fs::path& file) { std::ofstream(file) << "old text"; }

INSTANTIATE_TEST_SUITE_P(
    Whole_File, Refusals,
    testing::Values(Refusal{"AFolderInItsPlace", "settings.txt", [](const fs::path& file) { fs::create_directory(file); },
                            "Is a directory"},
                    Refusal{"AMissingFolder", "gone/settings.txt", [](const fs::path&) {}, "No such file or directory"},
                    Refusal{"AReadOnlyFile", "settings.txt",
                            [](const fs::path& file) {
                              old_text(file);
                              fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
                            },
                            "the file is read-only"},
                    Refusal{"OnlyItsGroupMayWrite", "settings.txt",
                            [](const fs::path& file) {
                              old_text(file);
                              fs::permissions(file, fs::perms(0464));
                            },
                            "the file is read-only"},
                    Refusal{"FullDiskAtOnce", "settings.txt",
                            [](const fs::path& file) {
                              old_text(file);
                              file_commit_test::set_disk_space(0);
                            },
                            "No space left on device"},
                    Refusal{"FullDiskPartWay", "settings.txt",
                            [](const fs::path& file) {
                              old_text(file);
                              file_commit_test::set_disk_space(3);
                            },
                            "No space left on device"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A file that is not yet there when it is started, and that a link took the
// place of meanwhile, is not written through the link.
TEST_F(Whole_File_Test, ALinkPutAtTheNameMeanwhileIsNotReplaced) {
  const fs::path elsewhere = dir_.write("elsewhere.txt", "elsewhere");
  file_commit::Whole_File file(file_.string());
  ASSERT_TRUE(file.write("new text", 8));
  fs::create_symlink(elsewhere, file_);
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file_.string() + ": became a link while it was written", file.error());
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ("elsewhere", content(elsewhere));
}

// Another user's file in a sticky folder is that user's to replace, as the
// system has it: refused when the file is started, not at its rename.
TEST_F(Whole_File_Test, AnotherUsersFileInAStickyFolderIsRefusedAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may lay out another user's file";
  const fs::path sticky = dir_.path() / "sticky";
  fs::create_directory(sticky);
  ASSERT_EQ(0, chmod(sticky.c_str(), 01777));
  ASSERT_EQ(0, chmod(dir_.path().c_str(), 0711));
  const fs::path theirs = dir_.write("sticky/out.txt", "theirs");
  ASSERT_EQ(0, chmod(theirs.c_str(), 0666));
  unprivileged::run([&] {
    std::string error;
    EXPECT_FALSE(replace(theirs, "new text", &error));
    EXPECT_EQ(theirs.string() + ": belongs to another user, in a folder where only a file's owner may replace it", error);
  });
  EXPECT_EQ("theirs", content(theirs));
  EXPECT_EQ(std::vector<std::string>{"out.txt"}, names_in(sticky));
}

// A temporary with a name is made no more readable than the file will be,
// even before its mode is set: with the calls that set modes and owners
// failing, the mode it was made with shows.
TEST_F(Whole_File_Test, NamedTemporariesAreMadeWithTheirFinalMode) {
  for (const mode_t old : {0600, 0640, 0644}) {
    dir_.write("settings.txt", "old text");
    ASSERT_EQ(0, chmod(file_.c_str(), old));
    unprivileged::run_in_child(
        [] {
          umask(0);
          return failing_calls::install({{SYS_fchmod, EPERM}, {SYS_fchown, EPERM}, {SYS_fchmodat, EPERM}});
        },
        [&] {
          file_commit_test::use_unnamed_temporaries(false);
          file_commit::Whole_File over_old(file_.string());
          file_commit::Whole_File spool((dir_.path() / "spool").string(), {file_commit::In_Place::refused, 0600, true});
          const std::vector<std::string> temporaries = temporaries_in(dir_.path());
          ASSERT_EQ(2u, temporaries.size());
          // The old file's group and others are theirs only once its group is given.
          for (const std::string& name : temporaries) {
            EXPECT_EQ(0600u, status_of(dir_.path() / name).st_mode & 07777) << std::oct << old << " " << name;
          }
        },
        "the system takes no filter of system calls");
  }
}

// The room this user may write: the blocks a file system keeps for the
// superuser are not an ordinary user's. Measured on a small file system of
// the case's own, which keeps half its blocks back and which nothing else
// writes, in a child with a mount namespace of its own.
TEST_F(Whole_File_Test, FreeSpaceIsTheRoomTheUserMayWrite) {
  const fs::path image = dir_.path() / "small.img", small = dir_.path() / "small";
  fs::create_directory(small);
  std::ofstream(image).close();
  fs::resize_file(image, 1 << 20);
  unprivileged::give(dir_.path());
  const std::string format = "PATH=\"$PATH:/usr/sbin:/sbin\" mke2fs -q -t ext2 -m 50 -F " + quoted(image.string()) +
                             " >/dev/null 2>&1 && mount -o loop " + quoted(image.string()) + " " +
                             quoted(small.string()) + " 2>/dev/null";
  const auto check = [&] {
    const int fd = open(small.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct statvfs room {};
    ASSERT_EQ(0, fstatvfs(fd, &room));
    ASSERT_GT(room.f_bfree, room.f_bavail) << "no blocks kept back";
    std::uint64_t bytes = 0;
    EXPECT_TRUE(file_commit::free_space(fd, bytes));
    const auto blocks = geteuid() == 0 ? room.f_bfree : room.f_bavail;
    EXPECT_EQ(static_cast<std::uint64_t>(blocks) * room.f_frsize, bytes) << (geteuid() == 0 ? "root" : "a user");
    close(fd);
  };
  unprivileged::run_in_child(
      [&] {
        return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               std::system(format.c_str()) == 0;
      },
      [&] {
        check();
        unprivileged::run(check);
      },
      "no small file system of the case's own can be made and mounted here");
}

// A set appears whole or not at all: a file that can no longer be put
// under its name (made read-only meanwhile) holds back the others too.
TEST_F(Whole_File_Test, AFileSetIsCommittedWholeOrNotAtAll) {
  const std::vector<std::string> names = {"printer-port.prn", "page-1-1.png", "printer-data.txt"};
  for (const bool blocked : {false, true}) {
    for (const std::string& name : names) dir_.write(name, "old");
    file_commit::File_Set set;
    for (const std::string& name : names) {
      auto file = std::make_unique<file_commit::Whole_File>((dir_.path() / name).string());
      ASSERT_TRUE(file->write(name.data(), name.size()));
      ASSERT_TRUE(set.add(std::move(file)));
    }
    for (const std::string& name : names) EXPECT_EQ("old", content(dir_.path() / name)) << "before the commit";
    const fs::path last = dir_.path() / names.back();
    if (blocked) ASSERT_EQ(0, chmod(last.c_str(), 0444));
    EXPECT_EQ(!blocked, set.commit());
    EXPECT_EQ(blocked ? last.string() + ": the file is read-only" : "", set.error());
    for (const std::string& name : names) EXPECT_EQ(blocked ? "old" : name, content(dir_.path() / name)) << name;
    EXPECT_EQ(names.size(), names_in(dir_.path()).size()) << "no temporary stays";
    chmod(last.c_str(), 0644);
  }
}

TEST_F(Whole_File_Test, ADiscardedFileSetChangesNothing) {
  dir_.write("settings.txt", "old text");
  {
    file_commit::File_Set set;
    auto file = std::make_unique<file_commit::Whole_File>(file_.string());
    ASSERT_TRUE(file->write("new", 3));
    ASSERT_TRUE(set.add(std::move(file)));
    EXPECT_GE(set.files().front()->descriptor(), 0) << "the content can be read back";
  }
  EXPECT_EQ("old text", content(file_));
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// A small file system of its own, filled up, in a child with a mount
// namespace of its own so that nothing stays mounted.
TEST_F(Whole_File_Test, AReallyFullDiskLeavesTheOldFileAndNoTemporary) {
  const fs::path small = dir_.path() / "small";
  fs::create_directory(small);
  unprivileged::run_in_child(
      [&] {
        return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
      },
      [&] {
        const fs::path file = small / "settings.txt";
        ASSERT_TRUE(replace(file, "old text"));
        std::string error;
        EXPECT_FALSE(replace(file, std::string(1 << 20, 'x'), &error));
        EXPECT_EQ(file.string() + ": No space left on device", error);
        EXPECT_EQ("old text", content(file));
        EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(small));
      },
      "no small file system can be mounted here");
}

// A read-only program folder holding a writable settings file: only a
// caller that allows it has the file rewritten in place.
class In_Place : public Whole_File_Test {
 protected:
  void SetUp() override {
    std::ofstream(file_) << "a longer old text";
    std::ofstream(locked_) << "locked";
    ASSERT_EQ(0, chmod(locked_.c_str(), 0444));
    unprivileged::give(dir_.path());
    ASSERT_EQ(0, chmod(folder_.c_str(), 0555));
  }
  void TearDown() override {
    chmod(folder_.c_str(), 0755);
    Whole_File_Test::TearDown();
  }
  static bool rewrite(const fs::path& path, const std::string& text, std::string* error = nullptr) {
    file_commit::Whole_File file(path.string(), {file_commit::In_Place::allowed});
    const bool done = file.write(text.data(), text.size()) && file.commit();
    if (error) *error = file.error();
    return done;
  }

  fs::path folder_ = dir_.path();
  fs::path locked_ = folder_ / "locked.txt";
};

TEST_F(In_Place, OnlyWhereAllowedAndNeverForAReadOnlyFile) {
  const ino_t inode = status_of(file_).st_ino;
  unprivileged::run([&] {
    std::string error;
    EXPECT_FALSE(replace(file_, "new text", &error));
    EXPECT_EQ(folder_.string() + ": the folder takes no new file: Permission denied", error);
    EXPECT_EQ("a longer old text", content(file_));
    EXPECT_TRUE(rewrite(file_, "new text", &error)) << error;
    EXPECT_EQ("new text", content(file_));
    EXPECT_EQ(inode, status_of(file_).st_ino) << "rewritten, not replaced";
    EXPECT_FALSE(rewrite(locked_, "new text", &error)) << "neither folder nor file takes it";
    EXPECT_EQ(locked_.string() + ": the file is read-only", error);
    EXPECT_FALSE(rewrite(folder_ / "new.txt", "new text", &error));
    EXPECT_EQ(folder_.string() + ": the folder takes no new file: Permission denied", error);
    EXPECT_EQ((std::vector<std::string>{"locked.txt", "settings.txt"}), names_in(folder_));
  });
}

// A write cut short, before it starts (a size limit, found when room is
// reserved) or part way (the test interface's full disk), leaves every old
// byte in place.
TEST_F(In_Place, AWriteCutShortLeavesTheOldBytes) {
  const std::string longer(4096, 'n');
  unprivileged::run([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    std::string error;
    EXPECT_FALSE(rewrite(file_, longer, &error));
    EXPECT_EQ(file_.string() + ": File too large", error);
    EXPECT_EQ("a longer old text", content(file_));

    file_commit_test::set_disk_space(5);
    EXPECT_FALSE(rewrite(file_, "a new text of more bytes", &error));
    EXPECT_EQ(file_.string() + ": No space left on device", error);
    EXPECT_EQ("a longer old text", content(file_));
  });
}

int g_waiting_told = -1;  // where a child's notice of a wait goes

void tell_the_wait(const std::string& text) {
  const std::string line = text + "\n";
  if (::write(g_waiting_told, line.data(), line.size()) < 0) _exit(2);
}

// A save in place goes into the file it opened: when another writer has put
// a new file under the name since, it is refused and the newer file stands.
TEST_F(In_Place, ASaveIntoAFileNoLongerUnderItsNameIsRefused) {
  unprivileged::run([&] {
    file_commit::Whole_File file(file_.string(), {file_commit::In_Place::allowed});
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file.write("this save", 9));
    ASSERT_EQ(0, chmod(folder_.c_str(), 0755));  // the other writer may write the folder
    const fs::path newer = dir_.write("newer.txt", "the other's text");
    ASSERT_EQ(0, rename(newer.c_str(), file_.c_str()));
    ASSERT_EQ(0, chmod(folder_.c_str(), 0555));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file_.string() + ": another file was put under the name since this save began; it was not written",
              file.error());
    EXPECT_EQ("the other's text", content(file_));
  });
}

// In-place saves of one file take turns through the file's own lock (its
// folder may not be readable): one never truncates a text that another
// wrote meanwhile.
TEST_F(In_Place, SavesTakeTurns) {
  unprivileged::run([&] {
    int done[2], told[2];
    ASSERT_EQ(0, pipe(done));
    ASSERT_EQ(0, pipe(told));
    const int held = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, flock(held, LOCK_EX));
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      close(held);  // the lock is its descriptor's, and goes with the parent's
      g_waiting_told = told[1];
      file_commit::set_notice(tell_the_wait);
      const bool saved = rewrite(file_, "the other save");
      _exit(::write(done[1], saved ? "y" : "n", 1) == 1 ? 0 : 1);
    }
    close(told[1]);
    close(done[1]);
    // The other save tells its wait after a second inside it, the lock still ours;
    // a save that did not wait ends without a word.
    char line[512] = {};
    const ssize_t length = read(told[0], line, sizeof line - 1);
    EXPECT_EQ(file_.string() + ": waiting for another save that holds the file's lock\n",
              std::string(line, length > 0 ? static_cast<std::size_t>(length) : 0))
        << "the other save did not wait for the lock";
    EXPECT_EQ("a longer old text", content(file_));
    close(held);
    char answer = 0;
    EXPECT_EQ(1, read(done[0], &answer, 1));
    EXPECT_EQ('y', answer);
    waitpid(other, nullptr, 0);
    EXPECT_EQ("the other save", content(file_));
  });
}

// A save that waits too long for another save of the file gives up, the
// file as it was.
TEST_F(In_Place, AWaitForAnotherSaveIsBounded) {
  const Other_Holder other(file_);
  ASSERT_TRUE(other.held());
  unprivileged::run([&] {
    file_commit_test::set_lock_wait(200);
    std::string error;
    EXPECT_FALSE(rewrite(file_, "new text", &error));
    EXPECT_EQ(file_.string() + ": another save held the file's lock for 0.2 s; it was not written", error);
  });
  EXPECT_EQ("a longer old text", content(file_));
}

TEST_F(Whole_File_Test, ADeviceIsWrittenAsAStreamAndNeverReplaced) {
  std::string error;
  EXPECT_TRUE(replace("/dev/null", "new text", &error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A pipe is a port: written as a stream when something reads it, refused at
// once when nothing does, rather than waiting for a reader that never comes.
TEST_F(Whole_File_Test, APipeIsWrittenWhileReadAndRefusedWithoutAReader) {
  const fs::path pipe = dir_.path() / "port";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  {
    file_commit::Whole_File unread(pipe.string());
    EXPECT_FALSE(unread.ok());
    EXPECT_EQ(pipe.string() + ": nothing reads from the pipe", unread.error());
  }
  const std::string text(1 << 20, 'x');  // more than the pipe holds: the writer must wait for the reader
  std::string read_back;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    read_back.assign(std::istreambuf_iterator<char>(in), {});
  });
  bool opened = false, written = false;
  // Until the reader has opened its end; the bound only guards against a hang.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       !opened && std::chrono::steady_clock::now() < end;) {
    file_commit::Whole_File file(pipe.string());
    opened = file.ok();
    if (!opened) {
      usleep(5000);
      continue;
    }
    written = file.write(text.data(), text.size()) && file.commit();
    EXPECT_TRUE(written) << file.error();
  }
  if (!opened) close(open(pipe.c_str(), O_WRONLY | O_CLOEXEC));  // lets the reader go
  EXPECT_TRUE(opened) << "refused although read";
  reader.join();
  EXPECT_TRUE(read_back == text) << read_back.size() << " bytes read";
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// Names swapped by the commit hook once a stream was looked at, before it is opened.
struct Swap_At_The_Open {
  static inline std::string one, other;
  static inline int swaps = 0;
  static void hook(const char* step) {
    if (std::string(step) != "stream" || one.empty()) return;
    if (renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    one.clear();
  }
};

// A pipe at the name, swapped for a file between the look and the open (as
// anyone who may write the folder can): the file is not written, and the
// failure says so in one line.
TEST_F(Whole_File_Test, AFileSwappedInForAPipeAfterTheLookIsNotWritten) {
  const fs::path pipe = dir_.path() / "port", kept = dir_.write("important.dat", "the user's own data");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Swap_At_The_Open::one = pipe.string();
  Swap_At_The_Open::other = kept.string();
  Swap_At_The_Open::swaps = 0;
  file_commit_test::set_commit_hook(Swap_At_The_Open::hook);
  {
    file_commit::Whole_File file(pipe.string());
    file_commit_test::set_commit_hook(nullptr);
    EXPECT_EQ(1, Swap_At_The_Open::swaps) << "nothing was swapped";
    EXPECT_FALSE(file.write("new", 3) && file.commit());
    EXPECT_EQ(pipe.string() + ": replaced while it was opened; nothing was written to it", file.error());
  }
  file_commit_test::set_commit_hook(nullptr);
  close(reader);
  EXPECT_EQ("the user's own data", content(pipe)) << "the file swapped in was written";
  EXPECT_TRUE(fs::is_fifo(kept));
  EXPECT_EQ((std::vector<std::string>{"important.dat", "port"}), names_in(dir_.path()));
}

struct Foreign_Stream {
  const char* name;
  mode_t folder_mode;
  bool others;  // the pipe belongs to another user than the writer
  bool named;   // named by the user outright
  bool refused;
};

void PrintTo(const Foreign_Stream& f, std::ostream* out) { *out << f.name; }

class Foreign_Streams : public Whole_File_Test, public testing::WithParamInterface<Foreign_Stream> {};

// Another user's pipe at a name the program chose, in a folder that others
// may write, could take the data or hold the run: refused before it is
// opened, by refusal() too. The user's own, one named outright, and one in a
// folder only its owner writes are written as streams.
TEST_P(Foreign_Streams, AreRefusedWhereOthersMayHavePutThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may lay out another user's pipe";
  const Foreign_Stream& c = GetParam();
  const fs::path folder = dir_.path() / "folder", pipe = folder / "printer-port.prn";
  fs::create_directory(folder);
  ASSERT_EQ(0, chmod(dir_.path().c_str(), 0711));
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  if (!c.others) ASSERT_EQ(0, chown(pipe.c_str(), unprivileged::kUser, unprivileged::kGroup));
  ASSERT_EQ(0, chmod(pipe.c_str(), 0666));
  ASSERT_EQ(0, chmod(folder.c_str(), c.folder_mode));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string refusal =
      pipe.string() + ": a pipe that belongs to another user, in a folder that others may write; nothing is sent to it";
  unprivileged::run([&] {
    std::string error;
    auto opened = std::shared_ptr<file_commit::Folder>(file_commit::Folder::open(folder.string(), error));
    ASSERT_TRUE(opened) << error;
    file_commit::Whole_File::Options options;
    options.named = c.named;
    EXPECT_EQ(c.refused ? refusal : "", file_commit::Whole_File::refusal(opened, "printer-port.prn", options));
    file_commit::Whole_File file(opened, "printer-port.prn", options);
    EXPECT_EQ(!c.refused, file.write("sent", 4) && file.commit()) << file.error();
    EXPECT_EQ(c.refused ? refusal : "", file.error());
  });
  char buffer[16] = {};
  const ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ(c.refused ? std::string() : "sent", std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0));
  EXPECT_TRUE(fs::is_fifo(pipe));
}

INSTANTIATE_TEST_SUITE_P(
    Whole_File, Foreign_Streams,
    testing::Values(Foreign_Stream{"InAStickyFolder", 01777, true, false, true},
                    Foreign_Stream{"InAGroupFolder", 02775, true, false, true},
                    Foreign_Stream{"InAFolderAnyoneWrites", 0777, true, false, true},
                    Foreign_Stream{"InAStickyFolderThatOnlyItsOwnerWrites", 01755, true, false, true},
                    Foreign_Stream{"InAFolderOnlyItsOwnerWrites", 0755, true, false, false},
                    Foreign_Stream{"NamedOutrightInAStickyFolder", 01777, true, true, false},
                    Foreign_Stream{"OfItsOwnInAStickyFolder", 01777, false, false, false},
                    Foreign_Stream{"OfItsOwnInAGroupFolder", 02775, false, false, false}),
    [](const testing::TestParamInfo<Foreign_Stream>& info) { return std::string(info.param.name); });

// Writers that replace one file over and over while a reader reads it: the
// reader only ever sees one writer's whole text.
TEST_F(Whole_File_Test, ConcurrentWritersLeaveOneWholeText) {
  constexpr int kWriters = 4;
  constexpr int kRounds = 200;
  const auto text_of = [](int writer) { return std::string(5000 + writer * 1000, static_cast<char>('a' + writer)); };
  ASSERT_TRUE(replace(file_, text_of(0)));
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool all = true;
      for (int round = 0; round < kRounds; ++round) all = replace(file_, text_of(w)) && all;
      _exit(all ? 0 : 1);
    }
    writers.push_back(child);
  }
  int torn = 0;
  for (int read = 0; read < 2000; ++read) {
    const std::string text = content(file_);
    bool whole = false;
    for (int w = 0; w < kWriters; ++w) whole = whole || text == text_of(w);
    torn += whole ? 0 : 1;
  }
  for (const pid_t child : writers) {
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  EXPECT_EQ(0, torn) << "reads that saw no writer's whole text";
  EXPECT_EQ(std::vector<std::string>{"settings.txt"}, names_in(dir_.path()));
}

// WriteWholeFileW: the system's error for each refusal, and the file left as it was.
struct Wide_Refusal {
  const char* name;
  const char* file;  // below the folder
  void (*arrange)(const fs::path& file);
  DWORD error;
};

void PrintTo(const Wide_Refusal& value, std::ostream* out) { *out << value.name; }

class Wide_Refusals : public Whole_File_Test, public testing::WithParamInterface<Wide_Refusal> {};

TEST_P(Wide_Refusals, SetTheLastError) {
  const fs::path file = dir_.path() / GetParam().file;
  GetParam().arrange(file);
  EXPECT_FALSE(WriteWholeFileW(wide(file).c_str(), "new text", 8));
  EXPECT_EQ(GetParam().error, GetLastError());
  if (fs::is_regular_file(file)) EXPECT_EQ("old text", content(file));
}

INSTANTIATE_TEST_SUITE_P(
    Whole_File, Wide_Refusals,
    testing::Values(Wide_Refusal{"ReadOnly", "settings.txt",
                                 [](const fs::path& file) {
                                   old_text(file);
                                   chmod(file.c_str(), 0444);
                                 },
                                 ERROR_ACCESS_DENIED},
                    Wide_Refusal{"AFolderInItsPlace", "settings.txt",
                                 [](const fs::path& file) { fs::create_directory(file); }, ERROR_ACCESS_DENIED},
                    Wide_Refusal{"AMissingFolder", "gone/settings.txt", [](const fs::path&) {}, ERROR_PATH_NOT_FOUND},
                    Wide_Refusal{"FullDisk", "settings.txt",
                                 [](const fs::path& file) {
                                   old_text(file);
                                   file_commit_test::set_disk_space(2);
                                 },
                                 ERROR_DISK_FULL}),
    [](const testing::TestParamInfo<Wide_Refusal>& info) { return info.param.name; });

}  // namespace
