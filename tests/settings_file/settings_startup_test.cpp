/*
 * Tests how start-up finds, reads, checks and, where needed, recreates the settings file, and what
 * a later save may do to it. Most tests put a file in the plug-in's folder, call
 * StartSettingsFile, then compare three results: the message boxes shown, the file on disk and
 * paper 1 at 360 dpi in the record store. A missing or damaged file is replaced by the default
 * text, while one that could not be read is kept. The hooks in win32_test inject failures and hold
 * state outside the fixtures, so the fixtures reset what they arm. The last tests cover only the
 * computing of the working paths.
 */
#include "settings_startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "attached_plugin.h"
#include "paper_records.h"
#include "settings_file.h"
#include "settings_text.h"
#include "settings_texts.h"
#include "temp_dir.h"
#include "win32/message_box.h"
#include "win32/test_hooks.h"

namespace {

const std::u16string kMessage = u"The contents of the definition file are incorrect.\nDefaults will be used.";
// A made-up window handle, used only to check that each message box is given the owner passed in.
HWND const kOwner = reinterpret_cast<HWND>(0x1010);

// Paper 1 at 360 dpi as the user set it, and a text holding it.
constexpr int kUserValues[9] = {2, 0, -50, 50, 70, 4, 3, 15, 4};
std::string user_text() { return replaced(default_settings_text(), default_record(1), record_line(kUserValues)); }

class Settings_Start_Up : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plug_in_.attached());
    // The list of message boxes is shared by the whole test program, so boxes from an earlier test
    // would spoil the counts here.
    win32_test::clear_message_boxes();
  }
  // Disarms a read failure that the test armed but did not use up, which would otherwise hit the
  // next test.
  void TearDown() override { win32_test::fail_file_reads(0); }

  std::filesystem::path settings_file() const { return plug_in_.staged().folder() / "korva402517.px_"; }

  // Paper 1 at 360 dpi in the record store.
  static std::array<int, 9> first_record() {
    std::array<int, 9> v{};
    // LoadPaperRecord leaves its outputs alone when a key has no entry; the filler makes that case
    // differ from both expected records.
    v.fill(-999);
    LoadPaperRecord(0, 360.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    return v;
  }
  static std::array<int, 9> user_record() {
    std::array<int, 9> v{};
    std::copy(std::begin(kUserValues), std::end(kUserValues), v.begin());
    return v;
  }
  static std::array<int, 9> default_first_record() { return {1, 1, 0, 0, 0, 0, 0, 1, 0}; }
  // What is in the plug-in's folder besides the plug-in, its language folder
  // and the settings file.
  std::vector<std::filesystem::path> leftovers() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(plug_in_.staged().folder())) {
      const std::string name = entry.path().filename().string();
      if (name != "en" && name != "korva402517.px_" && name != PLUGIN_NAME ".nvd") found.push_back(entry.path());
    }
    return found;
  }

  static void expect_one_message() {
    // Must be fatal, since the next line indexes the first box. It ends only this helper; the
    // calling test goes on with its other checks.
    ASSERT_EQ(1u, win32_test::message_boxes().size());
    const win32_test::MessageBoxRecord& box = win32_test::message_boxes()[0];
    EXPECT_EQ(kMessage, box.text);
    EXPECT_EQ(u"Custom Properties Error", box.caption);
    EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
    EXPECT_EQ(kOwner, box.owner);
  }

  // A member, so it exists before SetUp runs and is destroyed only after TearDown. Each test gets
  // its own.
  Attached_Plug_In plug_in_;
};

TEST_F(Settings_Start_Up, TheWorkingFileIsBesideThePlugIn) {
  StartSettingsFile(kOwner);
  EXPECT_EQ(wide(plug_in_.staged().folder().string() + "/"), WorkingFolder());
  EXPECT_EQ(wide(settings_file()), WorkingFile());
}

TEST_F(Settings_Start_Up, AMissingFileIsCreatedWithTheDefaultTextWithoutAMessage) {
  StartSettingsFile(kOwner);
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_EQ(default_settings_text(), read_text(settings_file()));
  EXPECT_EQ(default_first_record(), first_record());
}

TEST_F(Settings_Start_Up, AValidFileIsLoadedAsItStands) {
  // Leading zeros and stray text after an element are still valid, and 0004 loads as 4. The file
  // must keep these exact bytes, so start-up may not rewrite a valid file in its own form.
  const std::string text = replaced(user_text(), "<gap>4</gap>", "<gap>0004</gap> note");
  write_text(settings_file(), text);
  StartSettingsFile(kOwner);
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_EQ(text, read_text(settings_file()));
  EXPECT_EQ(user_record(), first_record());
}

