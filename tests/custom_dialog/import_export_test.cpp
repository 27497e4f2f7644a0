// Export and Import of the settings file, driven through the dialog with
// the file dialogs answered, checked on the files, the store and the controls.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "paper_records.h"
#include "session_fixture.h"
#include "settings_file.h"
#include "settings_text.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "wide.h"
#include "win32/file_dialog_test_hooks.h"
#include "win32/mfc_file_dialog.h"

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Gives the nine values as a vector so that they compare directly with kImported. The -1 filling
// shows a value that the load left unwritten.
std::vector<int> stored(int position, float dpi, int cartridge) {
  std::vector<int> v(9, -1);
  LoadPaperRecord(position, dpi, cartridge, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  return v;
}

// A valid settings text: the defaults with one record changed.
std::string settings_text_with(int position, float dpi, int cartridge, const std::vector<int>& r) {
  // The steps depend on their order: the default text fills the store, one record is changed
  // there, and the store is turned back into text. Both the global store and g_settings_text are
  // overwritten, so callers build their text before the session whose state they check. The record
  // r must have nine values.
  BuildDefaultSettingsText();
  LoadRecordStore(g_settings_text);
  SavePaperRecord(position, dpi, cartridge, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  BuildSettingsText();
  // The return type makes this a copy, so the text stays as it is when g_settings_text is built
  // anew.
  return g_settings_text;
}

constexpr const char16_t* kNotSet =
    u"You cannot export until the Custom Properties settings have been set.\n\nPush the OK button to close Custom "
    u"Properties,\nthen re-open Custom Properties to export.";
constexpr const char16_t* kFolderRefused = u"The selected folder cannot be used for export.";
constexpr const char16_t* kNoWorkingFile =
    u"There is no definition file to export: its folder could not be found, or its path is too long.";
constexpr const char16_t* kNoFileToImportInto =
    u"There is no definition file to write the imported settings to: its folder could not be found, or its path is "
    u"too long.";
constexpr const char16_t* kWorkingFile = u"You cannot import the selected file.";
constexpr const char16_t* kWrongName = u"You cannot import this kind of file.";
constexpr const char16_t* kUnreadable = u"The selected file cannot be read.";
constexpr const char16_t* kIncorrect = u"Contents of the selected file are incorrect.";
// Followed by the file that could not be written.
const std::u16string kNotImported = u"The imported settings could not be written to the definition file:\n";
const std::u16string kNotExported = u"The settings could not be exported to:\n";

// All nine values differ from the default record, and the last seven also from those
// paper_definition opens with, so an import is visible in either comparison. Gamma 2 and the
// switch at 0 equal the opening values; tests that watch those two change them first.
const std::vector<int> kImported = {2, 0, 9, 8, 7, 3, 2, 5, 4};  // gamma 2.2, one way

class Transfer_Test : public Session_Test {
 protected:
  void SetUp() override {
    Session_Test::SetUp();
    win32_test::clear_file_dialogs();
    // Each file dialog takes the next queued choice. With an empty queue the answer has no value,
    // which stands for a Cancel, so a test that queues nothing cancels its dialog.
    win32_test::set_file_dialog_handler([this](const win32_test::FileDialogRecord&) {
      std::optional<std::u16string> answer;
      if (!answers_.empty()) answer = answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    // The handler captures this fixture and must be gone before the fixture is. The disk limit is
    // lifted here as well, because several tests set it and do not reset it themselves.
    win32_test::set_file_dialog_handler(nullptr);
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    Session_Test::TearDown();
  }

  // The next file dialog's choice.
  void choose(const std::filesystem::path& path) { answers_.push_back(wide(path)); }
  // Takes the text as it stands, so a test can choose a path that exists on no disk, such as an
  // upper-case form of the working folder or a name of 1024 characters.
  void choose(const std::u16string& path) { answers_.push_back(path); }

  // The texts of the message boxes shown.
  std::vector<std::u16string> messages() const {
    // Caption and type are checked for each box on the way, so a test that compares the texts
    // checks them too. The boxes are not cleared; tests that go round a loop do that themselves.
    std::vector<std::u16string> texts;
    for (const auto& box : win32_test::message_boxes()) {
      EXPECT_EQ(u"Custom Properties Error", box.caption);
      EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
      texts.push_back(box.text);
    }
    return texts;
  }

  // A dialog that only presses OK, so that Export is allowed in the next.
  void ok_first(float dpi = 360) {
    // The OK sets the export flag to 1 and leaves a working file behind. Boxes are cleared so that
    // messages() later holds those of the tested action alone.
    session(paper_definition(dpi), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.ok(); });
    win32_test::clear_message_boxes();
  }

  // A dialog opened and cancelled: the working file exists.
  void open_once() {
    session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.cancel(); });
  }

  // Clicks a button in a dialog and cancels it.
  void click_in_dialog(int id, float dpi = 360) {
    // The session ends with a Cancel, which also sets the export flag back to 0, so a second
    // export needs another ok_first().
    session(paper_definition(dpi), [id](CDlgCustomSettings&, Dialog_Driver& driver) { driver.click(id); });
  }

  TempDir elsewhere_;
  std::deque<std::u16string> answers_;
};

TEST_F(Transfer_Test, ExportInAFirstDialogIsRefusedWithoutAFileDialog) {
  // The flag is global and may still be 1 from an earlier test in the same process.
  g_export_flag = 0;
  click_in_dialog(1034);
  EXPECT_EQ(std::vector<std::u16string>{kNotSet}, messages());
  EXPECT_TRUE(win32_test::file_dialogs().empty());
}

TEST_F(Transfer_Test, ExportAfterOkWritesTheSettingsFileWhateverNameWasTyped) {
  ok_first();
  // Only the folder of the chosen path counts: the copy goes to korva402517.px_ beside mine.px_,
  // which must keep its content.
  const auto typed = elsewhere_.write("mine.px_", "keep me");
  choose(typed);
  click_in_dialog(1034);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(read_file(settings_file()), read_file(elsewhere_.path() / "korva402517.px_"));
  EXPECT_EQ("keep me", read_file(typed));
  // Asserted because the next line takes a reference to the first record.
  ASSERT_EQ(1u, win32_test::file_dialogs().size());
  const win32_test::FileDialogRecord& dialog = win32_test::file_dialogs()[0];
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(u"px_", dialog.default_ext);
  EXPECT_EQ(u"korva402517.px_", dialog.file_name);
  EXPECT_EQ(u"Advanced Definitions (korva402517.px_)|*.px_||", dialog.filter);
  EXPECT_EQ(u"c:\\", dialog.initial_folder);
  EXPECT_EQ(u"Select Folder", dialog.title);
  EXPECT_EQ(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, dialog.flags);
  EXPECT_FALSE(dialog.has_parent);
  EXPECT_TRUE(dialog.vista_style);
}

TEST_F(Transfer_Test, ExportCancelledInTheFileDialogWritesNothing) {
  ok_first();
  // Nothing has been queued, so the handler answers the file dialog with a Cancel.
  click_in_dialog(1034);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(1u, win32_test::file_dialogs().size());
}

TEST_F(Transfer_Test, ExportIsRefusedForTheWorkingFolderAndForPathsTooLong) {
  std::u16string upper = wide(settings_file().parent_path() / "other.px_");
  // Maps a to z only, which is enough to make the path differ in case. The working folder has to
  // be recognised regardless of case, as Windows paths are; an exact comparison would let this one
  // through.
  for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  // The 256 letters alone pass the limit of 255 for a folder, whatever the temporary folder adds.
  // The other path passes 1023 in the same way, through its file name.
  const std::u16string long_folder = wide(elsewhere_.path()) + u"/" + std::u16string(256, u'f') + u"/";
  const std::u16string long_path = wide(elsewhere_.path()) + u"/" + std::u16string(1024, u'n');
  for (const std::u16string& path : {upper, long_folder + u"x.px_", long_path}) {
    // Repeated in each round, because the Cancel ending the previous session cleared the export
    // flag and the refusal would then come from that.
    ok_first();
    choose(path);
    click_in_dialog(1034);
    EXPECT_EQ(std::vector<std::u16string>{kFolderRefused}, messages()) << narrow(path).substr(0, 80);
    win32_test::clear_message_boxes();
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere_.path() / "korva402517.px_"));
}

