// OK of the custom-properties dialog: the items of both resolutions, the
// record store and the settings file, checked on the host definition.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "custom_items.h"
#include "dlg_custom_settings_host.h"
#include "nivra/test_hooks.h"
#include "paper_records.h"
#include "session_fixture.h"
#include "settings_text.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "wide.h"

namespace {

using Definition = VX_Smart_Pointer<VX_Plotter_Definition>;

// Hands out a reference into the definition, so changes made through it reach the host's own
// items. Both pointers are dereferenced unchecked: the definition must have a plotter
// configuration with a custom configuration in it.
VX_Custom_Configurations& items_of(const Definition& definition) {
  return *definition->get_plotter_configuration()->get_custom_configuration();
}

// A Long or Boolean item's value; -999 when the item is missing.
int item(const Definition& definition, const std::u16string& name) {
  const VX_Custom_Item* found = items_of(definition).get(name.c_str());
  // The tests give no item the value -999, so it can stand for a missing item in a comparison of
  // plain numbers.
  return found ? long_value(*found) : -999;
}

// The nine per-resolution items of a suffix, in setting order.
std::vector<int> resolution_items_of(const Definition& definition, const char16_t* suffix) {
  std::vector<int> values;
  for (const char16_t* name : kItems360) {
    std::u16string base(name);
    // Only the 360 names are listed, and the other resolution's are derived by replacing the last
    // four characters: "GammaMode_360" loses "_360" and with u"_720" becomes "GammaMode_720".
    values.push_back(item(definition, base.substr(0, base.size() - 4) + suffix));
  }
  return values;
}

// The nine values of a stored record, in record order.
std::vector<int> stored(int position, float dpi, int cartridge) {
  // Starts at -1 throughout, so a value that the load leaves unset stands out against the expected
  // ones.
  std::vector<int> v(9, -1);
  // Record order is gamma, bothway, ink, delay, feed, vacuum, adjust, thick, gap. It differs from
  // item order, so comparing the two needs as_items.
  LoadPaperRecord(position, dpi, cartridge, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  return v;
}

// Record order to item order: gamma, bothway, adjust, feed, ink, delay, thick, vacuum, gap.
std::vector<int> as_items(const std::vector<int>& r) { return {r[0], r[1], r[6], r[4], r[2], r[3], r[7], r[5], r[8]}; }

// The nine items of the other resolution with values apart from the shown ones.
Host_Definition_Builder with_other_items(Host_Definition_Builder builder, const char16_t* suffix) {
  for (const char16_t* name : kItems360) {
    std::u16string base(name);
    // Items only, without capabilities. The 77 occurs in neither the shown nor the stored values,
    // so an item that still has it was not written.
    builder.item(base.substr(0, base.size() - 4) + suffix, 77);
  }
  return builder;
}

// Nine different numbers, so that exchanging any two fields shows. As items they read {0, 1, 3, 6,
// 8, 7, 2, 4, 5}: the adjust value 3, for instance, moves from index 6 to index 2.
const std::vector<int> kStoredElsewhere = {0, 1, 8, 7, 6, 4, 3, 2, 5};  // record order

// The paper definition's shown values (gamma 2.2, one way, paper values), in item order.
const std::vector<int> kShownItems = {2, 0, 1, -3, 4, 5, 6, 2, 3};
// The same values as kShownItems in record order, so as_items of this gives kShownItems. Change
// the two together.
const std::vector<int> kShownRecord = {2, 0, 4, 5, -3, 2, 1, 6, 3};

// The text with its first record's gamma changed from the default.
std::string replaced_first_gamma(std::string text) {
  // The searched text is 16 characters long, the count that replace takes out. Text without it
  // comes back unchanged.
  const std::size_t at = text.find("<gamma>1</gamma>");
  if (at != std::string::npos) text.replace(at, 16, "<gamma>0</gamma>");
  return text;
}

// Common ground of the OK tests. A test builds a definition, acts in the open dialog through
// session, and afterwards reads the items from the definition and the records through stored(). To
// check the file and not the store in memory, it calls load_store_from_file() first.
class Ok_Test : public Session_Test {
 protected:
  // Runs a dialog that stores a record of the chosen paper at `other_dpi`
  // and then presses OK.
  Definition ok_with_record_at(const Host_Definition_Builder& builder, float other_dpi, int position, int cartridge) {
    // release() gives up the builder's pointer, and the smart pointer takes it over.
    Definition definition(builder.build().release());
    EXPECT_EQ(IDOK, session(definition, [&](CDlgCustomSettings&, Dialog_Driver& driver) {
                const std::vector<int>& r = kStoredElsewhere;
                // Stored while the dialog is open and before OK is pressed, because OK is what
                // copies the chosen paper's record into the items of the other resolution.
                SavePaperRecord(position, other_dpi, cartridge, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
                driver.ok();
              }));
    return definition;
  }
  // The working file as the store would load it.
  void load_store_from_file() {
    std::ifstream file(settings_file(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A failed ASSERT leaves only this helper, not the test that called it. The store is then not
    // reloaded, and later stored() checks would still answer from memory.
    ASSERT_TRUE(ValidateDefinitionText(text.c_str()));
    // Puts the records of the file into the store that LoadPaperRecord reads, so that stored()
    // then speaks for the file.
    LoadRecordStore(text.c_str());
  }
};

TEST_F(Ok_Test, At360PhotoBlackWritesTheShownValuesAndThe720RecordOfTheSamePaper) {
  // The definition selects Photo Black with paper 3 of the matte list and paper 8 of the photo
  // one. The record is stored for position 8 and cartridge 1, so it reaches the _720 items only if
  // OK follows the photo choice.
  const Definition definition =
      ok_with_record_at(with_other_items(paper_definition(360, {1, 1, 3, 8}), u"_720"), 720, 8, 1);
  EXPECT_EQ(kShownItems, resolution_items_of(definition, u"_360"));
  EXPECT_EQ(as_items(kStoredElsewhere), resolution_items_of(definition, u"_720")) << "paper 17 at 720 dpi";
  EXPECT_EQ(1, g_export_flag);
  // Everything read through stored() after this comes from the saved text.
  load_store_from_file();
  EXPECT_EQ(kShownRecord, stored(8, 360, 1)) << "paper 17 at 360 dpi in the file";
  EXPECT_EQ(kStoredElsewhere, stored(8, 720, 1));
  // A default record: gamma 1, both ways 1, thick 1, the rest 0. Position 3 is the unused matte
  // choice, which OK must not take for the current paper.
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0}), stored(3, 360, 0)) << "the matte paper is untouched";
  EXPECT_EQ(8, item(definition, u"PaperKindMode_pk"));
  EXPECT_EQ(3, item(definition, u"PaperKindMode_mk"));
  EXPECT_EQ(1, item(definition, u"CartrigeOpt"));
}

TEST_F(Ok_Test, At720TheMirror) {
  // Resolutions and cartridges change places: 720 is shown, the record is stored for 360, and the
  // paper is position 5 of the matte list.
  const Definition definition =
      ok_with_record_at(with_other_items(paper_definition(720, {0, 0, 5, 0}), u"_360"), 360, 5, 0);
  EXPECT_EQ(kShownItems, resolution_items_of(definition, u"_720"));
  EXPECT_EQ(as_items(kStoredElsewhere), resolution_items_of(definition, u"_360")) << "paper 6 at 360 dpi";
  load_store_from_file();
  EXPECT_EQ(kShownRecord, stored(5, 720, 0));
}

TEST_F(Ok_Test, At300TheShownValuesGoTo720ItemsAndNothingIsStored) {
  Host_Definition_Builder builder = with_other_items(paper_definition(300), u"_360");
  // The loop gives the nine items 0 and a capability each; gamma and ink are then set again, so
  // two values stand out in the expected {2, 0, 0, 0, 4, 0, 0, 0, 0}.
  for (const char16_t* name : kItems720) builder.item(name, 0).capability(name);
  builder.item(u"GammaMode_720", 2).item(u"InkDensity_720", 4);
  const Definition definition(builder.build().release());
  session(definition, [&](CDlgCustomSettings&, Dialog_Driver& driver) {
    // Removed while the dialog is open, so that finding the file afterwards proves that OK wrote
    // it.
    std::filesystem::remove(settings_file());
    // The values of kStoredElsewhere in the same order, for the first matte paper at 360.
    SavePaperRecord(0, 360, 0, 0, 1, 8, 7, 6, 4, 3, 2, 5);
    driver.ok();
  });
  EXPECT_EQ((std::vector<int>{2, 0, 0, 0, 4, 0, 0, 0, 0}), resolution_items_of(definition, u"_720"));
  EXPECT_EQ(as_items(kStoredElsewhere), resolution_items_of(definition, u"_360")) << "paper 1 at 360 dpi";
  ASSERT_TRUE(std::filesystem::exists(settings_file())) << "rewritten";
  load_store_from_file();
  EXPECT_EQ(kStoredElsewhere, stored(0, 360, 0));
  // The 720 record keeps its defaults although the _720 items took the shown values: those belong
  // to 300 dpi, which has no records.
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0}), stored(0, 720, 0)) << "no record of 300 dpi";
}