TEST_F(Settings_Start_Up, ADamagedFileIsReportedOnceAndReplacedOnDiskAndInTheStore) {
  // Only the changed record has a gap of 4, so this takes one element out of paper 1 and leaves
  // the rest whole. One missing element is enough to reject the whole file.
  write_text(settings_file(), replaced(user_text(), "<gap>4</gap>", ""));
  StartSettingsFile(kOwner);
  expect_one_message();
  EXPECT_EQ(default_settings_text(), read_text(settings_file()));
  EXPECT_EQ(default_first_record(), first_record());
}

TEST_F(Settings_Start_Up, AnEmptyFileIsDamagedWhateverTheBufferHeldBefore) {
  // The first start-up leaves a valid text in the buffer. Reading an empty file adds no bytes, so
  // without a fresh terminating zero the old text would pass as the file's content.
  write_text(settings_file(), user_text());
  StartSettingsFile(kOwner);
  write_text(settings_file(), "");
  StartSettingsFile(kOwner);
  expect_one_message();
  EXPECT_EQ(default_settings_text(), read_text(settings_file()));
  EXPECT_EQ(default_first_record(), first_record());
}

// A file that is there but cannot be read now, by a failed read or by
// another program holding it without sharing reading.
class Unreadable_Files : public Settings_Start_Up, public testing::WithParamInterface<bool> {};

TEST_P(Unreadable_Files, AreReportedAndKeptWhileTheDefaultsAreUsed) {
  const bool held = GetParam();
  write_text(settings_file(), user_text());
  HANDLE holder = INVALID_HANDLE_VALUE;
  if (held) {
    // The share mode allows other writers but no readers, so the plug-in's own open for reading
    // fails while this handle is open.
    holder = CreateFileW(wide(settings_file()).c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  } else {
    win32_test::fail_file_reads(1);
  }
  StartSettingsFile(kOwner);
  if (held) CloseFile(holder);
  expect_one_message();
  EXPECT_EQ(user_text(), read_text(settings_file()));
  EXPECT_EQ(default_first_record(), first_record());
  // The text in memory now differs from the file, which is why a save straight after this must not
  // write it.
  EXPECT_EQ(default_settings_text(), g_settings_text);
}

INSTANTIATE_TEST_SUITE_P(Settings_File, Unreadable_Files, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "HeldWithoutSharingReading" : "AReadThatFails");
                         });