TEST_F(Transfer_Test, AnExportCopyThatFailsLeavesTheTargetAsItWas) {
  ok_first();
  const auto target = elsewhere_.write("korva402517.px_", "the earlier export");
  choose(target);
  session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    // Limited only once the dialog is open, so that the opening has its space and the export is
    // what fails.
    win32_test::set_disk_space(10);
    driver.click(1034);
  });
  EXPECT_EQ(std::vector<std::u16string>{kNotExported + wide(target)}, messages());
  EXPECT_EQ("the earlier export", read_file(target));
  // The unfinished copy has to be removed as well, not just kept away from the target.
  EXPECT_FALSE(std::filesystem::exists(elsewhere_.path() / "korva402517.px_.tmp"));
}

TEST_F(Transfer_Test, AnExportIntoAFolderThatDoesNotExistSaysSoAndMakesNone) {
  ok_first();
  const auto missing = elsewhere_.path() / "not made" / "any.px_";
  choose(missing);
  session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.click(1034); });
  // The message names the file that would have been written, with its fixed name, and not the
  // any.px_ that was chosen.
  EXPECT_EQ(std::vector<std::u16string>{kNotExported + wide(missing.parent_path() / "korva402517.px_")}, messages());
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(Transfer_Test, AReadOnlyExportTargetIsLeftAlone) {
  ok_first();
  const auto target = elsewhere_.write("korva402517.px_", "read-only");
  // Replacing a file by renaming another over it depends on the folder's permissions, not on the
  // file's. The export must therefore respect the mode of the target itself for this content to
  // survive.
  chmod(target.c_str(), 0444);
  choose(target);
  click_in_dialog(1034);
  EXPECT_EQ(std::vector<std::u16string>{kNotExported + wide(target)}, messages());
  EXPECT_EQ("read-only", read_file(target));
  EXPECT_FALSE(std::filesystem::exists(elsewhere_.path() / "korva402517.px_.tmp"));
}

