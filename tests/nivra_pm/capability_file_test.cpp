// The model's capability file as it is staged: what the driver, the device
// and the dialogs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nivra/property_file.h"
#include "pm_test_support.h"
#include "wide.h"

namespace {

using Kind = PM_Entry::Kind;

// Path of the printer's node from the root of the file; section names are appended to it after a
// backslash.
const char16_t* const printer_key = u"\\DPIA_directory\\KORVA MR-402517";

// Parses the file once for the whole suite. The tests share the object, so they must only read
// from it.
class Capability_File : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file = new PM_Object(nullptr);
    // A null error means that the file was loaded; otherwise the second text of the exception
    // tells why it was not.
    const std::unique_ptr<VX_Exception> error = load_error(*file, wide(staged_capability_file()));
    ASSERT_EQ(error, nullptr) << narrow(error->second_text());
  }
  static void TearDownTestSuite() { delete file; }

  // A missing section is recorded as a failure and an empty entry is returned in its place, so
  // callers can walk its children without a null check.
  static const PM_Entry& section(const char16_t* name) {
    const PM_Entry* entry = file->find((std::u16string(printer_key) + u"\\" + name).c_str());
    if (!entry) ADD_FAILURE() << "no section " << narrow(name);
    // Static because it is returned by reference and has to outlive the call.
    static const PM_Entry none;
    return entry ? *entry : none;
  }

  // Asks for the size first and then fetches the text. The size is taken as bytes, so half of it
  // is the number of char16_t units; the extra zeroed unit ends the string. A size of 12 gives a
  // buffer of 7 units.
  static std::u16string text_property(const std::u16string& key) {
    const int size = file->getPropertySize(key.c_str(), -1);
    std::vector<char16_t> buffer(static_cast<std::size_t>(size) / 2 + 1, 0);
    EXPECT_TRUE(file->GetProperty(key.c_str(), buffer.data(), size, -1));
    return buffer.data();
  }

  static PM_Object* file;
};
PM_Object* Capability_File::file = nullptr;

TEST_F(Capability_File, FirstPrinterNodeDescribesFamilyAndModel) {
  std::unique_ptr<PM_Iterator> printers(file->newIterator(u"\\DPIA_directory", 1));
  ASSERT_NE(printers, nullptr);
  int type = 0;
  const char16_t* name = printers->nextNode(type);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"KORVA MR-402517");
  EXPECT_EQ(type, PM_Node_Type_Node);

  const std::u16string node = std::u16string(u"\\DPIA_directory\\") + name;
  VX_String family, model;
  // The descriptor holds family and model in one compound string, which has to split into exactly
  // these two parts.
  ASSERT_TRUE(extract_compound_str_ex(text_property(node + u"\\descriptor").c_str(), family, model));
  EXPECT_EQ(family, u"KORVA");
  EXPECT_EQ(model, u"MR-402517");
  ASSERT_TRUE(extract_compound_str_ex(text_property(node + u"\\info").c_str(), family, model));
  // The wording of the info text is left open; it must merely split into two parts that are not
  // empty.
  EXPECT_FALSE(family.empty());
  EXPECT_FALSE(model.empty());
}