TEST_F(Ok_Test, ItemsWithoutCapabilitiesGetTheShownDefaults) {
  Host_Definition_Builder builder = with_other_items(at_resolution(360), u"_720");
  // The 9 must vanish: without a capability the dialog shows its defaults, and OK writes those, 0
  // except for thickness 1, over the items.
  for (const char16_t* name : kItems360) builder.item(name, 9);
  const Definition definition = ok_with_record_at(builder, 720, 0, 0);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0}), resolution_items_of(definition, u"_360"));
  EXPECT_EQ(as_items(kStoredElsewhere), resolution_items_of(definition, u"_720"));
}

TEST_F(Ok_Test, NoItemsOfTheOtherResolutionAreAdded) {
  const Definition definition = ok_with_record_at(paper_definition(360), 720, 0, 0);
  EXPECT_EQ(kShownItems, resolution_items_of(definition, u"_360"));
  // The record stored for 720 finds no items to go to, and OK does not create them.
  EXPECT_EQ(std::vector<int>(9, -999), resolution_items_of(definition, u"_720"));
  // The nine _360 items and four others; a larger count would mean that OK added some.
  EXPECT_EQ(13, items_of(definition).size());
}

TEST_F(Ok_Test, APaperOutsideItsListWritesNothingToTheOtherResolution) {
  // Position 9 lies past the eight matte papers, 0 to 7, so no paper is selected. There is then no
  // record to look up for 720, and the 77s stay.
  Host_Definition_Builder builder = with_other_items(paper_definition(360, {0, 0, 9, 0}), u"_720");
  const Definition definition(builder.build().release());
  session(definition, [](CDlgCustomSettings&, Dialog_Driver& driver) { driver.ok(); });
  EXPECT_EQ(kShownItems, resolution_items_of(definition, u"_360"));
  EXPECT_EQ(std::vector<int>(9, 77), resolution_items_of(definition, u"_720"));
}