// The defaults in memory must not replace a file that may be intact; the
// next start-up that reads it lifts that. Keeping it is a failed save, for
// the system as for the user.
TEST_F(Settings_Start_Up, AFileThatCannotBeReadIsNotSavedOverUntilTheNextStartUp) {
  write_text(settings_file(), user_text());
  // Arms a single failure, which the first start-up uses up; the second one below can read the
  // file.
  win32_test::fail_file_reads(1);
  StartSettingsFile(kOwner);
  win32_test::clear_message_boxes();
  // The count runs on across tests, so the checks compare with this value and not with zero.
  const DWORD failed = GetFailedSaveCount();
  SaveSettingsText(kOwner);
  EXPECT_EQ(failed + 1, GetFailedSaveCount());
  EXPECT_EQ(user_text(), read_text(settings_file()));
  ASSERT_EQ(1u, win32_test::message_boxes().size());
  EXPECT_EQ(u"The definition file could not be read when Custom Properties opened, so it was not updated:\n" +
                wide(settings_file()),
            win32_test::message_boxes()[0].text);
  EXPECT_EQ(kOwner, win32_test::message_boxes()[0].owner);

  StartSettingsFile(kOwner);
  // Changes the record so that the text to save differs from the file. BuildSettingsText must
  // follow, because SaveSettingsText writes g_settings_text.
  SavePaperRecord(0, 360.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  BuildSettingsText();
  win32_test::clear_message_boxes();
  SaveSettingsText(kOwner);
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_EQ(failed + 1, GetFailedSaveCount());
  EXPECT_EQ(std::string(g_settings_text), read_text(settings_file()));
  // Shows that the save really wrote: with unchanged values, a file that was merely kept would
  // look the same.
  EXPECT_NE(user_text(), read_text(settings_file()));
}

// There is nothing left to keep: the save makes the file.
TEST_F(Settings_Start_Up, AFileThatCannotBeReadAndHasGoneSinceIsMadeAnew) {
  write_text(settings_file(), user_text());
  win32_test::fail_file_reads(1);
  StartSettingsFile(kOwner);
  win32_test::clear_message_boxes();
  // Removed after the failed read, so the save meets the mark to keep the file but finds no file
  // to protect.
  std::filesystem::remove(settings_file());
  const DWORD failed = GetFailedSaveCount();
  SaveSettingsText(kOwner);
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_EQ(failed, GetFailedSaveCount());
  EXPECT_EQ(default_settings_text(), read_text(settings_file()));
}

// A write of the default text that does not reach the disk: the message
// naming the file follows the one of a damaged file, the old file stays, and
// the defaults are used.
struct Failed_Write {
  const char* name;
  const char* old_text;  // nullptr: no file
  // The default text needs 9263 bytes, so 4000 lets a write begin but not finish, and 0 or 100 is
  // too little as well.
  std::size_t disk_space;
  bool read_only;
  bool damaged_message;
};

void PrintTo(const Failed_Write& value, std::ostream* out) { *out << value.name; }

class Failed_Start_Up_Writes : public Settings_Start_Up, public testing::WithParamInterface<Failed_Write> {
 protected:
  void TearDown() override {
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    // The base class still has to disarm the read failures, as this override replaces its
    // TearDown.
    Settings_Start_Up::TearDown();
  }
};

TEST_P(Failed_Start_Up_Writes, AreReportedOnceAndLeaveTheOldFile) {
  const Failed_Write& c = GetParam();
  if (c.old_text) write_text(settings_file(), c.old_text);
  // Leaves only the owner's read permission: start-up can read the file and find it damaged, but
  // must fail to replace it. Needs a file, so a read_only case must have an old_text.
  if (c.read_only) std::filesystem::permissions(settings_file(), std::filesystem::perms::owner_read);
  // The limit is set after the old file is written and lifted right after start-up, so it affects
  // only the write under test.
  win32_test::set_disk_space(c.disk_space);
  StartSettingsFile(kOwner);
  win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
  std::vector<std::u16string> texts;
  for (const auto& box : win32_test::message_boxes()) {
    EXPECT_EQ(u"Custom Properties Error", box.caption);
    EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
    EXPECT_EQ(kOwner, box.owner);
    texts.push_back(box.text);
  }
  std::vector<std::u16string> expected;
  // The order matters: the damage is found on reading, before the write of the defaults is tried.
  if (c.damaged_message) expected.push_back(kMessage);
  expected.push_back(u"The definition file could not be written:\n" + wide(settings_file()));
  EXPECT_EQ(expected, texts);
  if (c.old_text) {
    EXPECT_EQ(c.old_text, read_text(settings_file()));
  } else {
    EXPECT_FALSE(std::filesystem::exists(settings_file()));
  }
  // A write that ran out of space must also clean up whatever it had created in the folder.
  EXPECT_EQ(std::vector<std::filesystem::path>{}, leftovers());
  EXPECT_EQ(default_first_record(), first_record());
}

INSTANTIATE_TEST_SUITE_P(
    Settings_File, Failed_Start_Up_Writes,
    testing::Values(Failed_Write{"MissingOnAFullDisk", nullptr, 0, false, false},
                    Failed_Write{"MissingOnADiskWithRoomForPart", nullptr, 4000, false, false},
                    Failed_Write{"DamagedOnAFullDisk", "damaged", 100, false, true},
                    Failed_Write{"DamagedAndReadOnly", "damaged", win32_test::kUnlimitedDiskSpace, true, true}),
    [](const testing::TestParamInfo<Failed_Write>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct SizeCase {
  const char* name;
  std::size_t size;
  bool kept;
};

void PrintTo(const SizeCase& value, std::ostream* out) { *out << value.name; }

class Settings_File_Size : public Settings_Start_Up, public testing::WithParamInterface<SizeCase> {};

TEST_P(Settings_File_Size, AFileMustFitTheTextBufferWithItsZero) {
  std::string text = user_text();
  // Pads with spaces after the closing root tag, which keeps the text valid. Both sizes are far
  // above the length of the user text, so nothing is cut off.
  text.resize(GetParam().size, ' ');
  write_text(settings_file(), text);
  StartSettingsFile(kOwner);
  if (GetParam().kept) {
    EXPECT_TRUE(win32_test::message_boxes().empty());
    EXPECT_EQ(text, read_text(settings_file()));
    EXPECT_EQ(user_record(), first_record());
  } else {
    // Too large to be read whole, it may still be intact: kept, and not
    // written over by a later save.
    expect_one_message();
    EXPECT_EQ(default_first_record(), first_record());
    SaveSettingsText(kOwner);
    EXPECT_EQ(text, read_text(settings_file()));
  }
}

// 34815 characters and the terminating zero fill a buffer of 34816 bytes; one more character
// leaves no room for the zero.
INSTANTIATE_TEST_SUITE_P(Settings_File, Settings_File_Size,
                         testing::Values(SizeCase{"Largest", 34815, true}, SizeCase{"OneTooMany", 34816, false}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(Settings_Start_Up, AFileOf4GiBOrMoreIsNotReadAsItsLow32Bits) {
  write_text(settings_file(), user_text());
  // The low 32 bits of this size equal the length of the valid text. A size cut to 32 bits would
  // read just that text and load the user's record instead of reporting the file.
  std::filesystem::resize_file(settings_file(), (std::uintmax_t{1} << 32) + user_text().size());  // sparse
  StartSettingsFile(kOwner);
  expect_one_message();
  EXPECT_EQ(default_first_record(), first_record());
}

TEST_F(Settings_Start_Up, WithoutAWorkingFileTheDefaultsAreUsedAndNothingIsWritten) {
  write_text(settings_file(), user_text());
  StartSettingsFile(kOwner);
  // Makes sure the store holds the user's values first; otherwise finding the defaults at the end
  // would not show that the second start-up had reset it.
  ASSERT_EQ(user_record(), first_record());
  TempDir current;
  const std::filesystem::path before = std::filesystem::current_path();
  // With an empty folder path, a bare file name would land in the current folder. An empty one of
  // its own makes such a stray file visible.
  std::filesystem::current_path(current.path());
  win32_test::fail_module_file_name(1);
  StartSettingsFile(kOwner);
  // Restored before the checks and before the temporary folder is destroyed, so that the process
  // is not left in a deleted folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(u"", std::u16string(WorkingFolder()));
  EXPECT_EQ(u"", std::u16string(WorkingFile()));
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_EQ(default_first_record(), first_record());
  EXPECT_EQ(user_text(), read_text(settings_file()));
  EXPECT_TRUE(std::filesystem::is_empty(current.path()));
}

// A module in a folder whose path, separators included, has `length` characters.
class Module_Folder : public testing::TestWithParam<std::size_t> {
 protected:
  void TearDown() override {
    // Detach only after a successful attach, and before the library is freed, while the handle is
    // still valid. Both happen before dir_ is destroyed.
    if (attached_) DllMain(module_, DLL_PROCESS_DETACH, nullptr);
    if (module_) FreeLibrary(module_);
  }
  TempDir dir_;
  HMODULE module_ = nullptr;
  bool attached_ = false;
};

TEST_P(Module_Folder, GivesAWorkingFileOnlyWhenTheFolderPartFits) {
  const std::size_t base = dir_.path().string().size() + 2;  // the separators around the last part
  // The subtraction below is unsigned: a base above the wanted length would wrap to a huge count,
  // and an equal one would leave the folder without a name.
  if (base >= GetParam()) GTEST_SKIP() << "the temporary folder is too long for this case";
  // With a temporary path of 40 characters, base is 42 and 213 letters are added: 40 + 1 + 213 + 1
  // = 255.
  const std::filesystem::path folder = dir_.path() / std::string(GetParam() - base, 'f');
  const std::filesystem::path plugin = dir_.copy(PROBE_LIBRARY, folder / (PLUGIN_NAME ".nvd"));
  module_ = LoadLibraryW(wide(plugin).c_str());
  ASSERT_NE(nullptr, module_);
  attached_ = DllMain(module_, DLL_PROCESS_ATTACH, nullptr) != FALSE;
  ComputeWorkingPaths();
  // The limit counts the closing separator. At 256 characters both paths come out empty; the
  // folder is not shortened to fit.
  const std::u16string expected_folder = GetParam() <= 255 ? wide(folder.string() + "/") : u"";
  EXPECT_EQ(expected_folder, WorkingFolder());
  EXPECT_EQ(expected_folder.empty() ? u"" : expected_folder + u"korva402517.px_", std::u16string(WorkingFile()));
}

INSTANTIATE_TEST_SUITE_P(Settings_File, Module_Folder, testing::Values(255, 256));

class Temporary_Folder : public testing::Test {
 protected:
  void TearDown() override { win32_test::set_temp_path(u""); }
};

TEST_F(Temporary_Folder, TheSecondModelKeepsItsFileInTheTemporaryFolder) {
  // Given without a closing separator, which ComputeWorkingPaths has to add before the file name.
  win32_test::set_temp_path(u"/home/user/tmp");
  ComputeWorkingPaths(kSecondModelSettings);
  EXPECT_EQ(u"/home/user/tmp/", std::u16string(WorkingFolder()));
  EXPECT_EQ(u"/home/user/tmp/korva613380.px_", std::u16string(WorkingFile()));
}

TEST_F(Temporary_Folder, AWorkingFileLongerThan1023CharactersIsNone) {
  const std::u16string fits = u"/" + std::u16string(1006, u't');  // with its separator, 1008 + 15 characters
  win32_test::set_temp_path(fits);
  ComputeWorkingPaths(kSecondModelSettings);
  EXPECT_EQ(1023u, std::u16string(WorkingFile()).size());
  // One more character makes 1024. The previous call left valid paths, so the checks also show
  // that both are cleared, the folder included, though only the full file path is too long.
  win32_test::set_temp_path(fits + u"t");
  ComputeWorkingPaths(kSecondModelSettings);
  EXPECT_EQ(u"", std::u16string(WorkingFolder()));
  EXPECT_EQ(u"", std::u16string(WorkingFile()));
}

}  // namespace
