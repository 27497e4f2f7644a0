/*
 * Checks that writing the settings text either replaces the working file completely or leaves the
 * old one untouched with nothing else in the folder. WriteSettingsText takes only a path, so the
 * fixture first builds the default text that it writes. Failures are brought about by a limited
 * disk space, a read-only file, an open handle, a missing folder and an empty path. The last test
 * checks the read and write helpers directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "paper_records.h"
#include "settings_file.h"
#include "settings_text.h"
#include "settings_texts.h"
#include "temp_dir.h"
#include "wide.h"
#include "win32/test_hooks.h"

namespace {

constexpr char kOldText[] = "the user's settings";

// WriteSettingsText on a working file in a temporary folder.
class Settings_Write : public testing::Test {
 protected:
  void SetUp() override { BuildDefaultSettingsText(); }
  // The disk space limit is global to the test process, so it is lifted here even when a test
  // fails halfway.
  void TearDown() override { win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace); }

  bool write() const { return WriteSettingsText(wide(file_).c_str()); }
  // Nothing but the working file is left in the folder.
  void expect_only_the_working_file() const {
    // A temporary file left behind by a write, successful or not, would turn up here as a second
    // entry.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      EXPECT_EQ(file_, entry.path());
    }
  }

  TempDir dir_;
  // Must stay below dir_, since members are initialised in the order of their declaration and this
  // one uses the folder's path.
  std::filesystem::path file_ = dir_.path() / "korva402517.px_";
};

TEST_F(Settings_Write, AMissingFileIsCreatedWithTheTextWithoutItsZero) {
  EXPECT_TRUE(write());
  EXPECT_EQ(default_settings_text(), read_text(file_));
  expect_only_the_working_file();
}

TEST_F(Settings_Write, AnExistingFileIsReplaced) {
  write_text(file_, kOldText);
  EXPECT_TRUE(write());
  EXPECT_EQ(default_settings_text(), read_text(file_));
  expect_only_the_working_file();
}

class Full_Disk : public Settings_Write, public testing::WithParamInterface<std::size_t> {};

TEST_P(Full_Disk, LeavesTheOldFileAsItWas) {
  write_text(file_, kOldText);
  win32_test::set_disk_space(GetParam());
  EXPECT_FALSE(write());
  EXPECT_EQ(kOldText, read_text(file_));
  expect_only_the_working_file();
}

// The default text is 9263 bytes long: two sections of 4623 and 17 for the root lines. A space of
// 9262 therefore fails on the very last byte.
INSTANTIATE_TEST_SUITE_P(Settings_File, Full_Disk, testing::Values(0, 100, 9262));

TEST_F(Settings_Write, AReadOnlyFileIsLeftAlone) {
  write_text(file_, kOldText);
  std::filesystem::permissions(file_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(write());
  EXPECT_EQ(kOldText, read_text(file_));
  EXPECT_EQ(std::filesystem::perms::none,
            std::filesystem::status(file_).permissions() & std::filesystem::perms::owner_write);
  expect_only_the_working_file();
}

// The same write succeeds once the reader is closed, which shows that only the open handle stood
// in its way.
TEST_F(Settings_Write, AFileOpenByAReaderThatDoesNotShareWritingIsLeftAlone) {
  write_text(file_, kOldText);
  HANDLE reader = OpenForRead(wide(file_).c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  EXPECT_FALSE(write());
  EXPECT_EQ(kOldText, read_text(file_));
  CloseFile(reader);
  EXPECT_TRUE(write());
  EXPECT_EQ(default_settings_text(), read_text(file_));
  expect_only_the_working_file();
}

TEST_F(Settings_Write, AFileOpenByASharingWriterIsReplaced) {
  write_text(file_, kOldText);
  HANDLE writer = CreateForWrite(wide(file_).c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  EXPECT_TRUE(write());
  CloseFile(writer);
  EXPECT_EQ(default_settings_text(), read_text(file_));
}

TEST_F(Settings_Write, AFolderThatIsMissingGetsNothing) {
  EXPECT_FALSE(WriteSettingsText(wide(dir_.path() / "gone" / "korva402517.px_").c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(Settings_Write, NoWorkingFileWritesNothingAnywhere) {
  const std::filesystem::path before = std::filesystem::current_path();
  // A path made from the empty name would be relative, so the current folder is moved to the empty
  // one to catch it. That folder is process-wide and is put back before the check.
  std::filesystem::current_path(dir_.path());
  EXPECT_FALSE(WriteSettingsText(u""));
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(Settings_Write, ReadAllAndWriteAllAnswerTheCountOnlyWhenComplete) {
  HANDLE file = CreateForWrite(wide(file_).c_str());
  EXPECT_EQ(5u, WriteAll(file, "12345", 5));
  // The space counts from this call. Two of the three bytes still reach the file, giving 7 in all,
  // but WriteAll answers 0 because the block is incomplete.
  win32_test::set_disk_space(2);
  EXPECT_EQ(0u, WriteAll(file, "678", 3));
  CloseFile(file);
  file = OpenForRead(wide(file_).c_str());
  char buffer[16] = {};
  EXPECT_EQ(7u, FileSize(file));
  EXPECT_EQ(0u, ReadAll(file, buffer, 8)) << "one byte short";
  CloseFile(file);
  // Opened again so that the complete read starts at the first byte, whatever the short read did
  // to the position.
  file = OpenForRead(wide(file_).c_str());
  EXPECT_EQ(7u, ReadAll(file, buffer, 7));
  EXPECT_EQ("1234567", std::string(buffer, 7));
  CloseFile(file);
}

}  // namespace
