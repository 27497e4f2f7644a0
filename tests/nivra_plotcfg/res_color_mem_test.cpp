/*
 * Checks how entries and resolutions are looked up and what a clone shares with its source. An
 * index outside a list gives an empty or null result rather than an error. A cloned capability
 * list points to the same entries, while a cloned configuration keeps values of its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/res_color_mem.h"
#include "plotcfg_fixture.h"

namespace {

using Res_Color_Mem = Plotcfg_Test;

TEST_F(Res_Color_Mem, EntriesOutOfRangeAreEmpty) {
  VX_Res_Color_Mem_Capabilities capabilities;
  // In an empty list even index 0 is out of range.
  EXPECT_FALSE(capabilities.get_entry(0));
  capabilities.append_entry(new VX_Res_Color_Mem_Entry(u"Colour", 1, 256, {{360, 360}, {720, 720}}));
  capabilities.append_entry(new VX_Res_Color_Mem_Entry(u"Mono", 2, -2, {{360, 360}}));
  EXPECT_EQ(capabilities.get_entry_count(), 2);
  ASSERT_TRUE(capabilities.get_entry(1));
  EXPECT_EQ(capabilities.get_entry(1)->get_color_system(), 2);
  EXPECT_EQ(capabilities.get_entry(1)->get_depth(), -2);
  // Two entries make 0 and 1 valid, so 2 and -1 are the nearest misses on either side.
  EXPECT_FALSE(capabilities.get_entry(2));
  EXPECT_FALSE(capabilities.get_entry(-1));
}

TEST_F(Res_Color_Mem, ResolutionsOutOfRangeAreNull) {
  // The second resolution differs in its two directions, so swapped axes would show.
  const VX_Res_Color_Mem_Entry entry(u"Colour", 0, 4, {{360, 360}, {720, 360}});
  EXPECT_EQ(entry.get_name(), u"Colour");
  EXPECT_EQ(entry.get_resolution_count(), 2);
  ASSERT_NE(entry.get_resolution(1), nullptr);
  EXPECT_EQ(entry.get_resolution(1)->dpi_x, 720.0f);
  EXPECT_EQ(entry.get_resolution(1)->dpi_y, 360.0f);
  EXPECT_EQ(entry.get_resolution(2), nullptr);
  EXPECT_EQ(entry.get_resolution(-1), nullptr);
}

TEST_F(Res_Color_Mem, ClonesShareEntriesAndCopySettings) {
  VX_Res_Color_Mem_Capabilities capabilities;
  capabilities.append_entry(new VX_Res_Color_Mem_Entry(u"Colour", 1, 256, {{360, 360}}));
  std::unique_ptr<VX_Res_Color_Mem_Capabilities> capabilities_clone(capabilities.clone());
  // The addresses are compared, not the contents: equal but separate entries would fail.
  EXPECT_EQ(capabilities_clone->get_entry(0).get(), capabilities.get_entry(0).get());

  VX_Res_Color_Mem_Configuration configuration;
  configuration.set_selected_entry(1);
  configuration.set_selected_resolution(2);
  configuration.set_current_settings(VX_Res_Color_Mem_Settings{256, {720, 720}});
  std::unique_ptr<VX_Res_Color_Mem_Configuration> clone(configuration.clone());
  // Changed after the clone was made, so the clone must still answer 1.
  configuration.set_selected_entry(0);
  EXPECT_EQ(clone->get_selected_entry(), 1);
  EXPECT_EQ(clone->get_selected_resolution(), 2);
  EXPECT_EQ(clone->get_current_settings().color_depth, 256);
  EXPECT_EQ(clone->get_current_settings().resolution.dpi_x, 720.0f);
}

}  // namespace