// The candidate names of the printer's paper tables for both device sets
// (the second set holds every size of the first), less "UserDefined".
std::vector<std::u16string> paper_table_names() {
  // The last letter gives the orientation. A0 and ARCH E have no landscape row on the roll.
  const char* const roll[] = {"A4 P",     "A4 L",     "A3 P",     "A3 L",     "A2 P",     "A2 L",
                              "A1 P",     "A1 L",     "A0 P",     "ANSI B P", "ANSI B L", "ANSI C P",
                              "ANSI C L", "ANSI D P", "ANSI D L", "ANSI E P", "ANSI E L", "ARCH A P",
                              "ARCH A L", "ARCH B P", "ARCH B L", "ARCH C P", "ARCH C L", "ARCH D P",
                              "ARCH D L", "ARCH E P"};
  const char* const sheets[] = {"A4",     "A3",     "A2",     "A1",     "A0",     "ANSI B", "ANSI C",
                                "ANSI D", "ANSI E", "ARCH A", "ARCH B", "ARCH C", "ARCH D", "ARCH E"};
  const char* const borderless[] = {"A2 L",     "A1 P",     "ANSI B L", "ANSI C P", "ANSI E L",
                                    "ARCH C L", "ARCH D P", "ARCH D L", "ARCH E P"};
  // Takes the row by value because it cuts off the last two characters: "A4 P" becomes "A4" and
  // then "A4 Roll Paper Portrait".
  const auto oriented = [](std::string row, const std::string& kind) {
    const bool portrait = row.back() == 'P';
    row.resize(row.size() - 2);
    return row + " " + kind + (portrait ? " Portrait" : " Landscape");
  };
  // The order of the four groups matters, since the result is compared as a sequence. They add 26,
  // 14, 9 and 14 names, 63 in all.
  std::vector<std::string> names;
  for (const char* row : roll) names.push_back(oriented(row, "Roll Paper"));
  for (const char* size : sheets) names.push_back(std::string(size) + " Save Roll Paper");
  for (const char* row : borderless) names.push_back(oriented(row, "Roll Borderless"));
  for (const char* size : sheets) names.push_back(std::string(size) + " Manual Feed");
  std::vector<std::u16string> candidates;
  // Works on a copy of the name and turns spaces into underscores, as the file writes them: "A4
  // Roll Paper Portrait" becomes "A4_Roll_Paper_Portrait".
  for (std::string name : names) {
    for (char& c : name) {
      if (c == ' ') c = '_';
    }
    candidates.push_back(wide(name));
  }
  return candidates;
}

// Names and order must both agree, so a size that is missing, added or moved fails here.
TEST_F(Capability_File, MediaSizesAreThePaperTablesCandidates) {
  std::vector<std::u16string> names;
  for (const PM_Entry& size : section(u"media_sizes").children) names.push_back(size.name);
  EXPECT_EQ(names, paper_table_names());
}

TEST_F(Capability_File, EveryMediaSizeIsInMillimetresWithACentredArea) {
  for (const PM_Entry& size : section(u"media_sizes").children) {
    SCOPED_TRACE(narrow(size.name));
    const PM_Entry* description = size.child(u"description");
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->kind, Kind::Text);
    // A size names its description, and the unit stands there, so the name has to lead to an
    // existing entry.
    const PM_Entry* described = section(u"media_descriptions").child(description->texts.front());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->child(u"units")->texts.front(), u"mm");

    const PM_Entry* extent = size.child(u"size");
    const PM_Entry* area = size.child(u"printable_area");
    ASSERT_TRUE(extent && area);
    ASSERT_EQ(extent->numbers.size(), 2u);
    ASSERT_EQ(area->numbers.size(), 4u);
    // The four numbers are the left and right edges, then the two edges along the length. In a
    // centred area both margins are equal, so the two edges add up to the paper's extent: 2.9633 +
    // 207.01 = 209.9733 for the width of A4 portrait. This also holds for a borderless area, whose
    // first edge is negative.
    const std::vector<double>& a = area->numbers;
    EXPECT_NEAR(a[0] + a[1], extent->numbers[0], 2e-4);
    EXPECT_NEAR(a[2] + a[3], extent->numbers[1], 2e-4);
  }
}

// One inch is 25.4 mm and 360 dots, so the 209.9733 mm of A4 come to 2976 dots.
double dots(double millimetres) { return millimetres * 360 / 25.4; }

