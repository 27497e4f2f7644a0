/*
 * Builds plotter definitions through the plug-in's factory and checks what they hold, what they
 * answer and how the capability loader fills them. The host objects record the calls made on them,
 * so many checks read that record and not the objects' state. A definition first has its model,
 * family and configuration but needs the loader before its resolution and colour entries can be
 * selected. The last tests read back the driver's path at lengths around the buffer's limits and
 * list the translations of a second plug-in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "nivra/caps_loader.h"
#include "plugin_session.h"

namespace {

using Definition = VX_Smart_Pointer<VX_Plotter_Definition>;

// Keeps the order of the calls and their repetitions, so comparing the result also catches a call
// that is missing, doubled or out of place.
std::vector<std::string> operations(const VX_Recording& object) {
  std::vector<std::string> names;
  for (const auto& value : object.received()) names.push_back(value.operation);
  return names;
}

// The text the object received through an operation, or "(none)".
std::u16string text_of(const VX_Recording& object, const std::string& operation) {
  // The first match wins; a later call of the same operation goes unnoticed here.
  for (const auto& value : object.received()) {
    if (value.operation == operation) return value.text;
  }
  return u"(none)";
}

class DefinitionTest : public testing::Test {
 protected:
  void SetUp() override {
    nivra_test::reset_plotcfg_failures();
    win32_test::reset_module_log();
  }
  // The smart pointer takes the raw pointer from the factory, and the definition lives as long as
  // a counted reference to it.
  Definition create() { return Definition(session_.factory().VK_Create_Plotter_Definition(session_.handler)); }
  Definition create_loaded() {
    Definition definition = create();
    std::unique_ptr<VX_Caps_Loader> loader(session_.factory().VK_Create_Caps_Loader(session_.handler));
    // EXPECT is needed here, since ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(loader->Load(definition, VX_Caps_Loader::Load_All));
    return definition;
  }

  PluginSession session_;
};

// Checks the order as well as the values. The names and details come from the staged capability
// file, the path and locale from the plug-in module itself.
TEST_F(DefinitionTest, TheModelReceivesItsValuesInOrder) {
  Definition definition = create();
  const auto meta = definition->get_meta_capabilities();
  ASSERT_TRUE(meta);
  const std::vector<std::string> expected_meta = {"set_version",  "set_flags",  "set_driver_path",
                                                  "set_by_line", "set_family", "set_model"};
  EXPECT_EQ(expected_meta, operations(*meta));
  EXPECT_EQ(u"1.00", text_of(*meta, "set_version"));
  EXPECT_EQ(wide(session_.staged.plugin()), text_of(*meta, "set_driver_path"));
  EXPECT_EQ(u" - by KORVA", text_of(*meta, "set_by_line"));

  const auto& family = *meta->get_family();
  EXPECT_EQ((std::vector<std::string>{"set_family_id", "set_name", "set_info"}), operations(family));
  EXPECT_EQ(u"KORVA", text_of(family, "set_name"));

  const auto& model = *meta->get_model();
  const std::vector<std::string> expected_model = {
      "set_model_id", "set_model_flags", "set_port",   "set_device_name", "set_driver_name", "set_comment",
      "set_location", "set_share_name",  "set_os_version", "set_locale",  "set_units",       "set_media_flags",
      "add_feature",  "add_feature",     "add_feature", "add_feature",   "set_name",        "set_info"};
  EXPECT_EQ(expected_model, operations(model));
  EXPECT_EQ(u"2,6,1", text_of(model, "set_os_version"));
  EXPECT_EQ(u"4B00409", text_of(model, "set_locale"));
  EXPECT_EQ(u"MR-402517", text_of(model, "set_name"));
  // Collects the numbers of the calls that carry no text. Calls that take a text but may receive
  // an empty one are left out by name, or they would add pairs of their own. Of the 18 calls,
  // eight remain: the model id, its flags, the units, the media flags and four features.
  std::vector<std::pair<int, int>> numbers;
  for (const auto& value : model.received()) {
    if (value.text.empty() && value.operation != "set_port" && value.operation.find("name") == std::string::npos &&
        value.operation != "set_comment" && value.operation != "set_location") {
      numbers.emplace_back(value.first, value.second);
    }
  }
  // In the order of the calls, so the 1 belongs to set_units and the four pairs that begin with 5
  // are the features.
  const std::vector<std::pair<int, int>> expected_numbers = {{0, 0}, {0, 0}, {1, 0}, {0, 0},
                                                             {5, 3}, {5, 4}, {5, 7}, {5, 8}};
  EXPECT_EQ(expected_numbers, numbers);
}

// Both nodes are complete, so the second could be used just as well. The part of a property before
// the bar goes to the family and the part after it to the model: "Family one|Model one" gives the
// two names.
TEST_F(DefinitionTest, OnlyTheFirstPrinterNodeIsUsed) {
  session_.staged.add_capability_file("en", R"(DPIA_directory {
  First { 
    descriptor = "Family one|Model one"
    info = "Info one|Details one"
  }
  Second {
    descriptor = "Family two|Model two"
    info = "Info two|Details two"
  }
})");
  Definition definition = create();
  const auto meta = definition->get_meta_capabilities();
  EXPECT_EQ(u"Family one", text_of(*meta->get_family(), "set_name"));
  EXPECT_EQ(u"Info one", text_of(*meta->get_family(), "set_info"));
  EXPECT_EQ(u"Model one", text_of(*meta->get_model(), "set_name"));
  EXPECT_EQ(u"Details one", text_of(*meta->get_model(), "set_info"));
}

TEST_F(DefinitionTest, EveryPartIsInstalledAndTwoDefinitionsShareNothing) {
  Definition first = create();
  Definition second = create();
  for (const Definition* definition : {&first, &second}) {
    EXPECT_TRUE((*definition)->get_class_factory());
    EXPECT_TRUE((*definition)->get_plotter_capabilities()->get_res_color_mem_capabilities());
    EXPECT_TRUE((*definition)->get_plotter_configuration()->get_custom_configuration());
    const auto product = (*definition)->get_shoebox()->get_product_shoebox();
    // The next line goes through the pointer, so a missing object has to end the test here.
    ASSERT_TRUE(product);
    EXPECT_EQ(u"c:\\", product->get_path());
  }
  // Both definitions are still alive, so equal addresses could only mean a shared object.
  EXPECT_NE(first->get_class_factory().get(), second->get_class_factory().get());
  EXPECT_NE(first->get_plotter_capabilities().get(), second->get_plotter_capabilities().get());
  EXPECT_NE(first->get_plotter_configuration().get(), second->get_plotter_configuration().get());
}

TEST_F(DefinitionTest, HelpFileAndTopicAreSetOnEveryCall) {
  Definition definition = create();
  // Both strings start with other contents, which must be replaced and not kept or added to.
  VX_String help_file(u"old.chm"), topic(u"old");
  EXPECT_TRUE(definition->get_driver_hints_helpfile(help_file, topic));
  EXPECT_EQ(u"drv_korva_mr402517_en.chm", help_file);
  EXPECT_EQ(u"html/menu01", topic);
  EXPECT_TRUE(definition->Custom_Config_UI_Available());
}

// Selects each entry in turn. For color system 2 the call answers true and sets the first palette
// color to 0xFF000000; for the others it answers false and must leave the palette as it was.
TEST_F(DefinitionTest, TrueDeviceColorsOnlyForTheOneBitSystem) {
  Definition definition = create_loaded();
  const auto entries = definition->get_plotter_capabilities()->get_res_color_mem_capabilities();
  const auto selection = definition->get_plotter_configuration()->get_res_color_mem_configuration();
  ASSERT_GE(entries->get_entry_count(), 3);
  std::set<int> systems_seen;
  for (int index = 0; index < entries->get_entry_count(); ++index) {
    selection->set_selected_entry(index);
    const int system = entries->get_entry(index)->get_color_system();
    systems_seen.insert(system);
    VX_Smart_Pointer<VX_Palette> palette(new VX_Palette);
    // A recognizable color that the call would not write, so an untouched entry can be told from a
    // changed one.
    palette->set_entry(0, 0x12345678);
    EXPECT_EQ(system == 2, definition->get_true_device_colors(palette)) << "entry " << index;
    EXPECT_EQ(system == 2 ? 0xFF000000u : 0x12345678u, palette->entry(0).color) << "entry " << index;
  }
  // Guards the loop itself: without all three systems among the entries, one side of the condition
  // might never have been tested.
  EXPECT_EQ((std::set<int>{0, 1, 2}), systems_seen);
}

TEST_F(DefinitionTest, TrueDeviceColorsWithoutASelectableEntryIsFalse) {
  Definition definition = create_loaded();
  EXPECT_FALSE(definition->get_true_device_colors(VX_Smart_Pointer<VX_Palette>()));
  const auto selection = definition->get_plotter_configuration()->get_res_color_mem_configuration();
  VX_Smart_Pointer<VX_Palette> palette(new VX_Palette);
  // One index below the range and one far above it; neither may be used to look up an entry.
  for (int index : {-1, 1000}) {
    selection->set_selected_entry(index);
    EXPECT_FALSE(definition->get_true_device_colors(palette));
  }
  definition->get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr);
  // The index is valid again, so the missing capabilities are the one reason left for the answer
  // to be false.
  selection->set_selected_entry(0);
  EXPECT_FALSE(definition->get_true_device_colors(palette));
  // The same palette went through the refused calls, so a count of zero covers them together.
  EXPECT_EQ(0u, palette->entry(0).change_count);
}

TEST_F(DefinitionTest, CapsLoaderTellsTheOutputCapabilitiesOnceAfterASuccessfulLoad) {
  Definition definition = create_loaded();
  const auto io = definition->get_plotter_capabilities()->get_io_capabilities();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 4}}), io->capability_calls());
  EXPECT_GT(definition->get_plotter_capabilities()->get_media_capabilities()->get_media_sizes().size(), 0u);
}

TEST_F(DefinitionTest, CapsLoaderMakesNoCallAfterAFailedLoad) {
  Definition definition = create();
  // The file goes only after the definition exists, because building a definition reads it too and
  // would fail before the loader was reached.
  std::filesystem::remove(session_.capability_file);
  std::unique_ptr<VX_Caps_Loader> loader(session_.factory().VK_Create_Caps_Loader(session_.handler));
  EXPECT_FALSE(loader->Load(definition, VX_Caps_Loader::Load_All));
  EXPECT_TRUE(definition->get_plotter_capabilities()->get_io_capabilities()->capability_calls().empty());
}

TEST_F(DefinitionTest, CapsLoaderSkipsTheCallWithoutOutputCapabilities) {
  Definition definition = create();
  // The loader has nothing to tell its values to, which must not turn a good load into a failed
  // one.
  definition->get_plotter_capabilities()->set_io_capabilities(nullptr);
  std::unique_ptr<VX_Caps_Loader> loader(session_.factory().VK_Create_Caps_Loader(session_.handler));
  EXPECT_TRUE(loader->Load(definition, VX_Caps_Loader::Load_All));
}

// The driver's path is read with a buffer that starts at 64 characters and
// doubles while the path does not fit with its terminator.
class DriverPathLength : public testing::TestWithParam<std::size_t> {};

TEST_P(DriverPathLength, ComesBackWhole) {
  const std::size_t wanted = GetParam();
  // The temporary folder made here serves to measure its path; the session's own folder is
  // expected to have a path of the same length. The one is for the separator that follows.
  const std::size_t base = TempDir().path().string().size() + 1;
  const std::size_t name = std::string(PLUGIN_NAME ".nvd").size() + 1;
  if (base + name + 1 > wanted) GTEST_SKIP() << "the temporary folder's path is too long";
  // Pads the folder name until the whole path has the wanted length. With a temporary path of 12
  // characters and a plug-in file name of 29, base is 13 and name is 30, so a path of 62 needs 19
  // letters.
  PluginSession session(std::string(wanted - base - name, 'p'));
  // Confirms the sum above, since a path of another length would miss the buffer's limit and prove
  // nothing.
  ASSERT_EQ(wanted, session.staged.plugin().string().size());
  ASSERT_TRUE(session.bound());
  Definition definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  EXPECT_EQ(wide(session.staged.plugin()), text_of(*definition->get_meta_capabilities(), "set_driver_path"));
}

// Chosen around the limits. A path of 63 characters just fits the first buffer with its
// terminator, 64 needs the second, 127 just fits that one, and 128 needs a third.
INSTANTIATE_TEST_SUITE_P(Lengths, DriverPathLength, testing::Values(62u, 63u, 64u, 127u, 128u));

TEST(DriverLocale, EveryTranslationEntryIsListed) {
  PluginSession session("plotters", TWO_TRANSLATIONS_PLUGIN);
  ASSERT_TRUE(session.bound());
  Definition definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  // Each entry is written as one hexadecimal number without leading zeros, the code page in the
  // upper half and the language in the lower: 04B0 and 0409 give 4B00409.
  EXPECT_EQ(u"4B00409,4E40409", text_of(*definition->get_meta_capabilities()->get_model(), "set_locale"));
}

}  // namespace