// An Export's copy is a settings file too: in a folder that takes no new file
// (another installation's read-only program folder) it is rewritten in place.
TEST_F(Transfer_Test, AnExportIntoAFolderThatTakesNoNewFileRewritesItsSettingsFileInPlace) {
  ok_first();
  const auto target = elsewhere_.write("korva402517.px_", "the earlier export");
  // The inode number is noted to tell the two ways of writing apart: a rewrite in place keeps it,
  // while renaming a new file over the old one changes it.
  struct stat before {};
  ASSERT_EQ(0, stat(target.c_str(), &before));
  unprivileged::give(plug_in_.staged().dir().path());
  unprivileged::give(elsewhere_.path());
  // Mode 0555 stops new names in the folder while the file inside stays writable. The superuser is
  // not bound by such bits, which is why the click is run unprivileged.
  ASSERT_EQ(0, chmod(elsewhere_.path().c_str(), 0555));
  choose(target);
  unprivileged::run([&] {
    click_in_dialog(1034);
    EXPECT_EQ(std::vector<std::u16string>{}, messages());
  });
  // Write permission comes back before the end, since the entries of a folder without it cannot be
  // removed by an ordinary user.
  chmod(elsewhere_.path().c_str(), 0755);
  EXPECT_EQ(read_file(settings_file()), read_file(target));
  struct stat after {};
  ASSERT_EQ(0, stat(target.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino) << "rewritten, not replaced";
}

// Refused imports: the message, and the working file and store as they were.
struct Refused_Import {
  const char* name;
  // A function rather than a path, because the working file and the temporary folder are known
  // only while the test runs.
  std::function<std::u16string(const std::filesystem::path& working, const TempDir& elsewhere)> chosen;
  const char16_t* message;
  int failed_reads = 0;
};

void PrintTo(const Refused_Import& value, std::ostream* out) { *out << value.name; }

class Refused_Imports : public Transfer_Test, public testing::WithParamInterface<Refused_Import> {};

TEST_P(Refused_Imports, LeaveTheWorkingFileAndTheStore) {
  const Refused_Import& c = GetParam();
  open_once();  // makes the working file
  const std::string before = read_file(settings_file());
  choose(c.chosen(settings_file(), elsewhere_));
  session(paper_definition(360), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // Set after the opening has read the working file, so that the failure meets the import's
    // read.
    win32_test::fail_file_reads(c.failed_reads);
    driver.click(1033);
    EXPECT_EQ(2, selection(driver, 1012)) << "gamma 2.2 as the item had it";
    EXPECT_EQ(2, dialog.m_gamma_mode);
    // The default record, although building the chosen file may have put kImported into the global
    // store: the opening loads the store anew.
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0}), stored(0, 360, 0));
  });
  // Cleared in case the import was refused before it read anything, so that no failure is left for
  // a later test.
  win32_test::fail_file_reads(0);
  EXPECT_EQ(std::vector<std::u16string>{c.message}, messages());
  EXPECT_EQ(before, read_file(settings_file()));
}