// A suction item outside the slider's range, 9, passes through Paper Config
// and OK unchanged unless its slider is moved there.
struct Suction_Case {
  const char* name;
  std::function<void(Dialog_Driver&)> touch;
  int item;
};
void PrintTo(const Suction_Case& value, std::ostream* out) { *out << value.name; }

class Suction_Ok : public Ok_Test, public testing::WithParamInterface<Suction_Case> {};

TEST_P(Suction_Ok, KeepsAnUntouchedValueAndStoresAMove) {
  Host_Definition_Builder builder = at_resolution(360);
  for (const char16_t* name : kItems360) {
    // Suction alone starts at 9; the other eight items get 1.
    builder.item(name, std::u16string(name) == u"VacuumIndex_360" ? 9 : 1).capability(name);
  }
  const Definition definition(builder.build().release());
  // Registered before the session, since the click on 1032 there opens Paper Config and this
  // callback then has to be in place. Its ok() closes the inner dialog, the one in the session the
  // outer.
  then_paper_config([](CDlgDetailSetting&, Dialog_Driver& driver) {
    GetParam().touch(driver);
    driver.ok();
  });
  EXPECT_EQ(IDOK, session(definition, [](CDlgCustomSettings&, Dialog_Driver& driver) {
              driver.click(1032);
              driver.ok();
            }));
  EXPECT_EQ(GetParam().item, item(definition, u"VacuumIndex_360"));
}
// Slider 1040 is the suction one. Moving 1034 and 1039 must not write a suction value, so 9
// survives, while a move of 1040 by keyboard or mouse stores the new position.
INSTANTIATE_TEST_SUITE_P(
    Custom_Dialog, Suction_Ok,
    testing::Values(Suction_Case{"Untouched", [](Dialog_Driver&) {}, 9},
                    Suction_Case{"OtherSlidersMoved",
                                 [](Dialog_Driver& driver) {
                                   driver.slide(1034, -9, win32_dialogs::Slide::keyboard);
                                   driver.slide(1039, 12, win32_dialogs::Slide::mouse);
                                 },
                                 9},
                    Suction_Case{"KeyboardMove",
                                 [](Dialog_Driver& driver) { driver.slide(1040, 1, win32_dialogs::Slide::keyboard); },
                                 1},
                    Suction_Case{"MouseLetGoAtTheEnd",
                                 [](Dialog_Driver& driver) { driver.slide(1040, 4, win32_dialogs::Slide::mouse); },
                                 4}),
    [](const testing::TestParamInfo<Suction_Case>& info) { return std::string(info.param.name); });