TEST_F(Capability_File, MediaSizesAgreeWithThePaperTablesDots) {
  // Paper and printable sizes in dots at 360 dpi, as the paper tables hold them.
  const struct {
    const char16_t* name;
    double width, length, printable_width, printable_length;
  } rows[] = {
      {u"A4_Roll_Paper_Portrait", 2976, 4209, 2892, 4125},
      {u"A4_Roll_Paper_Landscape", 4209, 2976, 4125, 2892},
      {u"A0_Roll_Paper_Portrait", 11920, 16852, 11836, 16768},
      {u"A4_Save_Roll_Paper", 2976, 4209, 2892, 4209},
      {u"ANSI_B_Save_Roll_Paper", 3960, 6120, 3876, 6120},
      {u"A2_Roll_Borderless_Landscape", 8419, 5981, 8503, 5981},
      {u"ARCH_D_Roll_Borderless_Portrait", 8640, 12988, 8724, 12988},
      {u"A4_Manual_Feed", 2976, 4209, 2892, 3969},
      {u"ARCH_E_Manual_Feed", 12960, 17280, 12876, 17040},
  };
  // In the borderless rows the printable width exceeds the paper's: 8503 against 8419 dots, which
  // is 42 dots over on either side when centred.
  for (const auto& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    const PM_Entry* size = section(u"media_sizes").child(row.name);
    ASSERT_NE(size, nullptr);
    const std::vector<double>& extent = size->child(u"size")->numbers;
    const std::vector<double>& area = size->child(u"printable_area")->numbers;
    // The file's millimetres are rounded. An error of 0.00005 mm is less than 0.001 dot, so this
    // tolerance accepts the rounding but not a size that is off by a dot.
    EXPECT_NEAR(dots(extent[0]), row.width, 0.01);
    EXPECT_NEAR(dots(extent[1]), row.length, 0.01);
    EXPECT_NEAR(dots(area[1]) - dots(area[0]), row.printable_width, 0.01);
    EXPECT_NEAR(dots(area[3]) - dots(area[2]), row.printable_length, 0.01);
  }
}

TEST_F(Capability_File, PaperSourcesAreP0ToP3) {
  const PM_Entry* sources = file->find((std::u16string(printer_key) + u"\\paper_sources").c_str());
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(sources->kind, Kind::Text_List);
  EXPECT_EQ(sources->texts, (std::vector<std::u16string>{u"P0", u"P1", u"P2", u"P3"}));
}

TEST_F(Capability_File, EveryColourSystemIsOfferedAt360And720Dpi) {
  std::vector<int> systems;
  for (const PM_Entry& entry : section(u"res_color_mem").children) {
    SCOPED_TRACE(narrow(entry.name));
    const int system = static_cast<int>(entry.child(u"color_system")->numbers.front());
    const int depth = static_cast<int>(entry.child(u"depth")->numbers.front());
    systems.push_back(system);
    // System 2 goes with depth 2 alone. The others have 4 or 256, where a negative depth stands
    // for grey.
    if (system == 2) {
      EXPECT_EQ(depth, 2);
    } else {
      EXPECT_TRUE(depth == 4 || depth == 256 || depth == -4 || depth == -256) << depth;
    }
    // The list is flat and read in pairs: 360 by 360, then 720 by 720.
    EXPECT_EQ(entry.child(u"resolutions")->numbers, (std::vector<double>{360, 360, 720, 720}));
  }
  // The three systems must each occur at least once; how often and in what order is left open.
  for (const int system : {0, 1, 2}) EXPECT_NE(std::count(systems.begin(), systems.end(), system), 0);
}

TEST_F(Capability_File, ConfigurationNamesOfferedValues) {
  const PM_Entry& configuration = section(u"configuration");
  const PM_Entry* size = configuration.child(u"media_size");
  ASSERT_NE(size, nullptr);
  // The configuration refers to its size by name, so the name must be one that media_sizes offers.
  EXPECT_NE(section(u"media_sizes").child(size->texts.front()), nullptr);
  EXPECT_EQ(configuration.child(u"paper_source")->texts.front(), u"P0");
  EXPECT_EQ(configuration.child(u"copies")->numbers.front(), 1);
}

// Every custom-configuration item of the plug-in, with its kind and default.
struct Custom_Item {
  // Not owned: the pointer must refer to a literal or to a string that outlives the item.
  const char* name;
  const char16_t* kind;
  int value;
};

