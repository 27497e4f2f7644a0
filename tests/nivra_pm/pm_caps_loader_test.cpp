/*
 * Checks the loader that fills a plotter definition from the model's capability file. The fixture
 * copies the staged file into a language folder below a temporary directory and gives the
 * definition a driver path that leads there. A test may then edit the copy or the definition
 * before it calls load(). After a successful load the definition is compared with the same copy
 * read through PM_Object. After a refused one it must hold nothing new, and the count of live host
 * objects must be unchanged. Language and allocation failures outlast a single fixture, so
 * TearDown resets them.
 */
#include "nivra/pm_caps_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "nivra/language.h"
#include "nivra/plotter_definition.h"
#include "nivra/property_file.h"
#include "nivra/test_hooks.h"
#include "pm_test_support.h"
#include "temp_dir.h"
#include "wide.h"

namespace {

// The capability file carries the plug-in's own name, so it is built from PLUGIN_NAME and not
// spelled out.
const std::string drc_name = std::string(PLUGIN_NAME) + ".DRC";

// Public, so that the cases of a table can arrange the fixture.
class Caps_Loader : public ::testing::Test {
 public:
  // Two tests call this again, after TearDown, to start a round afresh, so it must rebuild
  // whatever a round may have changed.
  void SetUp() override {
    // The directory lasts through repeated rounds, so this copy also has to replace a file that an
    // earlier round edited.
    drc = dir.copy(staged_capability_file(), std::filesystem::path("plotters") / "en" / drc_name);
    definition.reset(new VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>()));
    // Capabilities and configuration start as empty shells for the loader to fill. Meta
    // capabilities, plotter capabilities and configuration are all needed: tests below take them
    // away one at a time and expect a refusal.
    definition->set_meta_capabilities(new VX_Meta_Capabilities);
    definition->get_meta_capabilities()->set_driver_path(driver_path().c_str());
    definition->set_plotter_capabilities(new VX_Std_Plotter_Capabilities);
    definition->set_plotter_configuration(new VX_Std_Plotter_Configuration);
  }

  // Puts back the language that SetUp's folder stands for. An armed allocation failure may not
  // have struck yet, for instance when the load needed fewer allocations, and would otherwise hit
  // the next test.
  void TearDown() override {
    SetLanguage(u"en");
    nivra_test::reset_allocation_failure();
  }

  // The plug-in's path as the host gives it: a drive letter and "\".
  std::u16string driver_path() const {
    std::u16string path = u"C:" + wide(dir.path() / "plotters" / (std::string(PLUGIN_NAME) + ".nvd"));
    for (char16_t& c : path) {
      if (c == u'/') c = u'\\';
    }
    return path;
  }

  // Uses a new loader for the call and copies its refusal out, since the loader is gone when this
  // returns.
  bool load(VX_Caps_Loader::Load_Policy policy = VX_Caps_Loader::Load_All) {
    PM_DRC_Caps_Loader loader;
    const bool loaded = loader.Load(definition, policy);
    refusal = narrow(loader.refusal());
    return loaded;
  }

  // The line of the file on which `text` first stands.
  int line_of(const std::string& text) const {
    std::ifstream in(drc, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = content.find(text);
    // Counts the line ends before the text and adds one, so text on the first line gives 1. The
    // result 0 means that the text was not found.
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(content.begin(), content.begin() + at, '\n'));
  }