const std::string& valid_text() {
  // Built on the first call and then kept, so later calls return the same text without touching
  // the global store again.
  static const std::string text = settings_text_with(0, 360, 0, kImported);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Import, Refused_Imports,
    testing::Values(
        Refused_Import{"TheWorkingFile", [](const auto& working, const auto&) { return wide(working); }, kWorkingFile},
        Refused_Import{"ARenamedCopy",
                       [](const auto&, const TempDir& e) { return wide(e.write("copy.px_", valid_text())); },
                       kWrongName},
        Refused_Import{"AMissingFile", [](const auto&, const TempDir& e) { return wide(e.path() / "korva402517.px_"); },
                       kUnreadable},
        Refused_Import{"AFileThatCannotBeRead",
                       [](const auto&, const TempDir& e) { return wide(e.write("korva402517.px_", valid_text())); },
                       kUnreadable, 1},
        Refused_Import{"APathOver1023Characters",
                       [](const auto&, const TempDir& e) {
                         // The separators, the 1010 letters and the file name make 1 + 1010 + 16 =
                         // 1027 characters before the temporary folder is counted, so the path is
                         // over the limit wherever that folder lies.
                         return wide(e.path()) + u"/" + std::u16string(1010, u'd') + u"/korva402517.px_";
                       },
                       kUnreadable},
        Refused_Import{"AFileOverTheBuffer",
                       [](const auto&, const TempDir& e) {
                         // Trailing spaces bring the text to 34816 bytes, one more than is taken.
                         // The content in front of them is the same valid text, so the size is the
                         // reason for the refusal.
                         return wide(
                             e.write("korva402517.px_", valid_text() + std::string(34816 - valid_text().size(), ' ')));
                       },
                       kIncorrect},
        Refused_Import{"APaperElementMissing",
                       [](const auto&, const TempDir& e) {
                         std::string text = valid_text();
                         // The replacement has the same nine characters, so the length stays the
                         // same and the damaged tag is all that differs from a valid file.
                         text.replace(text.find("<paper05>"), 9, "<paperX5>");
                         return wide(e.write("korva402517.px_", text));
                       },
                       kIncorrect}),
    [](const testing::TestParamInfo<Refused_Import>& info) { return std::string(info.param.name); });