TEST_F(Ok_Test, DeviceIdAndColor8ModeAreWrittenBackAsRead) {
  Host_Definition_Builder builder = at_resolution(360);
  builder.item(u"Device_ID", 1).capability(u"Device_ID").item(u"Color8Mode", 1).capability(u"Color8Mode");
  const Definition definition(builder.build().release());
  session(definition, [&](CDlgCustomSettings&, Dialog_Driver& driver) {
    // Changes the host's items behind the open dialog. Both new values differ from the 1 that was
    // read, so the test fails if OK leaves the items alone or reads them again.
    items_of(definition).add(u"Device_ID", VX_Std_Long_Custom_Data(5));
    items_of(definition).add(u"Color8Mode", VX_Std_Long_Custom_Data(0));
    driver.ok();
  });
  EXPECT_EQ(1, item(definition, u"Device_ID"));
  EXPECT_EQ(1, item(definition, u"Color8Mode"));
}

TEST_F(Ok_Test, DeviceIdAndColor8ModeKeepTheirOwnValues) {
  // The two values are opposite in both rounds, so writing one item's value into the other would
  // show. The test above, where both are 1, could not tell.
  for (const auto& [device_id, color8_mode] : {std::pair{1, 0}, std::pair{0, 1}}) {
    Host_Definition_Builder builder = at_resolution(360);
    builder.item(u"Device_ID", device_id).capability(u"Device_ID");
    builder.item(u"Color8Mode", color8_mode).capability(u"Color8Mode");
    const Definition definition(builder.build().release());
    session(definition, [&](CDlgCustomSettings&, Dialog_Driver& driver) { driver.ok(); });
    EXPECT_EQ(device_id, item(definition, u"Device_ID"));
    EXPECT_EQ(color8_mode, item(definition, u"Color8Mode"));
  }
}

TEST_F(Ok_Test, SwitchesAndColoursAreWrittenAsShown) {
  Host_Definition_Builder builder = at_resolution(360);
  builder.flag(u"RASTER_ChangeColor", false).flag(u"RASTER_Draw2Black", true);
  builder.flag(u"RASTER_ConvertColor1", true).flag(u"RASTER_ConvertColor2", false);
  builder.item(u"RASTER_RGB_Compare1_IndexColor", 0x0000FF).item(u"RASTER_RGB_Swap1_IndexColor", 0x00FF00);
  builder.item(u"RASTER_RGB_Compare2_IndexColor", 0x0000FF);
  const Definition definition(builder.build().release());
  session(definition, [](CDlgCustomSettings& dialog, Dialog_Driver& driver) {
    // The two clicks turn ChangeColor on and Draw2Black off. With ConvertColor1 already on, this
    // is the state in which the first row's lists are enabled.
    driver.click(1001);
    driver.click(1005);
    // Entry 7 is Black, which goes into the item as 0xFFFFFF.
    driver.select(1008, 7);
    // Takes the selection away from the second compare list, which OK must write as -1 and not
    // leave at the old colour.
    dialog.m_slots[1].list.SetCurSel(-1);
    driver.ok();
  });
  EXPECT_EQ(1, item(definition, u"RASTER_ChangeColor"));
  EXPECT_EQ(0, item(definition, u"RASTER_Draw2Black"));
  EXPECT_EQ(1, item(definition, u"RASTER_ConvertColor1"));
  EXPECT_EQ(0, item(definition, u"RASTER_ConvertColor2"));
  EXPECT_EQ(-999, item(definition, u"RASTER_ConvertColor3")) << "not bound, not added";
  EXPECT_EQ(0x0000FF, item(definition, u"RASTER_RGB_Compare1_IndexColor"));
  EXPECT_EQ(-1, item(definition, u"RASTER_RGB_Compare2_IndexColor")) << "a list without selection";
  EXPECT_EQ(0xFFFFFF, item(definition, u"RASTER_RGB_Swap1_IndexColor")) << "Black, stored exchanged";
}

