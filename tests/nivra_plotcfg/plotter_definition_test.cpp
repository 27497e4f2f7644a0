/*
 * Checks VX_Std_Plotter_Definition, which ties the parts of one plotter together. It shares the
 * caller's error handler by reference count, makes a class factory of its own and starts with the
 * other parts empty. Ownership depends on the setter: meta capabilities, plotter capabilities and
 * configuration are taken over, while the shoebox is copied. The tests also cover operations that
 * the standard class answers with false, and the release of everything at destruction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/plotter_class_factory.h"
#include "nivra/plotter_definition.h"
#include "plotcfg_fixture.h"

namespace {

class Plotter_Definition : public Plotcfg_Test {
 protected:
  // Allocated after the base class took baseline, so it counts as one live object more. The
  // fixture's reference is part of each pool_count of the handler below.
  VX_Smart_Pointer<VX_Error_Handler> handler{new VX_Error_Handler};
};

TEST_F(Plotter_Definition, ANewDefinitionHasAStandardFactoryAndEmptyParts) {
  const VX_Std_Plotter_Definition definition(handler);
  VX_Smart_Pointer<VX_Plotter_Class_Factory> factory = definition.get_class_factory();
  EXPECT_NE(dynamic_cast<VX_Std_Plotter_Class_Factory*>(factory.get()), nullptr);
  // One reference is the definition's, the other the local pointer's.
  EXPECT_EQ(nivra_test::pool_count(factory.get()), 2);
  EXPECT_EQ(definition.get_error_handler().get(), handler.get());
  EXPECT_FALSE(definition.get_meta_capabilities());
  EXPECT_FALSE(definition.get_plotter_capabilities());
  EXPECT_FALSE(definition.get_bidi_capabilities());
  EXPECT_FALSE(definition.get_plotter_configuration());
  EXPECT_FALSE(definition.get_bidi_configuration());
  EXPECT_FALSE(definition.get_plotter_validator());
  EXPECT_FALSE(definition.get_shoebox());
}

TEST_F(Plotter_Definition, TwoDefinitionsHaveFactoriesOfTheirOwn) {
  const VX_Std_Plotter_Definition first(handler);
  const VX_Std_Plotter_Definition second(handler);
  EXPECT_NE(first.get_class_factory().get(), second.get_class_factory().get());
  // The fixture's reference plus one for each definition.
  EXPECT_EQ(nivra_test::pool_count(handler.get()), 3);
}

TEST_F(Plotter_Definition, SettersOfMetaCapabilitiesCapabilitiesAndConfigurationTakeOwnership) {
  VX_Std_Plotter_Definition definition(handler);
  // Bare pointers on purpose: the definition deletes all three, so a unique_ptr that kept one of
  // them would delete it a second time.
  auto* meta = new VX_Meta_Capabilities;
  auto* capabilities = new VX_Std_Plotter_Capabilities;
  auto* configuration = new VX_Std_Plotter_Configuration;
  definition.set_meta_capabilities(meta);
  definition.set_plotter_capabilities(capabilities);
  definition.set_plotter_configuration(configuration);
  EXPECT_EQ(definition.get_meta_capabilities().get(), meta);
  EXPECT_EQ(definition.get_plotter_capabilities().get(), capabilities);
  EXPECT_EQ(definition.get_plotter_configuration().get(), configuration);
  // Only the definition's reference is left, as the getters above returned temporaries.
  EXPECT_EQ(nivra_test::pool_count(capabilities), 1);

  // Replacing deletes the one held before.
  const long before = nivra_test::live_objects();
  // One object is made and one deleted, so the total stays the same. The null below deletes
  // without a replacement, hence before - 1.
  definition.set_plotter_capabilities(new VX_Std_Plotter_Capabilities);
  EXPECT_EQ(nivra_test::live_objects(), before);
  definition.set_plotter_configuration(nullptr);
  EXPECT_FALSE(definition.get_plotter_configuration());
  EXPECT_EQ(nivra_test::live_objects(), before - 1);
}

TEST_F(Plotter_Definition, TheShoeboxSetterKeepsACopy) {
  VX_Std_Plotter_Definition definition(handler);
  // Can live on the stack because this setter copies, unlike the three in the test above.
  VX_Shoebox shoebox;
  VX_Planora_Shoebox product;
  product.set_output_name(u"plot.prn");
  shoebox.set_product_shoebox(&product);
  definition.set_shoebox(&shoebox);
  VX_Smart_Pointer<VX_Shoebox> held = definition.get_shoebox();
  ASSERT_TRUE(held);
  EXPECT_NE(held.get(), &shoebox);
  // The copy goes one level down: the product shoebox inside is duplicated too, with its output
  // name.
  EXPECT_NE(held->get_product_shoebox().get(), shoebox.get_product_shoebox().get());
  EXPECT_EQ(held->get_product_shoebox()->get_output_name(), u"plot.prn");
  held.reset();
  definition.set_shoebox(nullptr);
  EXPECT_FALSE(definition.get_shoebox());
}

TEST_F(Plotter_Definition, TheHostOnlyOperationsAnswerFalse) {
  VX_Std_Plotter_Definition definition(handler);
  VX_String help_file(u"keep");
  VX_String topic(u"keep");
  EXPECT_FALSE(definition.DevmodeConfigure(nullptr));
  EXPECT_FALSE(definition.Custom_Config_UI_Available());
  EXPECT_FALSE(definition.CustomConfigure(nullptr));
  EXPECT_FALSE(definition.Longplot_UI_Available());
  EXPECT_FALSE(definition.LongplotUI(nullptr));
  // The strings are passed in to be filled; with a false answer help_file must keep the text it
  // had.
  EXPECT_FALSE(definition.get_driver_hints_helpfile(help_file, topic));
  EXPECT_EQ(help_file, u"keep");

  VX_Smart_Pointer<VX_Palette> palette(new VX_Palette);
  // A known color, so that a change made despite the false answer would show. The count of 1 below
  // also rules out a reference kept by the definition.
  palette->set_entry(0, 0xFF123456u);
  EXPECT_FALSE(definition.get_true_device_colors(palette));
  EXPECT_EQ(palette->entry(0).color, 0xFF123456u);
  EXPECT_EQ(nivra_test::pool_count(palette.get()), 1);
  EXPECT_FALSE(definition.get_true_device_colors(VX_Smart_Pointer<VX_Palette>()));
}

TEST_F(Plotter_Definition, DestructionReleasesEverythingItHolds) {
  {
    VX_Std_Plotter_Definition definition(handler);
    VX_Smart_Pointer<VX_Plotter_Class_Factory> factory = definition.get_class_factory();
    std::unique_ptr<VX_Meta_Capabilities> meta(factory->VK_Create_Meta_Capabilities());
    std::unique_ptr<VX_Family> family(factory->VK_Create_Family());
    meta->set_family(family.get());
    // release() gives up ownership because this setter takes the object over. The family, rcm and
    // shoebox stay with their unique_ptr, since the setters they are passed to copy them.
    definition.set_meta_capabilities(meta.release());
    definition.set_plotter_capabilities(factory->VK_Create_Plotter_Capabilities(u"", u"", u""));
    definition.set_plotter_configuration(factory->VK_Create_Plotter_Configuration(u"", u"", u""));
    std::unique_ptr<VX_Res_Color_Mem_Capabilities> rcm(factory->VK_Create_ResColorMem_Capabilities());
    // The getter shares the held capabilities, so this sets the part inside the definition and not
    // in a copy.
    definition.get_plotter_capabilities()->set_res_color_mem_capabilities(rcm.get());
    std::unique_ptr<VX_Shoebox> shoebox(factory->VK_Create_Shoebox());
    definition.set_shoebox(shoebox.get());
  }
  EXPECT_EQ(nivra_test::pool_count(handler.get()), 1);
  // The handler was made after baseline was taken, so it has to go before the comparison.
  handler.reset();
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

}  // namespace