TEST_F(Transfer_Test, AValidFileReplacesTheWorkingFileAndShowsItsRecord) {
  Host_Definition_Builder builder = paper_definition(360);
  builder.flag(u"RASTER_ChangeColor", true).flag(u"RASTER_ConvertColor1", true);
  builder.item(u"RASTER_RGB_Compare1_IndexColor", 0x0000FF);
  const std::string text = settings_text_with(0, 360, 0, kImported);
  // The name is in upper case on purpose: an import accepts the settings file's name in either
  // case.
  const auto chosen = elsewhere_.write("KORVA402517.PX_", text);
  choose(chosen);
  session(builder, [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // What the lists show is noted before the import and compared after it: the file carries paper
    // records, and the colours and the selected paper must stay as they are.
    const std::string colors = shown_line(driver, 1004) + shown_line(driver, 1038) + shown_line(driver, 1002);
    // The definition opens with the same gamma and switch as the imported record, so both are
    // moved away first. Otherwise the checks after the import would pass without it.
    driver.select(1012, 0);
    driver.click(1028);
    driver.click(1033);
    EXPECT_EQ(2, selection(driver, 1012)) << "\"2.2\"";
    EXPECT_FALSE(checked(driver, 1028));
    EXPECT_EQ(colors, shown_line(driver, 1004) + shown_line(driver, 1038) + shown_line(driver, 1002));
    EXPECT_EQ(0, dialog.m_cartridge);
    EXPECT_EQ((std::vector<int>{9, 8, 7, 3, 2, 5, 4}), paper_values());
    EXPECT_EQ(kImported, stored(0, 360, 0));
  });
  EXPECT_TRUE(messages().empty());
  // The working file equals the chosen one byte for byte, and the Cancel that ends the session
  // does not take the import back.
  EXPECT_EQ(text, read_file(settings_file()));
  ASSERT_EQ(1u, win32_test::file_dialogs().size());
  const win32_test::FileDialogRecord& dialog = win32_test::file_dialogs()[0];
  EXPECT_TRUE(dialog.open);
  EXPECT_EQ(u"px_", dialog.default_ext);
  EXPECT_EQ(u"*.px_", dialog.file_name);
  EXPECT_EQ(u"Advanced Definitions (korva402517.px_)|*.px_||", dialog.filter);
  EXPECT_EQ(u"c:\\", dialog.initial_folder);
  EXPECT_EQ(u"Select Advanced Definitions File to Import", dialog.title);
  EXPECT_EQ(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, dialog.flags);
}

// Under Photo Black the photo paper's record is shown, not the matte paper's
// of the same position.
TEST_F(Transfer_Test, UnderPhotoBlackAnImportShowsThePhotoPapersRecord) {
  // Only the photo record of position 3 is changed and its matte namesake keeps the defaults, so
  // reading the wrong one would show {0, 0, 0, 0, 0, 1, 0}.
  choose(elsewhere_.write("korva402517.px_", settings_text_with(3, 360, 1, kImported)));
  session(paper_definition(360, {1, 1, 3, 3}), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.click(1033);
    EXPECT_EQ(1, dialog.m_cartridge);
    EXPECT_EQ(2, selection(driver, 1012)) << "\"2.2\"";
    EXPECT_EQ((std::vector<int>{9, 8, 7, 3, 2, 5, 4}), paper_values());
  });
}

// Only an imported 0 or 1 changes the box; any other value leaves it as it
// was, ticked or not.
class Imported_Bothway : public Transfer_Test, public testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(Imported_Bothway, SetsTheBoxOnlyFor0Or1) {
  const auto [ticked, stored] = GetParam();
  std::vector<int> record = kImported;
  // Index 1 is the both-way switch; the other eight values stay as in kImported.
  record[1] = stored;
  choose(elsewhere_.write("korva402517.px_", settings_text_with(0, 360, 0, record)));
  session(paper_definition(360), [&](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    if (ticked) driver.click(1028);
    ASSERT_EQ(ticked, checked(driver, 1028));
    driver.click(1033);
    // As with a switch of paper, the member takes the raw value even if the box ignores it: an
    // imported -1 gives m_both_side -1 and a box left alone.
    EXPECT_EQ(stored, dialog.m_both_side);
    EXPECT_EQ(bothway_box_after(ticked, stored), checked(driver, 1028));
  });
  EXPECT_TRUE(messages().empty());
}
INSTANTIATE_TEST_SUITE_P(Import, Imported_Bothway, testing::Combine(testing::Bool(), testing::Values(0, 1, 2, -1)),
                         bothway_case_name);

TEST_F(Transfer_Test, At300DpiAnImportReplacesFileAndStoreButNotTheShownValues) {
  const std::string text = settings_text_with(0, 360, 0, kImported);
  choose(elsewhere_.write("korva402517.px_", text));
  session(paper_definition(300), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    driver.click(1033);
    EXPECT_EQ(2, dialog.m_gamma_mode);
    // The values of the definition are still shown. The gamma is 2 in both the definition and the
    // file, so it is these seven that tell whether the record was loaded into the dialog.
    EXPECT_EQ((std::vector<int>{4, 5, -3, 2, 1, 6, 3}), paper_values());
    EXPECT_EQ(kImported, stored(0, 360, 0));
  });
  EXPECT_EQ(text, read_file(settings_file()));
}