// The order counts as well as the content, because the capability test below compares the names
// taken from here as a sequence. There are 12 raster items, 6 general ones and 9 for either
// resolution, 36 in all.
std::vector<Custom_Item> custom_items() {
  std::vector<Custom_Item> items = {
      {"RASTER_ChangeColor", u"Boolean", 0},          {"RASTER_Draw2Black", u"Boolean", 0},
      {"RASTER_ConvertColor1", u"Boolean", 0},        {"RASTER_ConvertColor2", u"Boolean", 0},
      {"RASTER_ConvertColor3", u"Boolean", 0},        {"RASTER_RGB_Compare1_IndexColor", u"Long", 0},
      {"RASTER_RGB_Compare2_IndexColor", u"Long", 0}, {"RASTER_RGB_Compare3_IndexColor", u"Long", 0},
      {"RASTER_RGB_Swap1_IndexColor", u"Long", 0},    {"RASTER_RGB_Swap2_IndexColor", u"Long", 0},
      {"RASTER_RGB_Swap3_IndexColor", u"Long", 0},    {"RASTER_RGB_Back_Color", u"Long", 0xFFFFFF},
  };
  // The names are looked up in the file letter by letter, so their spelling must stay as the file
  // has it.
  for (const char* name : {"Device_ID", "PaperKindMode_mk", "PaperKindMode_pk", "ColorCorrectMode",
                           "CartrigeOpt", "Color8Mode"}) {
    items.push_back({name, u"Long", 0});
  }
  // Static because the items returned keep c_str() pointers into these strings. With a local
  // vector they would dangle as soon as the function returns.
  static const std::vector<std::string> per_resolution = [] {
    std::vector<std::string> names;
    for (const char* suffix : {"_360", "_720"}) {
      for (const char* name : {"GammaMode", "BothSideProcess", "CutAdjustMode", "FeedOffset", "InkDensity",
                               "PathDelayTime", "PaperThick", "VacuumIndex", "PlatenGapMode"}) {
        names.push_back(std::string(name) + suffix);
      }
    }
    return names;
  }();
  for (const std::string& name : per_resolution) {
    // A search from position 0 is a prefix test, so PaperThick_360 and PaperThick_720 both default
    // to 1 and the other items here to 0.
    items.push_back({name.c_str(), u"Long", name.rfind("PaperThick", 0) == 0 ? 1 : 0});
  }
  return items;
}

TEST_F(Capability_File, EveryCustomItemHasItsKindAndDefault) {
  const std::vector<Custom_Item> items = custom_items();
  int listed = 0;
  // The total catches items in the file that the list lacks. The loop below catches the reverse: a
  // listed item that is missing or stands under another kind.
  for (const PM_Entry& kind : section(u"custom_configuration").children) listed += kind.children.size();
  EXPECT_EQ(listed, static_cast<int>(items.size()));
  for (const Custom_Item& item : items) {
    SCOPED_TRACE(item.name);
    const PM_Entry* value = section(u"custom_configuration").child(item.kind);
    ASSERT_NE(value, nullptr);
    value = value->child(wide(std::string(item.name)));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->kind, Kind::Number);
    EXPECT_EQ(value->numbers.front(), item.value);
  }
}

TEST_F(Capability_File, EveryLongSettingThatIsNoColourHasACapability) {
  const PM_Entry* capabilities = section(u"custom_capabilities").child(u"Long");
  ASSERT_NE(capabilities, nullptr);
  std::vector<std::u16string> expected;
  for (const Custom_Item& item : custom_items()) {
    const std::string name = item.name;
    // Leaves out the Boolean items and the raster colours, so 24 names remain, in the order of the
    // list.
    if (item.kind == std::u16string(u"Long") && name.rfind("RASTER_", 0) != 0) expected.push_back(wide(name));
  }
  std::vector<std::u16string> names;
  for (const PM_Entry& capability : capabilities->children) names.push_back(capability.name);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(section(u"custom_capabilities").children.size(), 1u);
}

}  // namespace