TEST_F(Ok_Test, AFailedDataAllocationSkipsOnlyThatItem) {
  Host_Definition_Builder builder = at_resolution(360);
  builder.flag(u"RASTER_ChangeColor", false).flag(u"RASTER_Draw2Black", false);
  const Definition definition(builder.build().release());
  // Counted after the definition is built, so its own objects are part of the base and only those
  // left over from the dialog would change the number.
  const long live = nivra_test::live_objects();
  session(definition, [](CDlgCustomSettings&, Dialog_Driver& driver) {
    driver.click(1001);
    driver.click(1005);
    // Armed just before OK, so the opening is not affected. The first allocation that OK makes is
    // the data for RASTER_ChangeColor.
    nivra_test::fail_nth_allocation(1);
    driver.ok();
  });
  // Disarmed before the checks, so that a failure still pending cannot reach later work.
  nivra_test::reset_allocation_failure();
  EXPECT_EQ(0, item(definition, u"RASTER_ChangeColor")) << "its data could not be allocated";
  EXPECT_EQ(1, item(definition, u"RASTER_Draw2Black"));
  EXPECT_EQ(live, nivra_test::live_objects()) << "every data object deleted";
}

TEST_F(Ok_Test, CancelWritesNoItemAndNoFile) {
  const Definition definition(paper_definition(360).build().release());
  session(definition, [&](CDlgCustomSettings&, Dialog_Driver& driver) {
    // Changes the gamma from 2 to 0, so a cancel that wrote items would be seen.
    driver.select(1012, 0);
    // Removed while the dialog is open, so a file found afterwards could only come from the
    // cancel.
    std::filesystem::remove(settings_file());
    driver.cancel();
  });
  EXPECT_EQ(2, item(definition, u"GammaMode_360"));
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Stream-buffer iterators keep white space and line ends, so the comparison is byte for byte. A
  // file that cannot be opened gives an empty string.
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// OK's save of the settings file on the real file system: where it goes,
// what the file keeps, and what the user is told when it fails.
class Ok_Save : public Ok_Test {
 protected:
  void SetUp() override {
    Ok_Test::SetUp();
    BuildDefaultSettingsText();
    // A copy, because the buffer is overwritten when OK builds the text it wants to save.
    old_text_ = g_settings_text;
    std::ofstream(settings_file(), std::ios::binary) << old_text_;
  }
  // Disk space and read failures are settings of the test environment, not of the fixture, so they
  // are put back here even when a test stops early.
  void TearDown() override {
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    win32_test::fail_file_reads(0);
    Ok_Test::TearDown();
  }

  // Besides collecting the texts, checks the caption, the error icon and that an owner window is
  // set on every box, so tests compare only the wording and the order.
  static std::vector<std::u16string> messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : win32_test::message_boxes()) {
      EXPECT_EQ(u"Custom Properties Error", box.caption);
      EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
      EXPECT_NE(nullptr, box.owner);
      texts.push_back(box.text);
    }
    return texts;
  }
  std::u16string not_written() const { return u"The definition file could not be written:\n" + wide(settings_file()); }

  // Chooses gamma 1.8 (the definition has 2.2), runs `before` and presses
  // OK; answers how the dialog ended. The text OK meant to write is then in
  // the settings text buffer.
  INT_PTR ok(const std::function<void()>& before = [] {}) {
    return session(definition_, [&](CDlgCustomSettings&, Dialog_Driver& driver) {
      // The choice makes the new text differ from the default. Then `before` runs, after the
      // opening has read the file and before OK saves it, which is the moment to make a save fail.
      driver.select(1012, 1);
      before();
      driver.ok();
    });
  }
  // The text OK meant to write, which a plain default file does not hold.
  std::string saved_text() const {
    const std::string text = g_settings_text;
    // If both texts were equal, a file that was never written would pass the comparisons. Call
    // this only after ok(), when the buffer holds the new text.
    EXPECT_NE(old_text_, text);
    return text;
  }
  int gamma_item() const { return item(definition_, u"GammaMode_360"); }

  // Built anew for each test, since GoogleTest creates a fixture object per test.
  Definition definition_{paper_definition(360).build().release()};
  std::string old_text_;
  TempDir elsewhere_;
};