  // Replaces the first `from` in the copied capability file.
  void edit(const std::string& from, const std::string& to) {
    std::ifstream in(drc, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(from);
    // A pattern that no longer stands in the file fails here, instead of leaving the file
    // unchanged and the case without its point.
    ASSERT_NE(at, std::string::npos) << from;
    // Changes the first occurrence alone, so a pattern must be long enough for its first match to
    // be the intended one.
    text.replace(at, from.size(), to);
    dir.write(std::filesystem::relative(drc, dir.path()), text);
  }

  // Reads the copy anew, so that the expected values come from the file and not from the loader
  // under test. The reference points into the fixture's `file`, which the next call loads again,
  // so it should not be kept across calls.
  const PM_Entry& printer_node() {
    const std::unique_ptr<VX_Exception> error = load_error(file, wide(drc));
    EXPECT_EQ(error, nullptr);
    static const PM_Entry none;
    const PM_Entry* printer = file.find(u"\\DPIA_directory\\KORVA MR-402517");
    EXPECT_NE(printer, nullptr);
    return printer ? *printer : none;
  }

  VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities() const {
    return definition->get_plotter_capabilities();
  }
  VX_Smart_Pointer<VX_Plotter_Configuration> configuration() const {
    return definition->get_plotter_configuration();
  }

  TempDir dir;
  std::filesystem::path drc;
  VX_Smart_Pointer<VX_Plotter_Definition> definition;
  PM_Object file{nullptr};
  std::string refusal;  // of the last load()
};

TEST_F(Caps_Loader, FillsTheMediaCapabilitiesFromTheFile) {
  ASSERT_TRUE(load());
  const VX_Smart_Pointer<VX_Media_Capabilities> media = capabilities()->get_media_capabilities();
  ASSERT_TRUE(media);
  const PM_Entry& printer = printer_node();

  const std::vector<PM_Entry>& sizes = printer.child(u"media_sizes")->children;
  // Must hold before the loop, which uses one index for both lists. It also means that the loader
  // keeps the file's order.
  ASSERT_EQ(media->get_media_sizes().size(), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(narrow(sizes[i].name));
    const VX_Smart_Pointer<VX_Media_Size> size = media->get_media_sizes().get(i);
    EXPECT_EQ(size->get_name(), sizes[i].name.c_str());
    EXPECT_EQ(size->get_description_name(), u"Millimeters");
    const std::vector<double>& extent = sizes[i].child(u"size")->numbers;
    // The file gives doubles and the definition holds floats. A value such as 209.9733 differs
    // between the two, so the expected side is rounded the same way before the exact comparison.
    EXPECT_EQ(size->get_width(), static_cast<float>(extent[0]));
    EXPECT_EQ(size->get_height(), static_cast<float>(extent[1]));
    const std::vector<double>& area = sizes[i].child(u"printable_area")->numbers;
    const VX_Media_Area& printable = size->get_printable_area();
    EXPECT_EQ(printable.x_from, static_cast<float>(area[0]));
    EXPECT_EQ(printable.x_to, static_cast<float>(area[1]));
    EXPECT_EQ(printable.y_from, static_cast<float>(area[2]));
    EXPECT_EQ(printable.y_to, static_cast<float>(area[3]));
  }

  ASSERT_EQ(media->get_media_descriptions().size(), 1u);
  EXPECT_EQ(media->get_media_descriptions().get(0)->get_name(), u"Millimeters");
  EXPECT_EQ(media->get_media_descriptions().get(0)->get_units(), VX_Units_Millimeters);
  EXPECT_EQ(media->get_paper_sources(), (std::vector<VX_String>{u"P0", u"P1", u"P2", u"P3"}));
}

TEST_F(Caps_Loader, FillsResolutionColourMemoryAndCustomCapabilities) {
  ASSERT_TRUE(load());
  const PM_Entry& printer = printer_node();

  const VX_Smart_Pointer<VX_Res_Color_Mem_Capabilities> rcm =
      capabilities()->get_res_color_mem_capabilities();
  ASSERT_TRUE(rcm);
  const std::vector<PM_Entry>& entries = printer.child(u"res_color_mem")->children;
  ASSERT_EQ(rcm->get_entry_count(), static_cast<int>(entries.size()));
  for (int i = 0; i < rcm->get_entry_count(); ++i) {
    const PM_Entry& expected = entries[static_cast<std::size_t>(i)];
    SCOPED_TRACE(narrow(expected.name));
    const VX_Smart_Pointer<VX_Res_Color_Mem_Entry> entry = rcm->get_entry(i);
    EXPECT_EQ(entry->get_name(), expected.name.c_str());
    EXPECT_EQ(entry->get_color_system(), expected.child(u"color_system")->numbers.front());
    EXPECT_EQ(entry->get_depth(), expected.child(u"depth")->numbers.front());
    ASSERT_EQ(entry->get_resolution_count(), 2);
    EXPECT_EQ(entry->get_resolution(0)->dpi_x, 360.0f);
    EXPECT_EQ(entry->get_resolution(0)->dpi_y, 360.0f);
    EXPECT_EQ(entry->get_resolution(1)->dpi_x, 720.0f);
    EXPECT_EQ(entry->get_resolution(1)->dpi_y, 720.0f);
  }

  const VX_Smart_Pointer<VX_Custom_Capabilities> custom = capabilities()->get_custom_capabilities();
  ASSERT_TRUE(custom);
  const std::vector<PM_Entry>& longs = printer.child(u"custom_capabilities")->child(u"Long")->children;
  ASSERT_EQ(custom->size(), static_cast<int>(longs.size()));
  for (const PM_Entry& expected : longs) {
    SCOPED_TRACE(narrow(expected.name));
    const VX_Custom_Item* item = custom->get(expected.name.c_str());
    ASSERT_NE(item, nullptr);
    // A null result means that the item was created with data of another kind, even if its name is
    // right.
    const auto* data = dynamic_cast<const VX_Std_Long_Custom_Data*>(item->get_data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_value(), expected.numbers.front());
  }
}

TEST_F(Caps_Loader, FillsTheConfigurationWithTheDefaults) {
  ASSERT_TRUE(load());
  const VX_Smart_Pointer<VX_Media_Configuration> media = configuration()->get_media_configuration();
  ASSERT_TRUE(media);
  EXPECT_EQ(media->get_media_size_name(), u"A4_Roll_Paper_Portrait");
  // The configuration in the file names just the size, so its printable area must be the one of
  // that size in the capabilities. It is copied by value because the smart pointers in this chain
  // are temporaries.
  const VX_Media_Area expected = capabilities()
                                     ->get_media_capabilities()
                                     ->get_media_size(u"A4_Roll_Paper_Portrait")
                                     ->get_printable_area();
  EXPECT_EQ(media->get_printable_area().x_from, expected.x_from);
  EXPECT_EQ(media->get_printable_area().x_to, expected.x_to);
  EXPECT_EQ(media->get_printable_area().y_from, expected.y_from);
  EXPECT_EQ(media->get_printable_area().y_to, expected.y_to);
  EXPECT_EQ(media->get_paper_source(), u"P0");
  EXPECT_EQ(media->get_copies(), 1);

  const VX_Smart_Pointer<VX_Res_Color_Mem_Configuration> rcm =
      configuration()->get_res_color_mem_configuration();
  ASSERT_TRUE(rcm);
  // The file selects entry and resolution by index, and the current settings must hold what these
  // lead to: depth 256 at 360 by 360 dpi.
  EXPECT_EQ(rcm->get_selected_entry(), 0);
  EXPECT_EQ(rcm->get_selected_resolution(), 0);
  EXPECT_EQ(rcm->get_current_settings().color_depth, 256);
  EXPECT_EQ(rcm->get_current_settings().resolution.dpi_x, 360.0f);
  EXPECT_EQ(rcm->get_current_settings().resolution.dpi_y, 360.0f);

  const VX_Smart_Pointer<VX_Custom_Configurations> custom = configuration()->get_custom_configuration();
  ASSERT_TRUE(custom);
  const PM_Entry& items = *printer_node().child(u"custom_configuration");
  // Counts the items of both kinds, so that the last check can tell that the configuration holds
  // no item beyond those in the file.
  int count = 0;
  for (const PM_Entry& kind : items.children) {
    for (const PM_Entry& expected : kind.children) {
      SCOPED_TRACE(narrow(expected.name));
      ++count;
      const VX_Custom_Item* item = custom->get(expected.name.c_str());
      ASSERT_NE(item, nullptr);
      // The file writes Booleans as numbers too. It is the section an item stands in that decides
      // which data class it must get.
      if (kind.name == u"Boolean") {
        const auto* data = dynamic_cast<const VX_Std_Boolean_Custom_Data*>(item->get_data());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->get_value(), expected.numbers.front() != 0);
      } else {
        const auto* data = dynamic_cast<const VX_Std_Long_Custom_Data*>(item->get_data());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->get_value(), expected.numbers.front());
      }
    }
  }
  EXPECT_EQ(custom->size(), count);
}

