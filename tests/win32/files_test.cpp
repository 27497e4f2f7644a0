/*
 * Checks the file calls of win32/files.h on real files: share modes, read-only refusals, sizes,
 * short writes, moves, copies and the count of failed saves. The fixture gives every test its own
 * folder with a "file.txt" that holds "kept"; the tests act on it through the win32 calls and then
 * look at the disk with std::filesystem and a plain stream, so a wrong result cannot hide behind
 * the layer that made it. Share modes and counted saves run from tables of cases. Disk space and
 * the temporary path are set through hooks, which TearDown puts back after each test.
 */
#include "win32/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_dir.h"
#include "wide.h"
#include "win32/test_hooks.h"

namespace {

// Reads the file without the calls under test. A file that cannot be opened also gives "", so an
// empty result does not prove that the file exists.
std::string content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Files : public testing::Test {
 protected:
  void TearDown() override {
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    win32_test::set_temp_path(u"");
  }
  // Opens the fixture's file and hands the handle to the caller, who closes it. Failure is
  // INVALID_HANDLE_VALUE, not null.
  HANDLE open(DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) const {
    return CreateFileW(path_.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  TempDir dir_;
  // Members are initialised in the order of their declaration: the folder must exist before the
  // file is written, and path_ is made from file_. Reordering them would break the fixture.
  std::filesystem::path file_ = dir_.write("file.txt", "kept");
  std::u16string path_ = wide(file_);
};

// Two opens of the same file, in order, and whether the second succeeds while the first handle is
// still open.
struct ShareCase {
  const char* name;
  DWORD first_access, first_share, second_access, second_share;
  bool second_opens;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ShareCase& value, std::ostream* out) { *out << value.name; }

class Share_Modes : public Files, public testing::WithParamInterface<ShareCase> {};

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

TEST_P(Share_Modes, ASecondHandleOpensOnlyWhereBothShareWhatTheOtherUses) {
  const ShareCase& c = GetParam();
  HANDLE first = open(c.first_access, c.first_share);
  ASSERT_NE(INVALID_HANDLE_VALUE, first);
  HANDLE second = open(c.second_access, c.second_share);
  EXPECT_EQ(c.second_opens, second != INVALID_HANDLE_VALUE);
  if (second != INVALID_HANDLE_VALUE) {
    CloseHandle(second);
  } else {
    EXPECT_EQ(ERROR_SHARING_VIOLATION, GetLastError());
  }
  CloseHandle(first);
  // With the first handle gone the same request has to succeed, also in the refused cases. That
  // shows the refusal came from the open handle and not from the request itself.
  second = open(c.second_access, c.second_share);
  EXPECT_NE(INVALID_HANDLE_VALUE, second) << "closing gives the share locks up";
  CloseHandle(second);
}

// The check goes both ways. In WriterAfterReader the first handle shares only reading, so a second
// one that also writes is refused. In ReaderAfterWriter the first shares everything, but the
// second does not share the writing that the first already has, so it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Files, Share_Modes,
    testing::Values(ShareCase{"TwoReaders", kRead, kShareRead, kRead, kShareRead, true},
                    ShareCase{"WriterAfterReader", kRead, kShareRead, kReadWrite, kShareBoth, false},
                    ShareCase{"ReaderAfterWriter", kReadWrite, kShareBoth, kRead, kShareRead, false},
                    ShareCase{"TwoSharingWriters", kReadWrite, kShareBoth, kReadWrite, kShareBoth, true},
                    ShareCase{"WriterAfterSharingReader", kRead, kShareBoth, kReadWrite, kShareBoth, true},
                    ShareCase{"ReaderAfterExclusive", kReadWrite, 0, kRead, kShareBoth, false}),
    [](const testing::TestParamInfo<ShareCase>& info) { return info.param.name; });

TEST_F(Files, CreatingAFileInUseIsRefusedAndLeavesItAsItIs) {
  HANDLE reader = open(kRead, kShareRead);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  // CREATE_ALWAYS empties an existing file, so the share check has to come before the truncation;
  // otherwise a refused open would still lose "kept".
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(kReadWrite, kShareBoth, CREATE_ALWAYS));
  EXPECT_EQ("kept", content(file_));
  CloseHandle(reader);
  // The same call goes through once the reader is closed, and now it does empty the file.
  HANDLE writer = open(kReadWrite, kShareBoth, CREATE_ALWAYS);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  EXPECT_EQ("", content(file_));
  CloseHandle(writer);
}

TEST_F(Files, AReadOnlyFileReadsButRefusesWritingWhoeverRuns) {
  // Root passes the system's own permission checks, so for the refusal to hold for every user it
  // has to follow from the missing owner write bit.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(kReadWrite, kShareBoth, CREATE_ALWAYS));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_EQ("kept", content(file_));
  HANDLE reader = open(kRead, kShareRead);
  EXPECT_NE(INVALID_HANDLE_VALUE, reader);
  CloseHandle(reader);
}

TEST_F(Files, AFolderAndAMissingFileDoNotOpen) {
  EXPECT_EQ(INVALID_HANDLE_VALUE,
            CreateFileW(wide(dir_.path()).c_str(), kRead, kShareRead, nullptr, OPEN_EXISTING, 0, nullptr));
  // A folder and a missing file are told apart by the error: access denied for the one, file not
  // found for the other.
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE,
            CreateFileW(wide(dir_.path() / "none").c_str(), kRead, kShareRead, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, ReadsAndWritesWholeRequestsAndReportsTheSize) {
  HANDLE file = open(kReadWrite, kShareBoth, CREATE_ALWAYS);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "settings", 8, &written, nullptr));
  EXPECT_EQ(8u, written);
  // Starts at a value other than zero, so that the zero below proves the high part was written.
  DWORD high = 7;
  EXPECT_EQ(8u, GetFileSize(file, &high));
  EXPECT_EQ(0u, high);
  CloseHandle(file);
  file = open(kRead, kShareRead);
  char buffer[16] = {};
  DWORD read = 0;
  // Asks for 16 bytes of an 8-byte file. The call succeeds with the shorter count, and the zeroed
  // rest of the buffer terminates the text for the comparison below.
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(8u, read) << "a request beyond the end reads what there is";
  EXPECT_EQ("settings", std::string(buffer));
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr)) << "opened for reading only";
  CloseHandle(file);
  // No handle was opened since the first close, so this value still names the closed one and must
  // be refused.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(Files, AFullDiskStopsAWriteShort) {
  HANDLE file = open(kReadWrite, kShareBoth, CREATE_ALWAYS);
  // Leaves room for five of the eight bytes. The write fails, yet it reports the five it stored,
  // and "setti" stays in the file.
  win32_test::set_disk_space(5);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(file, "settings", 8, &written, nullptr));
  EXPECT_EQ(ERROR_DISK_FULL, GetLastError());
  EXPECT_EQ(5u, written);
  CloseHandle(file);
  EXPECT_EQ("setti", content(file_));
}