TEST_F(Transfer_Test, AnImportCopyThatFailsKeepsTheWorkingFileButLoadsTheRecords) {
  open_once();
  const std::string before = read_file(settings_file());
  choose(elsewhere_.write("korva402517.px_", settings_text_with(0, 360, 0, kImported)));
  session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) {
    // Too little room for the settings file, so the copy fails while reading the chosen file still
    // works.
    win32_test::set_disk_space(100);
    driver.click(1033);
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    EXPECT_EQ(kImported, stored(0, 360, 0));
    // The records are taken from what was read and do not wait for the copy, so the dialog shows
    // the import even though the file on disk stays as it was.
    EXPECT_EQ((std::vector<int>{9, 8, 7, 3, 2, 5, 4}), paper_values());
  });
  EXPECT_EQ(std::vector<std::u16string>{kNotImported + wide(settings_file())}, messages());
  EXPECT_EQ(before, read_file(settings_file()));
}

// A file that could not be read at the opening is kept by OK until an
// Import fills the whole store again, even one whose copy failed.
class Import_After_An_Unreadable_Opening : public Transfer_Test, public testing::WithParamInterface<bool> {};

TEST_P(Import_After_An_Unreadable_Opening, LetsOkSaveTheImportedRecords) {
  const bool copy_fails = GetParam();
  open_once();
  const std::string imported = settings_text_with(0, 360, 0, kImported);
  choose(elsewhere_.write("korva402517.px_", imported));
  // One failure, which the opening uses up; the import's own read then succeeds.
  win32_test::fail_file_reads(1);
  session(paper_definition(360), [&](CDlgCustomSettings&, Dialog_Driver& driver) {
    ASSERT_EQ(1u, win32_test::message_boxes().size()) << "the file could not be read";
    win32_test::clear_message_boxes();
    if (copy_fails) win32_test::set_disk_space(100);
    driver.click(1033);
    // Lifted before the OK, so that in the failed-copy case the OK has room to write what the
    // import could not.
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    driver.ok();
  });
  const std::vector<std::u16string> expected =
      copy_fails ? std::vector<std::u16string>{kNotImported + wide(settings_file())} : std::vector<std::u16string>{};
  EXPECT_EQ(expected, messages());
  EXPECT_EQ(std::string(g_settings_text), read_file(settings_file()));
  // Loads the store back from the file, so the next check speaks for what is on disk and not for
  // records still in memory.
  LoadRecordStore(read_file(settings_file()).c_str());
  EXPECT_EQ(kImported, stored(0, 360, 0));
}

INSTANTIATE_TEST_SUITE_P(Import, Import_After_An_Unreadable_Opening, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "CopyFailed" : "Copied");
                         });