TEST_F(Caps_Loader, CapabilitiesOnlyPolicyLeavesTheConfiguration) {
  ASSERT_TRUE(load(VX_Caps_Loader::Load_Capabilities_Only));
  EXPECT_TRUE(capabilities()->get_media_capabilities());
  EXPECT_TRUE(capabilities()->get_custom_capabilities());
  EXPECT_FALSE(configuration()->get_media_configuration());
  EXPECT_FALSE(configuration()->get_res_color_mem_configuration());
  EXPECT_FALSE(configuration()->get_custom_configuration());
}

TEST_F(Caps_Loader, LooksInTheHostsLanguageFolder) {
  SetLanguage(u"de");
  // The file still lies in the "en" folder, so the refusal shows that the loader does not fall
  // back to another language.
  EXPECT_FALSE(load());
  dir.copy(drc, std::filesystem::path("plotters") / "de" / drc_name);
  EXPECT_TRUE(load());
}

TEST_F(Caps_Loader, RefusesAndLeavesTheDefinitionAsItWas) {
  // One thing is broken per case, in the copied file or in the definition, so that a refusal can
  // be put down to it.
  const struct {
    const char* why;
    std::function<void(Caps_Loader&)> arrange;
  } cases[] = {
      {"file only beside the plug-in",
       [](Caps_Loader& t) { std::filesystem::rename(t.drc, t.dir.path() / "plotters" / drc_name); }},
      {"syntax error", [](Caps_Loader& t) { t.edit("copies = 1", "copies = 1 1"); }},
      {"first entry is a property",
       [](Caps_Loader& t) { t.edit("DPIA_directory {\n", "DPIA_directory {\n  note = \"x\"\n"); }},
      {"size without printable area", [](Caps_Loader& t) { t.edit("printable_area", "area"); }},
      {"area of three numbers",
       [](Caps_Loader& t) { t.edit("[2.9633, 207.01, 2.9633, 294.005]", "[1, 2, 3]"); }},
      {"unknown description",
       [](Caps_Loader& t) { t.edit("description = \"Millimeters\"", "description = \"x\""); }},
      {"unknown unit", [](Caps_Loader& t) { t.edit("units = \"mm\"", "units = \"cm\""); }},
      {"colour system 3", [](Caps_Loader& t) { t.edit("color_system = 2", "color_system = 3"); }},
      {"odd resolution list", [](Caps_Loader& t) { t.edit("[360, 360, 720, 720]", "[360, 360, 720]"); }},
      {"configured size not offered",
       [](Caps_Loader& t) { t.edit("media_size = \"A4_Roll_Paper_Portrait\"", "media_size = \"A5\""); }},
      {"configured source not offered",
       [](Caps_Loader& t) { t.edit("paper_source = \"P0\"", "paper_source = \"P9\""); }},
      {"no copies", [](Caps_Loader& t) { t.edit("copies = 1", "copies = 0"); }},
      {"resolution index out of range", [](Caps_Loader& t) { t.edit("resolution = 0", "resolution = 2"); }},
      {"Boolean of 2", [](Caps_Loader& t) { t.edit("RASTER_ChangeColor = 0", "RASTER_ChangeColor = 2"); }},
      {"fractional Long", [](Caps_Loader& t) { t.edit("PaperThick_360 = 1\n", "PaperThick_360 = 1.5\n"); }},
      {"name of both kinds", [](Caps_Loader& t) { t.edit("RASTER_ChangeColor = 0", "Device_ID = 0"); }},
      {"unknown kind", [](Caps_Loader& t) { t.edit("Boolean {", "Short {"); }},
      {"no custom configuration", [](Caps_Loader& t) { t.edit("custom_configuration {", "other {"); }},
      {"empty driver path",
       [](Caps_Loader& t) { t.definition->get_meta_capabilities()->set_driver_path(u""); }},
      {"no meta capabilities", [](Caps_Loader& t) { t.definition->set_meta_capabilities(nullptr); }},
      {"no configuration", [](Caps_Loader& t) { t.definition->set_plotter_configuration(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The test framework has already called SetUp once, so the pair runs in this order: drop the
    // old state, then build a fresh definition and file for the case.
    TearDown();
    SetUp();
    c.arrange(*this);
    // Counted after the arrangement, which may itself release objects, as the cases that set a
    // part to null do.
    const long live = nivra_test::live_objects();
    EXPECT_FALSE(load());
    EXPECT_FALSE(capabilities()->get_media_capabilities());
    EXPECT_FALSE(capabilities()->get_custom_capabilities());
    // One case takes the configuration away altogether, and then there is nothing to ask.
    if (configuration()) EXPECT_FALSE(configuration()->get_media_configuration());
    // Parts that the loader had built before it met the error must have been released.
    EXPECT_EQ(nivra_test::live_objects(), live);
  }
}

// A line of the model's file and what replaces it.
struct Refused_Line {
  const char* name;
  // The first place where this stands gives both the line that is changed and the number expected
  // in the refusal.
  const char* from;
  const char* to;
  const char* why;  // as the refusal tells it
};

// The test framework finds this overload by the argument's type and prints the case's name instead
// of its raw bytes.
void PrintTo(const Refused_Line& value, std::ostream* out) { *out << value.name; }

class Refused_Lines : public Caps_Loader, public ::testing::WithParamInterface<Refused_Line> {};

TEST_P(Refused_Lines, AreNamedWithTheirLine) {
  const Refused_Line& c = GetParam();
  // Must come before the edit, after which the text is gone. No replacement contains a line end,
  // so the number stays right for the edited file.
  const int line = line_of(c.from);
  edit(c.from, c.to);
  EXPECT_FALSE(load());
  EXPECT_FALSE(capabilities()->get_media_capabilities());
  const std::string told = ", line " + std::to_string(line) + ": " + c.why;
  // Guards the subtraction below, which is unsigned and would wrap round for a refusal shorter
  // than the expected ending.
  ASSERT_GE(refusal.size(), told.size()) << refusal;
  // Compares the ending alone, since the text before it may hold the temporary directory's path,
  // which differs between runs.
  EXPECT_EQ(told, refusal.substr(refusal.size() - told.size())) << refusal;
  EXPECT_NE(std::string::npos, refusal.find(drc_name)) << refusal;
}

// The largest page of 49 in is 1244.6 mm, so a length of 1245 is just too much. An area from -1000
// to 1000 has both edges within that limit but is 2000 mm wide, and one from 1000000000 to
// 1000000001 is 1 mm wide but far off the page. Width and position must therefore both be checked.
INSTANTIATE_TEST_SUITE_P(
    Values, Refused_Lines,
    ::testing::Values(
        Refused_Line{"DepthOf7", "depth = 256", "depth = 7", "depth 7 is not 2, 4 or 256 (negative for grey)"},
        Refused_Line{"DepthOf0", "depth = 256", "depth = 0", "depth 0 is not 2, 4 or 256 (negative for grey)"},
        Refused_Line{"VerticalResolutionOf0", "[360, 360, 720, 720]", "[360, 0, 720, 720]",
                     "a resolution of 0 dpi or below, or above 720 dpi"},
        Refused_Line{"NegativeVerticalResolution", "[360, 360, 720, 720]", "[360, 360, 720, -720]",
                     "a resolution of 0 dpi or below, or above 720 dpi"},
        Refused_Line{"ResolutionBeyondTheFinest", "[360, 360, 720, 720]", "[360, 360, 72000, 72000]",
                     "a resolution of 0 dpi or below, or above 720 dpi"},
        Refused_Line{"SizeOfMinus1And0", "size = [209.9733, 296.9683]", "size = [-1, 0]", "a size of 0 or below"},
        Refused_Line{"InvertedPrintableArea", "[2.9633, 207.01, 2.9633, 294.005]", "[2.9633, 207.01, 294.005, 2.9633]",
                     "an inverted printable area"},
        Refused_Line{"PrintableWidthOf100000mm", "[2.9633, 207.01, 2.9633, 294.005]",
                     "[2.9633, 100000, 2.9633, 294.005]", "a printable area beyond the largest page (49 in)"},
        Refused_Line{"PrintableAreaWiderThanTheLargestPage", "[2.9633, 207.01, 2.9633, 294.005]",
                     "[-1000, 1000, 2.9633, 294.005]", "a printable area beyond the largest page (49 in)"},
        Refused_Line{"PrintableAreaFarFromThePaper", "[2.9633, 207.01, 2.9633, 294.005]",
                     "[1000000000, 1000000001, 2.9633, 294.005]", "a printable area beyond the largest page (49 in)"},
        Refused_Line{"SizeBeyondTheLargestPage", "size = [209.9733, 296.9683]", "size = [209.9733, 1245]",
                     "a size beyond the largest page (49 in)"}),
    [](const ::testing::TestParamInfo<Refused_Line>& info) { return std::string(info.param.name); });

// A host configuration may hold a value beyond its capability's largest; the
// device and the dialogs define what it does, so it stays reachable.
TEST_F(Caps_Loader, KeepsConfiguredItemsBeyondTheirCapability) {
  edit("VacuumIndex_360 = 0", "VacuumIndex_360 = 9");
  edit("CartrigeOpt = 0", "CartrigeOpt = 3");
  ASSERT_TRUE(load()) << refusal;
  const auto* item = configuration()->get_custom_configuration()->get(u"VacuumIndex_360");
  ASSERT_NE(item, nullptr);
  // The cast to a reference throws if the data is of another kind, which fails the test without a
  // separate null check.
  EXPECT_EQ(9, dynamic_cast<const VX_Std_Long_Custom_Data&>(*item->get_data()).get_value());
  EXPECT_TRUE(refusal.empty());
}

TEST_F(Caps_Loader, RefusesADefinitionWithoutCapabilities) {
  definition->set_plotter_capabilities(nullptr);
  EXPECT_FALSE(load());
  // Leaves a null definition, which load() must refuse as well rather than dereference.
  definition.reset();
  EXPECT_FALSE(load());
}

// Every allocation of host objects that fails while the file is read makes
// the load fail cleanly; one that fails in the definition's setters is
// theirs to report.
TEST_F(Caps_Loader, FailedAllocationsLeaveNothingBehind) {
  bool loaded = false;
  // Lets the first allocation fail, then the second, and so on. The loop ends with the first n
  // that is beyond what a whole load allocates, because then nothing fails and the load succeeds.
  for (int n = 1; !loaded; ++n) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    // Counting and arming come after SetUp, whose own allocations must neither fail nor be taken
    // for leftovers.
    const long live = nivra_test::live_objects();
    nivra_test::fail_nth_allocation(n);
    try {
      loaded = load();
    } catch (const std::bad_alloc&) {
      // The exception came out of a setter of the definition, so the checks for a clean refusal do
      // not apply; go on with the next n.
      continue;
    }
    if (!loaded) {
      EXPECT_FALSE(capabilities()->get_media_capabilities());
      EXPECT_EQ(nivra_test::live_objects(), live);
    }
    // Ends the test if the load keeps being refused for a reason other than the armed failure.
    ASSERT_LT(n, 10000);
  }
}

}  // namespace