TEST_F(Files, TheSizeBeyond32BitsGoesToTheHighPart) {
  // The size is 2^32 + 3, so the low part returned is 3 and the high part is 1.
  std::filesystem::resize_file(file_, (std::uintmax_t{1} << 32) + 3);  // sparse
  HANDLE file = open(kRead, kShareRead);
  DWORD high = 0;
  EXPECT_EQ(3u, GetFileSize(file, &high));
  EXPECT_EQ(1u, high);
  CloseHandle(file);
}

TEST_F(Files, MovingReplacesOnlyWhenAskedAndNeverAReadOnlyFile) {
  const std::u16string source = wide(dir_.write("new.txt", "new"));
  EXPECT_FALSE(MoveFileExW(source.c_str(), path_.c_str(), 0));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  // The replace flag does not override a read-only target. Deleting is refused as well, although
  // POSIX itself would ask only for write permission on the folder.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(MoveFileExW(source.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_FALSE(DeleteFileW(path_.c_str()));
  EXPECT_EQ("kept", content(file_));
  // With the write bit back, the same move and delete succeed, so the bit alone caused the
  // refusals.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_TRUE(MoveFileExW(source.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ("new", content(file_));
  EXPECT_TRUE(DeleteFileW(path_.c_str()));
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(Files, CopyingReplacesTheTargetUnlessAskedNotToOrItCannotBeWritten) {
  const std::u16string target = wide(dir_.write("target.txt", "old target"));
  // The last argument is "fail if exists": TRUE protects a target that is there, FALSE replaces
  // it.
  EXPECT_FALSE(CopyFileW(path_.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
  EXPECT_EQ("old target", content(dir_.path() / "target.txt"));
  EXPECT_TRUE(CopyFileW(path_.c_str(), target.c_str(), FALSE));
  EXPECT_EQ("kept", content(dir_.path() / "target.txt"));
  EXPECT_TRUE(CopyFileW(path_.c_str(), wide(dir_.path() / "new.txt").c_str(), TRUE));
  EXPECT_EQ("kept", content(dir_.path() / "new.txt"));
  chmod((dir_.path() / "target.txt").c_str(), 0444);
  // Changes the source so that a copy that went through by mistake would show as "changed" in the
  // target.
  dir_.write("file.txt", "changed");
  EXPECT_FALSE(CopyFileW(path_.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_EQ("kept", content(dir_.path() / "target.txt"));
  // A missing source must fail before the target is created, or an empty "copy.txt" would stay
  // behind.
  EXPECT_FALSE(CopyFileW(wide(dir_.path() / "missing").c_str(), wide(dir_.path() / "copy.txt").c_str(), FALSE));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "copy.txt"));
}

TEST_F(Files, ACopyThatFailsHalfWayLeavesTheTargetAsItWas) {
  const std::u16string target = wide(dir_.write("target.txt", "old target"));
  // The source has four bytes and there is room for two, so the copy breaks off after it has
  // begun, not at its first check.
  win32_test::set_disk_space(2);
  EXPECT_FALSE(CopyFileW(path_.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ERROR_DISK_FULL, GetLastError());
  EXPECT_EQ("old target", content(dir_.path() / "target.txt"));
  // The two entries are "file.txt" and "target.txt"; a leftover work file would be a third.
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir_.path()), {})) << "no temporary is left";
}

TEST_F(Files, TheTemporaryFolderEndsWithASeparatorAndAsksForRoomWhenCut) {
  win32_test::set_temp_path(u"/var/tmp/user");
  WCHAR buffer[32];
  // The path has 13 characters and gains a separator, which makes 14. Success returns the length
  // without the terminator, a short buffer the size needed with it: room for 14 answers 15, room
  // for 15 is just enough.
  EXPECT_EQ(14u, GetTempPathW(32, buffer));
  EXPECT_EQ(u"/var/tmp/user/", std::u16string(buffer));
  EXPECT_EQ(15u, GetTempPathW(14, buffer));
  EXPECT_EQ(14u, GetTempPathW(15, buffer));
}

// A save that does not write its file is counted, a refusal too; one that
// writes it is not. "file.txt" holds "kept"; "new.txt" is not there.
struct Counted_Save {
  const char* name;
  // Takes the folder as an argument because the table is built before a fixture, and so its
  // folder, exists. The lambdas capture nothing, which lets them convert to this plain function
  // pointer.
  BOOL (*save)(const std::filesystem::path& dir);
  DWORD error;  // ERROR_SUCCESS for a save that writes its file
};

void PrintTo(const Counted_Save& value, std::ostream* out) { *out << value.name; }

class Counted_Saves : public Files, public testing::WithParamInterface<Counted_Save> {};

TEST_P(Counted_Saves, CountOnlyWhenTheFileIsNotWritten) {
  const Counted_Save& c = GetParam();
  // The test compares with the count before the save, as earlier tests in the same process may
  // have raised it.
  const DWORD before = GetFailedSaveCount();
  const BOOL saved = c.save(dir_.path());
  EXPECT_EQ(c.error == ERROR_SUCCESS, saved != FALSE);
  // The error is read straight after the save, before later calls can change it.
  if (!saved) EXPECT_EQ(c.error, GetLastError());
  EXPECT_EQ(before + (saved ? 0 : 1), GetFailedSaveCount());
  // Holds for every failing case: each one aims at "file.txt", so its old content has to survive.
  if (!saved) EXPECT_EQ("kept", content(file_));
}

// Writes the three bytes of "new", which differ from "kept", so an unwanted write would show.
BOOL write(const std::filesystem::path& file, BOOL fail_if_exists) {
  return WriteWholeFileW(wide(file).c_str(), "new", 3, fail_if_exists);
}
BOOL copy(const std::filesystem::path& from, const std::filesystem::path& to, BOOL fail_if_exists) {
  return CopyFileW(wide(from).c_str(), wide(to).c_str(), fail_if_exists);
}

// Covers both outcomes of writing and of copying. A refusal by choice, such as ERROR_FILE_EXISTS,
// raises the count just as a real failure does.
INSTANTIATE_TEST_SUITE_P(
    Files, Counted_Saves,
    testing::Values(
        Counted_Save{"WriteOverAFile", [](const auto& dir) { return write(dir / "file.txt", FALSE); }, ERROR_SUCCESS},
        Counted_Save{"WriteOfANewFileKeepingAnyThere",
                     [](const auto& dir) { return write(dir / "new.txt", TRUE); }, ERROR_SUCCESS},
        Counted_Save{"WriteKeepingTheFileThere", [](const auto& dir) { return write(dir / "file.txt", TRUE); },
                     ERROR_FILE_EXISTS},
        Counted_Save{"WriteOverAReadOnlyFile",
                     [](const auto& dir) {
                       // Without further options this replaces the whole mode, so only the owner's
                       // read bit is left: writing is refused, while the test can still read the
                       // content.
                       std::filesystem::permissions(dir / "file.txt", std::filesystem::perms::owner_read);
                       return write(dir / "file.txt", FALSE);
                     },
                     ERROR_ACCESS_DENIED},
        Counted_Save{"CopyToANewFile", [](const auto& dir) { return copy(dir / "file.txt", dir / "new.txt", TRUE); },
                     ERROR_SUCCESS},
        Counted_Save{"CopyKeepingTheFileThere",
                     [](const auto& dir) { return copy(dir / "file.txt", dir / "file.txt", TRUE); }, ERROR_FILE_EXISTS},
        Counted_Save{"CopyOfAMissingFile",
                     [](const auto& dir) { return copy(dir / "gone.txt", dir / "file.txt", FALSE); },
                     ERROR_FILE_NOT_FOUND}),
    [](const testing::TestParamInfo<Counted_Save>& info) { return std::string(info.param.name); });

}  // namespace
