/*
 * Feeds host definitions of differing colour systems to a device through take(), then checks the
 * three places the choice shows: the device's palette entries, the conversion table and the
 * installed image action. Colour system 0 fills palette and table, 1 leaves both alone, and 2
 * writes only part of the palette. The conversion table is not a member of the device, so tests
 * that expect it untouched first plant a marker in it. The error tests check the message number,
 * the place and the text, and what the device still holds after the throw.
 */
#include "device_fixture.h"
#include "device_globals.h"
#include <set>
#include "nivra/exception.h"
#include "rasterdraw.h"

namespace {

Host_Definition_Builder system(int color_system) {
  return Host_Definition_Builder().entries({{u"Entry", color_system, 256, {{360, 360}}}});
}

class Palette : public Device_Test {
 protected:
  std::uint32_t entry(int index) { return device_.m_palette.entry(index).color; }
  bool installed(int action) { return device_.action(action).set; }
};

TEST_F(Palette, EightBitSystemHasBackgroundCubeRampAndTable) {
  // The item carries red in its low byte, while palette entries carry it in bits 16-23 under an
  // opaque top byte, so 0x000000FF has to come out as 0xFFFF0000.
  take(system(0).item(u"RASTER_RGB_Back_Color", 0x000000FF));
  EXPECT_EQ(0, device_.m_color_system);
  EXPECT_EQ(0xFFFF0000u, entry(0)) << "red in bits 16-23";
  // The sampled greys fit steps of 7 from entry 217: 218 is 7 and 253 is 36 * 7 = 252. One more
  // step would be 259, beyond a byte, and 254 is expected at 255.
  for (const auto& [index, grey] : std::vector<std::pair<int, std::uint32_t>>{
           {217, 0}, {218, 7}, {253, 252}, {254, 255}, {255, 255}}) {
    EXPECT_EQ(0xFF000000u | grey << 16 | grey << 8 | grey, entry(index)) << index;
  }
  // The set drops duplicates, so a size of 216 proves that entries 1 to 216 are all different
  // colours.
  std::set<std::uint32_t> cube;
  for (int i = 1; i <= 216; ++i) cube.insert(entry(i));
  EXPECT_EQ(216u, cube.size());
  const Color_Conversion_Table& table = color_conversion_table();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(std::int32_t((entry(i) >> 16) & 0xFF), table[i].red) << i;
    EXPECT_EQ(std::int32_t((entry(i) >> 8) & 0xFF), table[i].green) << i;
    EXPECT_EQ(std::int32_t(entry(i) & 0xFF), table[i].blue) << i;
  }
  EXPECT_EQ(255, table[0].red);
  EXPECT_EQ(0, table[0].green);
  EXPECT_TRUE(installed(kActionIndex8Image));
  EXPECT_FALSE(installed(kActionRgb32Image));
  EXPECT_FALSE(installed(kActionBitonalImage));
  EXPECT_EQ(0xFFFF0000u, device_.device_renderer_options().palette().entry(0).color);
}

TEST_F(Palette, WhiteBackgroundIsOpaqueWhite) {
  take(system(0).item(u"RASTER_RGB_Back_Color", 0x00FFFFFF));
  EXPECT_EQ(0xFFFFFFFFu, entry(0));
}

TEST_F(Palette, ThirtyTwoBitSystemLeavesPaletteAndTableAlone) {
  // A marker: reading red 1 back afterwards shows that take() did not rewrite the table.
  color_conversion_table()[5] = {1, 2, 3};
  take(system(1).item(u"RASTER_RGB_Back_Color", 0x00FFFFFF));
  EXPECT_EQ(1, device_.m_color_system);
  EXPECT_EQ(0u, device_.m_palette.entry(0).change_count);
  EXPECT_EQ(1, color_conversion_table()[5].red);
  EXPECT_TRUE(installed(kActionRgb32Image));
  EXPECT_FALSE(installed(kActionIndex8Image));
}

TEST_F(Palette, OneBitSystemWritesBackgroundAndRampOnly) {
  color_conversion_table()[5] = {1, 2, 3};
  take(system(2));
  EXPECT_EQ(0xFF000000u, entry(0)) << "no background item: black";
  EXPECT_EQ(0u, device_.m_palette.entry(100).change_count) << "the cube is not installed";
  EXPECT_EQ(0xFF070707u, entry(218));
  EXPECT_EQ(1, color_conversion_table()[5].red);
  EXPECT_TRUE(installed(kActionBitonalImage));
}

TEST_F(Palette, ANewColourSystemRemovesTheImageActionOfTheOldOne) {
  // Both definitions go to the same device, so the second take() has to undo the first one's
  // action as well as install its own.
  take(system(0));
  take(system(2));
  EXPECT_FALSE(installed(kActionIndex8Image));
  EXPECT_TRUE(installed(kActionBitonalImage));
}

TEST_F(Palette, ErrorsAreSevereWithTheirLoadedText) {
  struct Case {
    int color_system;
    std::u16string text;
  };
  for (const Case& c : {Case{3, u"Invalid color system or palette depth"}, Case{0, u"Nivra palette install failure"}}) {
    // Colour system 0 is valid, so its error has to be forced, and armed before take(). Colour
    // system 3 fails by itself.
    if (c.color_system == 0) nivra_test::fail_next_palette_install();
    try {
      take(system(c.color_system));
      ADD_FAILURE() << "no error";
    } catch (const VX_Severe_Error& error) {
      EXPECT_EQ(102, error.message_id());
      EXPECT_EQ(u"RASTER_Driver::spd_initialize_palette", std::u16string(error.where()));
      EXPECT_EQ(c.text, std::u16string(error.second_text()));
    }
    // The rejected colour system stays in the device and in its renderer options after the throw.
    // Running 3 before 0 means a value left by the first case cannot satisfy the second.
    EXPECT_EQ(c.color_system, device_.m_color_system);
    EXPECT_EQ(c.color_system, int(device_.current_renderer_options().color_system()));
  }
}

TEST_F(Palette, WithoutASelectedEntryIsError101) {
  // system() defines a single entry, so selection 5 matches none.
  expect_error(101, u"RASTER_Driver::spd_initialize_palette", [&] { take(system(0).select(5)); });
}

TEST_F(Palette, AMissingErrorTextIsEmptyWhateverTheBufferHeld) {
  // The buffer starts as a readable string of seven x's, so a lookup that failed without writing
  // to it would return those instead of an empty text.
  WCHAR buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', 0};
  EXPECT_EQ(u"", std::u16string(load_resource_text(9999, buffer, 8)));
  WCHAR text[64];
  EXPECT_EQ(u"INTERNAL ERROR - Memory allocation", std::u16string(load_resource_text(100, text, 64)));
}

}  // namespace