// Without a working file (the plug-in's path did not fit) there is nothing
// to export: Export says why and asks for no folder. Import still loads the
// records and shows them, and reports why it could not keep them on disk, a
// failed save. Nothing is written anywhere.
TEST_F(Transfer_Test, WithoutAWorkingFileExportIsRefusedAndImportLoadsTheRecords) {
  // An earlier session may have left a working file; with it gone, the check at the end shows that
  // none was written.
  std::filesystem::remove(settings_file());
  const auto chosen = elsewhere_.write("korva402517.px_", settings_text_with(0, 360, 0, kImported));
  choose(chosen);
  TempDir current;
  const std::filesystem::path before = std::filesystem::current_path();
  // An empty folder becomes the current one, because a save with an empty or relative path would
  // land there. The old folder is restored before the temporary one is destroyed.
  std::filesystem::current_path(current.path());
  // The one failure meets the opening's search for the plug-in's path, which leaves WorkingFile()
  // empty for the whole session.
  win32_test::fail_module_file_name(1);
  const DWORD failed = GetFailedSaveCount();
  session(paper_definition(360), [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    ASSERT_EQ(u"", std::u16string(WorkingFile()));
    // With the flag at 1 the refusal cannot be the one for settings not yet confirmed; it has to
    // come from the empty working path.
    g_export_flag = 1;
    driver.click(1034);
    EXPECT_TRUE(win32_test::file_dialogs().empty());
    // Ticks the box so that its clearing by the import can be seen.
    driver.click(1028);
    driver.click(1033);
    EXPECT_EQ(2, selection(driver, 1012)) << "\"2.2\"";
    EXPECT_FALSE(checked(driver, 1028));
    EXPECT_EQ((std::vector<int>{9, 8, 7, 3, 2, 5, 4}), paper_values());
    EXPECT_EQ(kImported, stored(0, 360, 0));
    EXPECT_EQ(0, dialog.m_both_side);
    driver.ok();
  });
  std::filesystem::current_path(before);
  EXPECT_EQ((std::vector<std::u16string>{kNoWorkingFile, kNoFileToImportInto}), messages());
  // One more in all, although both an Import and an OK ran without a working file.
  EXPECT_EQ(failed + 1, GetFailedSaveCount());
  EXPECT_EQ(1u, win32_test::file_dialogs().size());
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
  // The chosen file is still the only entry, so no copy or temporary file was left beside it.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(elsewhere_.path()), {}));
  EXPECT_TRUE(std::filesystem::is_empty(current.path()));
}

// A link planted under the fixed temporary name that older versions wrote
// through: no save follows it, whether it leads to a file or nowhere.
enum class Save_By { opening, ok, import, export_ };
// Indexed by the numeric value of Save_By, so the names must stay in the order of the enumerators.
const char* const kSaveByNames[] = {"Opening", "Ok", "Import", "Export"};
void PrintTo(Save_By by, std::ostream* out) { *out << kSaveByNames[static_cast<int>(by)]; }

class Planted_Links : public Transfer_Test, public testing::WithParamInterface<std::tuple<Save_By, bool>> {};

TEST_P(Planted_Links, AtTheOldTemporaryNameAreNotFollowed) {
  const auto [by, dangling] = GetParam();
  TempDir victims;
  const std::filesystem::path victim = victims.path() / "victim";
  // In the dangling case the target is left out, so a save that followed the link would create it.
  if (!dangling) std::ofstream(victim) << "the victim's";
  // The opening case must start without a working file, because it is the writing of the default
  // file that is tested there.
  if (by != Save_By::opening) open_once();
  if (by == Save_By::export_) ok_first();
  const std::filesystem::path folder = by == Save_By::export_ ? elsewhere_.path() : settings_file().parent_path();
  const std::filesystem::path link = folder / "korva402517.px_.tmp";
  // Planted after the preparing sessions, so that the save under test is the one that meets it.
  std::filesystem::create_symlink(victim, link);
  std::string expected;
  switch (by) {
    case Save_By::opening:
      BuildDefaultSettingsText();
      // Copied before the session runs, since g_settings_text is a shared buffer.
      expected = g_settings_text;
      open_once();
      break;
    case Save_By::ok:
      session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) {
        driver.select(1012, 1);
        driver.ok();
      });
      // Taken after the session, because the text that OK saves is built while it runs.
      expected = g_settings_text;
      break;
    case Save_By::import:
      expected = settings_text_with(0, 360, 0, kImported);
      // Put into a subfolder of its own, away from the working file the import replaces.
      choose(elsewhere_.write("chosen/korva402517.px_", expected));
      click_in_dialog(1033);
      break;
    case Save_By::export_:
      expected = read_file(settings_file());
      choose(elsewhere_.path() / "any.px_");
      click_in_dialog(1034);
      break;
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(expected, read_file(folder / "korva402517.px_"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "korva402517.px_"));
  // The link itself must also survive: the save neither writes through it nor removes it.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  if (dangling) {
    EXPECT_FALSE(std::filesystem::exists(victim)) << "no target created";
  } else {
    EXPECT_EQ("the victim's", read_file(victim));
  }
}

