/*
 * Tests what a device takes over when the host hands it a definition. set_plotter_definition makes
 * a private copy, deletes the copy it held before and reads the custom items into the device's
 * fields: switches, colours and numbers, with different rules for items that are absent. Most
 * tests build a host definition, call `take` and look at the fields; others count live objects to
 * find leaks or check the engine folder. The tests at the end cover intakes that fail with error
 * 101 and the pointer to the active device, which must not outlast its device.
 */
#include <cctype>
#include "custom_items.h"
#include "device_fixture.h"
#include "device_globals.h"
#include "nivra/exception.h"

namespace {

using Rules = std::array<std::int32_t, 3>;

// The tests write EXPECT_TRUE(a == b) because EXPECT_EQ would look for the operator from inside
// googletest, where one in this unnamed namespace is not found.
bool operator==(const Rgb_Color& a, const Rgb_Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class Intake : public Device_Test {};

TEST_F(Intake, AConfigurationWithoutItemsTurnsEverythingOffAndKeepsTheNumbers) {
  // Values set beforehand show the difference: absent switches are reset to 0, while absent
  // numbers leave their fields alone. An absent background becomes opaque black.
  device_.m_gamma_mode_720 = 2;
  device_.m_device_id = 1;
  take(Host_Definition_Builder());
  EXPECT_EQ(0xFF000000u, device_.m_background_color);
  EXPECT_EQ(0, device_.m_change_color);
  EXPECT_EQ(0, device_.m_draw_to_black);
  EXPECT_EQ((Rules{0, 0, 0}), device_.m_convert_color);
  EXPECT_EQ(2, device_.m_gamma_mode_720);
  EXPECT_EQ(1, device_.m_device_id);
}

// The items of one definition and the switches expected from them. An item not listed is absent
// from the definition, which is not the same as a flag listed as false.
struct Substitution {
  const char* name;
  std::vector<std::pair<std::u16string, bool>> flags;
  std::vector<std::pair<std::u16string, std::int32_t>> colors;
  int change, black;
  Rules rules;
};

void PrintTo(const Substitution& s, std::ostream* out) { *out << s.name; }

class Substitutions : public Device_Test, public testing::WithParamInterface<Substitution> {};

TEST_P(Substitutions, FollowTheSwitchesAndTheColoursPresent) {
  Host_Definition_Builder builder;
  for (const auto& [name, on] : GetParam().flags) builder.flag(name, on);
  for (const auto& [name, value] : GetParam().colors) builder.item(name, value);
  take(builder);
  EXPECT_EQ(GetParam().change, device_.m_change_color);
  EXPECT_EQ(GetParam().black, device_.m_draw_to_black);
  EXPECT_EQ(GetParam().rules, device_.m_convert_color);
}

// Complete colours for the three rules, red to be replaced by green, so that in the rows using
// them the switches alone decide.
const std::vector<std::pair<std::u16string, std::int32_t>> kAllColors = {
    {u"RASTER_RGB_Compare1_IndexColor", 0xFF}, {u"RASTER_RGB_Swap1_IndexColor", 0xFF00},
    {u"RASTER_RGB_Compare2_IndexColor", 0xFF}, {u"RASTER_RGB_Swap2_IndexColor", 0xFF00},
    {u"RASTER_RGB_Compare3_IndexColor", 0xFF}, {u"RASTER_RGB_Swap3_IndexColor", 0xFF00}};
const std::vector<std::pair<std::u16string, bool>> kAllRulesOn = {
    {u"RASTER_ConvertColor1", true}, {u"RASTER_ConvertColor2", true}, {u"RASTER_ConvertColor3", true}};

// Takes `flags` by value, so the shared table it is called with stays unchanged.
std::vector<std::pair<std::u16string, bool>> with(std::vector<std::pair<std::u16string, bool>> flags,
                                                  std::vector<std::pair<std::u16string, bool>> more) {
  flags.insert(flags.end(), more.begin(), more.end());
  return flags;
}

// A rule counts when its own switch and RASTER_ChangeColor are on and both its colours are
// present. In the two rows with a missing colour, rule 1 lacks one and rule 3 lacks both, which
// leaves {0, 1, 0}. Black replaces the rules, so "AllToBlack" has them all at 0 with the change
// still 1, but it too needs RASTER_ChangeColor. With that switch on and no rule on, the change as
// a whole goes back to 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, Substitutions,
    testing::Values(
        Substitution{"AllRules", with(kAllRulesOn, {{u"RASTER_ChangeColor", true}}), kAllColors, 1, 0, {1, 1, 1}},
        Substitution{"ChangeColorOff", kAllRulesOn, kAllColors, 0, 0, {0, 0, 0}},
        Substitution{"AllToBlack", with(kAllRulesOn, {{u"RASTER_ChangeColor", true}, {u"RASTER_Draw2Black", true}}),
                     kAllColors, 1, 1, {0, 0, 0}},
        Substitution{"NoRuleOn",
                     {{u"RASTER_ChangeColor", true}, {u"RASTER_ConvertColor1", false}}, kAllColors, 0, 0, {0, 0, 0}},
        Substitution{"RuleWithoutCompareColour",
                     with(kAllRulesOn, {{u"RASTER_ChangeColor", true}}),
                     {{u"RASTER_RGB_Swap1_IndexColor", 1}, {u"RASTER_RGB_Compare2_IndexColor", 1},
                      {u"RASTER_RGB_Swap2_IndexColor", 1}},
                     1, 0, {0, 1, 0}},
        Substitution{"RuleWithoutSwapColour",
                     with(kAllRulesOn, {{u"RASTER_ChangeColor", true}}),
                     {{u"RASTER_RGB_Compare1_IndexColor", 1}, {u"RASTER_RGB_Compare2_IndexColor", 1},
                      {u"RASTER_RGB_Swap2_IndexColor", 1}},
                     1, 0, {0, 1, 0}},
        Substitution{"AllToBlackWithChangeColorOff", with(kAllRulesOn, {{u"RASTER_Draw2Black", true}}), kAllColors, 0,
                     0, {0, 0, 0}}),
    [](const testing::TestParamInfo<Substitution>& info) { return std::string(info.param.name); });

TEST_F(Intake, ChangeColourOffReadsNoRuleColours) {
  // A recognisable colour that the 0xFF below would turn into {255, 0, 0} if the item were read.
  device_.m_compare_rgb[0] = {1, 2, 3};
  take(Host_Definition_Builder().flag(u"RASTER_ConvertColor1", true).item(u"RASTER_RGB_Compare1_IndexColor", 0xFF));
  EXPECT_TRUE(device_.m_compare_rgb[0] == (Rgb_Color{1, 2, 3}));
}

TEST_F(Intake, ARuleKeepsItsColoursWhenItIsOffOrLacksOne) {
  take(Host_Definition_Builder()
           .flag(u"RASTER_ChangeColor", true)
           .flag(u"RASTER_ConvertColor1", true)
           .item(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF)
           .flag(u"RASTER_ConvertColor2", false)
           .item(u"RASTER_RGB_Compare2_IndexColor", 0xFFFFFF)
           .item(u"RASTER_RGB_Swap2_IndexColor", 0x00FF00)
           .flag(u"RASTER_ConvertColor3", true)
           .item(u"RASTER_RGB_Compare3_IndexColor", 0x123456)
           .item(u"RASTER_RGB_Swap3_IndexColor", 0xFFFFFF));
  // Rule 1 is on but has no compare colour, rule 2 is complete but off, so rule 3 alone counts.
  // The colours that are present are stored all the same.
  EXPECT_EQ((Rules{0, 0, 1}), device_.m_convert_color);
  EXPECT_TRUE(device_.m_swap_rgb[0] == (Rgb_Color{255, 0, 0}));
  EXPECT_TRUE(device_.m_compare_rgb[1] == (Rgb_Color{255, 255, 255}));
  EXPECT_TRUE(device_.m_swap_rgb[1] == (Rgb_Color{0, 255, 0}));
  // The low byte is red: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
  EXPECT_TRUE(device_.m_compare_rgb[2] == (Rgb_Color{0x56, 0x34, 0x12}));
  // White becomes black as a swap colour, while the white compare colour of rule 2 above is kept
  // as it is.
  EXPECT_TRUE(device_.m_swap_rgb[2] == (Rgb_Color{0, 0, 0})) << "black as stored prints black";
}

TEST_F(Intake, WhiteAsSwapColourPrintsBlack) {
  take(Host_Definition_Builder()
           .flag(u"RASTER_ChangeColor", true)
           .flag(u"RASTER_ConvertColor1", true)
           .item(u"RASTER_RGB_Compare1_IndexColor", 0xFF)
           .item(u"RASTER_RGB_Swap1_IndexColor", 0x000000));
  // A swap item of 0 ends as black, the same result as 0xFFFFFF in the test before.
  EXPECT_TRUE(device_.m_swap_rgb[0] == (Rgb_Color{0, 0, 0}));
}

TEST_F(Intake, BackgroundKeepsRedInItsLowByteAndIsOpaque) {
  take(Host_Definition_Builder().item(u"RASTER_RGB_Back_Color", 0x00FF0000));
  // The bytes keep their order and the top byte is set to 0xFF. Swapping red and blue would give
  // 0xFF0000FF.
  EXPECT_EQ(0xFFFF0000u, device_.m_background_color) << "blue";
}

TEST_F(Intake, ALongItemAbsentLaterKeepsItsValue) {
  take(Host_Definition_Builder().item(u"InkDensity_360", -20).item(u"PaperKindMode_pk", 9));
  EXPECT_EQ(-20, device_.m_ink_density_360);
  // This definition has neither item. Numbers persist from one intake to the next, unlike the
  // switches, which go back to 0.
  take(Host_Definition_Builder());
  EXPECT_EQ(-20, device_.m_ink_density_360);
  EXPECT_EQ(9, device_.m_paper_kind_pk);
}

TEST_F(Intake, EveryLongItemReachesItsField) {
  Host_Definition_Builder builder;
  // Consecutive values from 100 on give the fields different numbers, so two items that were mixed
  // up would show.
  std::int32_t value = 100;
  for (const char16_t* name : {kItemDeviceId, kItemPaperKindMatte, kItemPaperKindPhoto, kItemColorCorrectMode,
                               kItemCartridge, kItemColor8Mode}) {
    builder.item(name, value++);
  }
  for (int setting = 0; setting < kResolutionSettingCount; ++setting) {
    // The left call is evaluated first, so the 360 item gets the lower number of the pair: the
    // first setting has 106 and 107.
    builder.item(kItems360[setting], value++).item(kItems720[setting], value++);
  }
  take(builder);
  // Must follow the order in which the items were added: the six single ones, then the 360 and 720
  // fields of each setting in the order of kItems360. A setting added there needs its pair here,
  // since the loop below checks just the fields listed.
  const std::vector<std::int32_t> fields = {
      device_.m_device_id,           device_.m_paper_kind_mk,        device_.m_paper_kind_pk,
      device_.m_color_correct_mode,  device_.m_cartridge_opt,        device_.m_color8_mode,
      device_.m_gamma_mode_360,      device_.m_gamma_mode_720,       device_.m_both_side_process_360,
      device_.m_both_side_process_720, device_.m_cut_adjust_mode_360, device_.m_cut_adjust_mode_720,
      device_.m_feed_offset_360,     device_.m_feed_offset_720,      device_.m_ink_density_360,
      device_.m_ink_density_720,     device_.m_path_delay_time_360,  device_.m_path_delay_time_720,
      device_.m_paper_thick_360,     device_.m_paper_thick_720,      device_.m_vacuum_index_360,
      device_.m_vacuum_index_720,    device_.m_platen_gap_mode_360,  device_.m_platen_gap_mode_720};
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(std::int32_t(100 + i), fields[i]) << i;
}

TEST_F(Intake, ASecondDefinitionReplacesTheFirstAndTheHostsIsNeverChanged) {
  auto host = Host_Definition_Builder().item(u"GammaMode_360", 1).build();
  const auto host_items = host->get_plotter_configuration()->get_custom_configuration();
  device_.set_plotter_definition(host.get());
  // Counted while the first private copy exists; the second intake adds one copy and must delete
  // one, so the number stays the same.
  const long live = nivra_test::live_objects();
  device_.set_plotter_definition(host.get());
  EXPECT_NE(nullptr, device_.m_definition);
  EXPECT_EQ(live, nivra_test::live_objects()) << "the first private definition was deleted";
  EXPECT_NE(host.get(), device_.m_definition);
  // The copy goes deeper than the definition itself: the plotter configuration must be a separate
  // object too.
  EXPECT_NE(host->get_plotter_configuration().get(), device_.m_definition->get_plotter_configuration().get());
  EXPECT_EQ(host_items.get(), host->get_plotter_configuration()->get_custom_configuration().get());
}

struct FolderCase {
  std::u16string program;
  std::u16string engine_folder;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  // Whatever is not an ASCII letter or digit prints as an underscore, as "C__Apps_Host_host_exe".
  // The test for 128 comes first because isalnum is undefined for values beyond an unsigned char.
  for (char16_t c16 : c.program) *out << (c16 < 128 && std::isalnum(c16) ? char(c16) : '_');
}

class EngineFolder : public Device_Test, public testing::WithParamInterface<FolderCase> {};

TEST_P(EngineFolder, IsTheProgramsFolderWithDrv) {
  // Set before the intake; the fixture's TearDown empties it again, so the path does not reach the
  // next test.
  win32_test::set_program_path(GetParam().program);
  take(Host_Definition_Builder());
  EXPECT_EQ(GetParam().engine_folder, engine_folder());
}

// Both kinds of slash end the folder, and "drv\" is appended with a backslash in either case. The
// last program path is 261 characters long, and the folder is then expected to be empty, not cut
// short.
INSTANTIATE_TEST_SUITE_P(
    Programs, EngineFolder,
    testing::Values(FolderCase{u"C:\\Apps\\Host\\host.exe", u"C:\\Apps\\Host\\drv\\"},
                    FolderCase{u"/opt/host/nivra-plot", u"/opt/host/drv\\"},
                    FolderCase{u"/" + std::u16string(255, u'f') + u"/host", u""}));

TEST_F(Intake, AHostDefinitionWithAPartMissingIsError101AndLeaksNothing) {
  // Taken after SetUp, so the objects of the fixture's own device are part of the base.
  const long live = nivra_test::live_objects();
  auto host = Host_Definition_Builder().build();
  host->set_plotter_configuration(nullptr);
  expect_error(101, u"RASTER_Driver::set_error_handler", [&] { device_.set_plotter_definition(host.get()); });
  host.reset();
  // What the device may still hold is deleted by hand so that the count can return to its start;
  // the pointer is then cleared so that the device is not left with a deleted definition.
  delete device_.m_definition;
  device_.m_definition = nullptr;
  EXPECT_EQ(live, nivra_test::live_objects());
}

TEST_F(Intake, AFailedIntakeLeavesTheOutputObjectNoDeletedDefinition) {
  // The first intake succeeds and gives the output object a definition to refer to. When the
  // second one fails, that reference must be gone, so begin_job has to return false and not read a
  // deleted definition.
  take(Host_Definition_Builder().output(u"/nonexistent/"));
  auto host = Host_Definition_Builder().build();
  host->set_meta_capabilities(nullptr);
  expect_error(101, u"RASTER_Driver::set_error_handler", [&] { device_.set_plotter_definition(host.get()); });
  VX_Document_Info info(u"after");
  EXPECT_FALSE(device_.m_plotter_io->begin_job(&info)) << "no definition to take the output name from";
}

// Without the fixture, whose SetUp would set the error handler. Both steps must then report error
// 101, the intake under the where-text of set_error_handler.
TEST(IntakeWithoutOutput, IsError101) {
  Attached_Plug_In plug_in;
  ASSERT_TRUE(plug_in.attached());
  RASTER_Driver device;
  expect_error(101, u"RASTER_Driver::set_error_handler",
               [&] { device.set_plotter_definition(Host_Definition_Builder().build().get()); });
  expect_error(101, u"RASTER_Driver::establish_configuration", [&] { device.establish_configuration(); });
}

TEST(DeviceLifetime, ADeletedDeviceStopsBeingTheActiveOneAndLeavesAnotherAlone) {
  Attached_Plug_In plug_in;
  ASSERT_TRUE(plug_in.attached());
  {
    RASTER_Driver device;
    device.set_active_driver(&device);
  }
  // The device was destroyed at the end of the block while still active, so its destructor must
  // have cleared the pointer.
  EXPECT_EQ(nullptr, active_driver());
  RASTER_Driver active;
  {
    RASTER_Driver other;
    // Made active while `other` exists, so the end of `other` is all that happens before the
    // check: a destructor that cleared the pointer without comparing would fail it.
    active.set_active_driver(&active);
  }
  EXPECT_EQ(&active, active_driver());
  active.set_active_driver(nullptr);
}

}  // namespace
