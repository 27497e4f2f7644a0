/*
 * Checks VX_Std_Plotter_Configuration, a holder of six optional parts. Setters copy their argument
 * or empty the part on null, getters share the stored copy by reference count, and clone() makes a
 * deep copy or returns null. Two helpers build a configuration with all parts set and read back
 * its custom flag. The tests use them to compare a clone with its source and to check that a
 * failed allocation leaves no objects behind and a throwing setter leaves the old part in place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/exception.h"
#include "nivra/plotter_configuration.h"
#include "plotcfg_fixture.h"

namespace {

using Plotter_Configuration = Plotcfg_Test;

// The media size name and the custom flag are the values that ACloneIsDeep looks for later; the
// other parts are left at their defaults. The locals may end with this function because the
// setters copy them.
std::unique_ptr<VX_Std_Plotter_Configuration> full_configuration() {
  std::unique_ptr<VX_Std_Plotter_Configuration> configuration(new VX_Std_Plotter_Configuration);
  VX_Custom_Configurations custom;
  custom.add(u"RASTER_ChangeColor", VX_Std_Boolean_Custom_Data(true));
  VX_Media_Configuration media;
  media.set_media_size_name(u"ISO A4");
  configuration->set_media_configuration(&media);
  configuration->set_io_configuration(std::make_unique<VX_Plotter_IO_Configuration>().get());
  configuration->set_phys_pen_configuration(std::make_unique<VX_Pen_Configuration>().get());
  configuration->set_res_color_mem_configuration(std::make_unique<VX_Res_Color_Mem_Configuration>().get());
  configuration->set_init_term_configuration(std::make_unique<VX_InitTerm_Configuration>().get());
  configuration->set_custom_configuration(&custom);
  return configuration;
}

// Needs a custom part with a RASTER_ChangeColor item that holds boolean data; nothing is checked
// before the pointers are followed and the cast is made.
bool change_color(const VX_Plotter_Configuration& configuration) {
  const VX_Custom_Item* item = configuration.get_custom_configuration()->get(u"RASTER_ChangeColor");
  return static_cast<const VX_Std_Boolean_Custom_Data*>(item->get_data())->get_value();
}

TEST_F(Plotter_Configuration, EveryPartOfANewConfigurationIsEmpty) {
  const VX_Std_Plotter_Configuration configuration;
  EXPECT_FALSE(configuration.get_media_configuration());
  EXPECT_FALSE(configuration.get_io_configuration());
  EXPECT_FALSE(configuration.get_phys_pen_configuration());
  EXPECT_FALSE(configuration.get_res_color_mem_configuration());
  EXPECT_FALSE(configuration.get_init_term_configuration());
  EXPECT_FALSE(configuration.get_custom_configuration());
}

TEST_F(Plotter_Configuration, ASetterKeepsACopyAndTheCallerKeepsItsOwn) {
  VX_Std_Plotter_Configuration configuration;
  auto media = std::make_unique<VX_Media_Configuration>();
  media->set_copies(2);
  const long with_part = nivra_test::live_objects();
  configuration.set_media_configuration(media.get());
  // Comes after the setter, so the stored copy must stay at 2 while the caller's object moves on
  // to 3.
  media->set_copies(3);
  EXPECT_EQ(nivra_test::live_objects(), with_part + 1);
  VX_Smart_Pointer<VX_Media_Configuration> held = configuration.get_media_configuration();
  EXPECT_NE(held.get(), media.get());
  EXPECT_EQ(held->get_copies(), 2);
  EXPECT_EQ(nivra_test::pool_count(held.get()), 2);
  // Must come before the count at the end: while held exists, the old copy outlives the null
  // setter and the total is one too high.
  held.reset();
  configuration.set_media_configuration(nullptr);
  EXPECT_FALSE(configuration.get_media_configuration());
  EXPECT_EQ(nivra_test::live_objects(), with_part);
}

TEST_F(Plotter_Configuration, ACloneIsDeep) {
  {
    std::unique_ptr<VX_Std_Plotter_Configuration> configuration = full_configuration();
    std::unique_ptr<VX_Plotter_Configuration> clone(configuration->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->get_media_configuration().get(), configuration->get_media_configuration().get());
    // Different addresses alone would also be seen if the clone held a default part; the name
    // shows that the contents were copied.
    EXPECT_EQ(clone->get_media_configuration()->get_media_size_name(), u"ISO A4");
    EXPECT_NE(clone->get_io_configuration().get(), configuration->get_io_configuration().get());
    EXPECT_NE(clone->get_phys_pen_configuration().get(), configuration->get_phys_pen_configuration().get());
    EXPECT_NE(clone->get_res_color_mem_configuration().get(),
              configuration->get_res_color_mem_configuration().get());
    EXPECT_NE(clone->get_init_term_configuration().get(), configuration->get_init_term_configuration().get());

    const VX_Std_Boolean_Custom_Data off(false);
    // If the clone shared its items or their data with the source, change_color() would turn false
    // for both.
    clone->get_custom_configuration()->get(u"RASTER_ChangeColor")->set_data(&off);
    EXPECT_FALSE(change_color(*clone));
    EXPECT_TRUE(change_color(*configuration));
  }
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Plotter_Configuration, ACloneOfWhichAnyPartCannotBeAllocatedIsNull) {
  std::unique_ptr<VX_Std_Plotter_Configuration> configuration = full_configuration();
  const long before = nivra_test::live_objects();
  // The configuration, six parts, and the custom item with its data.
  for (int nth = 1; nth <= 9; ++nth) {
    nivra_test::fail_nth_allocation(nth);
    EXPECT_EQ(configuration->clone(), nullptr) << nth;
    EXPECT_EQ(nivra_test::live_objects(), before) << nth;
  }
}

TEST_F(Plotter_Configuration, ASetterThrowsWhatTheTestAsks) {
  std::unique_ptr<VX_Std_Plotter_Configuration> configuration = full_configuration();
  nivra_test::throw_in_setter("set_res_color_mem_configuration", 4);
  try {
    configuration->set_res_color_mem_configuration(nullptr);
    FAIL() << "no exception";
  } catch (const VX_Severe_Error& error) {
    EXPECT_EQ(error.message_id(), 0);
    EXPECT_EQ(std::u16string(error.where()), u"set_res_color_mem_configuration");
  }
  // Null would have emptied the part, so its presence shows that the setter threw before it
  // changed anything.
  EXPECT_TRUE(configuration->get_res_color_mem_configuration());

  // The first request was used up by its throw, so a second one can be made for another setter.
  nivra_test::throw_in_setter("set_custom_configuration", 2);
  EXPECT_THROW(configuration->set_custom_configuration(nullptr), VX_Error);
  EXPECT_TRUE(configuration->get_custom_configuration());
}

}  // namespace