std::string planted_link_name(const testing::TestParamInfo<std::tuple<Save_By, bool>>& info) {
  // Joins both parameters into one name, such as ExportDangling, so the eight cases have distinct
  // names.
  return std::string(kSaveByNames[static_cast<int>(std::get<0>(info.param))]) +
         (std::get<1>(info.param) ? "Dangling" : "ToAFile");
}

INSTANTIATE_TEST_SUITE_P(Transfer, Planted_Links,
                         testing::Combine(testing::Values(Save_By::opening, Save_By::ok, Save_By::import,
                                                          Save_By::export_),
                                          testing::Bool()),
                         planted_link_name);

// A folder below `base` whose path with its closing separator has exactly
// `length` characters, made of names a file system takes.
std::filesystem::path folder_of_length(const std::filesystem::path& base, std::size_t length) {
  std::filesystem::path folder = base;
  while (folder.string().size() + 1 < length) {
    const std::size_t room = length - folder.string().size() - 2;  // a separator before the name and after it
    // With more than 200 characters to fill, a name of 100 is taken, which leaves at least 100 for
    // the next and so never an empty one. From a base of 40 and a length of 255 the room is 213,
    // giving 100, then 112, giving 112: 40 + 101 + 113 = 254, and 255 with the separator. A base
    // already that long is returned unchanged, so callers check the result.
    const std::size_t name = room > 200 ? 100 : room;
    folder /= std::string(name, 'f');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// The longest folder the system's buffer takes, 255 characters with its
// separator, is used; one more is refused.
TEST_F(Transfer_Test, ExportTakesAFolderOfTheLongestLength) {
  for (const std::size_t length : {255u, 256u}) {
    // Each length gets its own subfolder, so the two rounds cannot find each other's files.
    const std::filesystem::path folder = folder_of_length(elsewhere_.path() / std::to_string(length), length);
    ASSERT_EQ(length, folder.string().size() + 1);
    ok_first();
    choose(folder / "x.px_");
    click_in_dialog(1034);
    const bool taken = length == 255;
    EXPECT_EQ(taken ? std::vector<std::u16string>{} : std::vector<std::u16string>{kFolderRefused}, messages());
    EXPECT_EQ(taken, std::filesystem::exists(folder / "korva402517.px_")) << length;
    win32_test::clear_message_boxes();
  }
}

// The longest chosen path, 1023 characters, is imported; one more is refused.
TEST_F(Transfer_Test, ImportTakesAPathOfTheLongestLength) {
  const std::string name = "/korva402517.px_";
  for (const std::size_t length : {1024u, 1023u}) {  // the refusal first: the import then changes the file
    // The name brings its own leading separator, which the folder's length also counts, hence the
    // + 1. For 1023 the folder is 1023 - 16 + 1 = 1008 with its separator, 1007 without, and 1007
    // + 16 is 1023 again.
    const std::filesystem::path folder =
        folder_of_length(elsewhere_.path() / std::to_string(length), length - name.size() + 1);
    const std::filesystem::path chosen = folder.string() + name;
    ASSERT_EQ(length, chosen.string().size());
    std::ofstream(chosen, std::ios::binary) << valid_text();
    choose(chosen);
    session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.click(1033); });
    const bool taken = length == 1023;
    EXPECT_EQ(taken ? std::vector<std::u16string>{} : std::vector<std::u16string>{kUnreadable}, messages());
    // Works in both rounds because the refused import leaves the default text, which differs from
    // valid_text().
    EXPECT_EQ(taken, read_file(settings_file()) == valid_text()) << length;
    win32_test::clear_message_boxes();
  }
}

// The largest file the settings text buffer takes with its 0, 34815 bytes,
// is imported (one byte more is refused above).
TEST_F(Transfer_Test, ImportTakesAFileThatFillsTheBuffer) {
  const std::string text = valid_text() + std::string(34815 - valid_text().size(), ' ');
  choose(elsewhere_.write("korva402517.px_", text));
  session(paper_definition(360), [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.click(1033); });
  EXPECT_TRUE(messages().empty());
  // The padding arrives as well, so the working file is a copy of the chosen bytes and not a text
  // rebuilt from the records.
  EXPECT_EQ(text, read_file(settings_file()));
  EXPECT_EQ(kImported, stored(0, 360, 0));
}

}  // namespace