TEST_F(Ok_Save, ASettingsFileThatIsALinkStaysOneAndItsTargetGetsTheText) {
  const std::filesystem::path target = elsewhere_.write("real.px_", old_text_);
  // The regular file written by SetUp has to go first, because create_symlink fails when the name
  // is taken.
  std::filesystem::remove(settings_file());
  std::filesystem::create_symlink(target, settings_file());
  EXPECT_EQ(IDOK, ok());
  EXPECT_TRUE(messages().empty());
  // A save that moved a new file over the name would replace the link and fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(settings_file()));
  EXPECT_EQ(saved_text(), read_file(target));
}

// Something left under the name of an older fixed temporary is not the
// file's, and neither blocks the save nor is touched by it.
struct Leftover {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const Leftover& value, std::ostream* out) { *out << value.name; }

class Ok_Leftovers : public Ok_Save, public testing::WithParamInterface<Leftover> {};

TEST_P(Ok_Leftovers, DoNotBlockTheSave) {
  // The settings file's full name with ".tmp" added, in the same folder.
  const std::filesystem::path leftover = settings_file().string() + ".tmp";
  GetParam().make(leftover);
  EXPECT_EQ(IDOK, ok());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(saved_text(), read_file(settings_file()));
  // A folder must have gained nothing inside, and a file must still hold the text that `make`
  // wrote.
  if (std::filesystem::is_directory(leftover)) {
    EXPECT_TRUE(std::filesystem::is_empty(leftover));
  } else {
    EXPECT_EQ("left over", read_file(leftover));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ok, Ok_Leftovers,
    testing::Values(Leftover{"AFile", [](const auto& path) { std::ofstream(path) << "left over"; }},
                    Leftover{"AReadOnlyFile",
                             [](const auto& path) {
                               std::ofstream(path) << "left over";
                               chmod(path.c_str(), 0444);
                             }},
                    Leftover{"AFolder", [](const auto& path) { std::filesystem::create_directory(path); }}),
    [](const testing::TestParamInfo<Leftover>& info) { return std::string(info.param.name); });

class Ok_Modes : public Ok_Save, public testing::WithParamInterface<mode_t> {};

TEST_P(Ok_Modes, SurviveTheSave) {
  ASSERT_EQ(0, chmod(settings_file().c_str(), GetParam()));
  EXPECT_EQ(IDOK, ok());
  EXPECT_EQ(saved_text(), read_file(settings_file()));
  struct stat status {};
  ASSERT_EQ(0, stat(settings_file().c_str(), &status));
  // The mask drops the file-type bits of st_mode and keeps the permissions with the set-id and
  // sticky bits.
  EXPECT_EQ(GetParam(), status.st_mode & 07777);
}

// Neither is the 0644 that a new file gets under the common umask 022, so a save that created a
// fresh file without copying the mode would show.
INSTANTIATE_TEST_SUITE_P(Ok, Ok_Modes, testing::Values(0600, 0666));

TEST_F(Ok_Save, AFileOfAnotherUserKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  // Given away before the dialog opens. A fresh file made by root would belong to root, which the
  // owner and group checks would notice.
  ASSERT_EQ(0, chown(settings_file().c_str(), unprivileged::kUser, unprivileged::kGroup));
  EXPECT_EQ(IDOK, ok());
  EXPECT_EQ(saved_text(), read_file(settings_file()));
  struct stat status {};
  ASSERT_EQ(0, stat(settings_file().c_str(), &status));
  EXPECT_EQ(unprivileged::kUser, status.st_uid);
  EXPECT_EQ(unprivileged::kGroup, status.st_gid);
}

// A save that fails while the dialog is open: one message naming the file,
// the old file as it was, the items written and the dialog ended with OK.
struct Failed_Save {
  const char* name;
  std::function<void(const std::filesystem::path& file)> make;
  std::function<void(const std::filesystem::path& file, const std::string& old_text)> check;
};

void PrintTo(const Failed_Save& value, std::ostream* out) { *out << value.name; }

class Ok_Failed_Saves : public Ok_Save, public testing::WithParamInterface<Failed_Save> {};

TEST_P(Ok_Failed_Saves, AreReportedOnceAndLoseNothing) {
  EXPECT_EQ(IDOK, ok([&] { GetParam().make(settings_file()); }));
  win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
  // Comparing the whole list demands exactly one message, and this one.
  EXPECT_EQ(std::vector<std::u16string>{not_written()}, messages());
  GetParam().check(settings_file(), old_text_);
  // 1 is the gamma chosen in ok(); a 2 would mean that the failed save had also stopped the items.
  EXPECT_EQ(1, gamma_item()) << "the items are written all the same";
  // The half-written text of a failed save must not stay behind under a temporary name next to the
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(settings_file().parent_path())) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ok, Ok_Failed_Saves,
    testing::Values(
        Failed_Save{"OnAFullDisk", [](const auto&) { win32_test::set_disk_space(0); },
                    [](const auto& file, const std::string& old) { EXPECT_EQ(old, read_file(file)); }},
        Failed_Save{"OnADiskWithRoomForPart", [](const auto&) { win32_test::set_disk_space(5000); },
                    [](const auto& file, const std::string& old) { EXPECT_EQ(old, read_file(file)); }},
        Failed_Save{"OverAFolder",
                    [](const auto& file) {
                      // The file has to go before a folder can take its name. The folder must then
                      // be neither replaced nor filled.
                      std::filesystem::remove(file);
                      std::filesystem::create_directory(file);
                    },
                    [](const auto& file, const std::string&) {
                      EXPECT_TRUE(std::filesystem::is_directory(file));
                      EXPECT_TRUE(std::filesystem::is_empty(file));
                    }}),
    [](const testing::TestParamInfo<Failed_Save>& info) { return std::string(info.param.name); });

