/*
 * Checks the media side of a plot configuration: the size and description lists of
 * VX_Media_Capabilities, and the values stored in VX_Media_Configuration. The tests append newly
 * made items to a list, which then holds them by reference count, and read them back through smart
 * pointers. Cloning differs between the two classes: cloned capabilities have lists of their own
 * but share the items, while a cloned configuration has its own values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/media.h"
#include "plotcfg_fixture.h"

namespace {

using Media = Plotcfg_Test;

// The result has no owner yet, so pass it straight to append(). The area reads x from 3 to 207,
// then y from 3 to 294, hence the x_to of 207 expected below.
VX_Media_Size* size_named(const char16_t* name, const char16_t* description) {
  return new VX_Media_Size(name, description, 210, 297, VX_Media_Area{3, 207, 3, 294});
}

TEST_F(Media, SizesAreFoundByTheirExactName) {
  VX_Media_Capabilities capabilities;
  capabilities.media_sizes().append(size_named(u"ISO A4", u"mm"));
  capabilities.media_sizes().append(size_named(u"ISO A3", u"mm"));
  capabilities.media_sizes().append(size_named(u"ISO A4", u"inch"));

  VX_Smart_Pointer<VX_Media_Size> a4 = capabilities.get_media_size(u"ISO A4");
  ASSERT_TRUE(a4);
  EXPECT_EQ(a4->get_description_name(), u"mm");  // the first of that name
  EXPECT_EQ(a4->get_printable_area().x_to, 207.0f);
  EXPECT_TRUE(capabilities.get_media_size(u"ISO A3"));
  // Case counts, a prefix is no match, and a null name or an empty list gives an empty pointer.
  EXPECT_FALSE(capabilities.get_media_size(u"iso a4"));
  EXPECT_FALSE(capabilities.get_media_size(u"ISO A"));
  EXPECT_FALSE(capabilities.get_media_size(nullptr));
  EXPECT_FALSE(VX_Media_Capabilities().get_media_size(u"ISO A4"));
}

TEST_F(Media, DescriptionsKeepTheirUnitsAndTheListItsDefault) {
  VX_Media_Capabilities capabilities;
  VX_Object_List<VX_Media_Description>& descriptions = capabilities.media_descriptions();
  EXPECT_FALSE(descriptions.get_default());
  descriptions.append(new VX_Media_Description(u"mm", VX_Units_Millimeters));
  descriptions.set_default(descriptions.get(0));
  EXPECT_EQ(descriptions.get_default().get(), descriptions.get(0).get());
  EXPECT_EQ(descriptions.get(0)->get_units(), VX_Units_Millimeters);
  // Index 1 is one past the single item and gives an empty pointer.
  EXPECT_FALSE(descriptions.get(1));
}

TEST_F(Media, ACloneSharesTheListsItems) {
  VX_Media_Capabilities capabilities;
  capabilities.media_sizes().append(size_named(u"ISO A4", u"mm"));
  capabilities.paper_sources().push_back(u"P1");
  // A bare pointer, so that the counts below include the lists' references and none of the test's
  // own.
  const VX_Media_Size* a4 = capabilities.get_media_sizes().get(0).get();
  {
    std::unique_ptr<VX_Media_Capabilities> clone(capabilities.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->get_media_sizes().get(0).get(), a4);
    EXPECT_EQ(nivra_test::pool_count(a4), 2);
    EXPECT_EQ(clone->get_paper_sources().at(0), u"P1");
    // Only the items are shared: the clone's list grows to two while the source's stays at one.
    clone->media_sizes().append(size_named(u"ISO A3", u"mm"));
    EXPECT_EQ(capabilities.get_media_sizes().size(), 1u);
  }
  EXPECT_EQ(nivra_test::pool_count(a4), 1);
}

TEST_F(Media, TheConfigurationCopiesItsValues) {
  VX_Media_Configuration configuration;
  EXPECT_EQ(configuration.get_copies(), 1);
  configuration.set_media_size_name(u"ISO A4");
  configuration.set_paper_source(u"P3");
  configuration.set_copies(3);
  configuration.set_printable_area(VX_Media_Area{0, 210, 0, 297});
  std::unique_ptr<VX_Media_Configuration> clone(configuration.clone());
  configuration.set_media_size_name(u"ISO A3");
  EXPECT_EQ(clone->get_media_size_name(), u"ISO A4");
  EXPECT_EQ(clone->get_paper_source(), u"P3");
  EXPECT_EQ(clone->get_copies(), 3);
  EXPECT_EQ(clone->get_printable_area().y_to, 297.0f);
}

}  // namespace