TEST_F(Ok_Save, AWritableFileInAReadOnlyFolderIsSavedInPlace) {
  // Root is not held back by permission bits, so the staged folder is given to an unprivileged
  // user and the save runs as that user.
  unprivileged::give(plug_in_.staged().dir().path());
  // Mode 0555 allows no new or renamed entries in the folder, so the text can only go into the
  // existing file.
  ASSERT_EQ(0, chmod(settings_file().parent_path().c_str(), 0555));
  unprivileged::run([&] {
    EXPECT_EQ(IDOK, ok());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(saved_text(), read_file(settings_file()));
  });
}

// A file that could not be read at the opening may be intact: OK keeps it
// and says so, and writes the items.
TEST_F(Ok_Save, AFileUnreadableAtTheOpeningIsKeptAndReported) {
  // Differs from the defaults in one gamma, so a file overwritten with default text would be
  // recognised.
  const std::string user_text = replaced_first_gamma(old_text_);
  std::ofstream(settings_file(), std::ios::binary) << user_text;
  // One read fails, the one at the opening. The file itself stays intact, which read_file confirms
  // at the end.
  win32_test::fail_file_reads(1);
  EXPECT_EQ(IDOK, ok());
  // The order matters: the first message comes from the opening, the second from OK, which
  // declines to write over a file it could not read.
  EXPECT_EQ((std::vector<std::u16string>{
                u"The contents of the definition file are incorrect.\nDefaults will be used.",
                u"The definition file could not be read when Custom Properties opened, so it was not updated:\n" +
                    wide(settings_file())}),
            messages());
  EXPECT_EQ(user_text, read_file(settings_file()));
  EXPECT_EQ(1, gamma_item());
}

}  // namespace
