/*
 * Checks VX_Std_Plotter_Class_Factory, which creates the parts a plotter definition is built from.
 * A creator returns a new object that the caller owns, or null when its allocation fails or the
 * test has asked that creator to fail. Such requests are not tied to one factory object: they
 * count the calls on all standard factories. The caps loader stands apart, as the standard factory
 * returns null for it without any failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "nivra/caps_loader.h"
#include "nivra/plotter_class_factory.h"
#include "nivra/plotter_definition.h"
#include "plotcfg_fixture.h"

namespace {

class Plotter_Class_Factory : public Plotcfg_Test {
 protected:
  // Made after the base class took baseline, but as a plain member it does not count as a live
  // object. Tests can therefore compare with baseline while the factory exists.
  VX_Std_Plotter_Class_Factory factory;
};

TEST_F(Plotter_Class_Factory, CreatorsMakeEmptyDefaultsOfTheStandardClasses) {
  {
    // The creators return base class pointers, and the dynamic_cast shows that the standard class
    // is behind them. The three arguments may be null, as here, or empty, as for the configuration
    // below; the result is empty either way.
    std::unique_ptr<VX_Plotter_Capabilities> capabilities(
        factory.VK_Create_Plotter_Capabilities(nullptr, nullptr, nullptr));
    ASSERT_NE(dynamic_cast<VX_Std_Plotter_Capabilities*>(capabilities.get()), nullptr);
    EXPECT_FALSE(capabilities->get_media_capabilities());
    std::unique_ptr<VX_Plotter_Configuration> configuration(
        factory.VK_Create_Plotter_Configuration(u"", u"", u""));
    ASSERT_NE(dynamic_cast<VX_Std_Plotter_Configuration*>(configuration.get()), nullptr);
    EXPECT_FALSE(configuration->get_custom_configuration());

    std::unique_ptr<VX_Custom_Capabilities> custom(factory.VK_Create_Custom_Capabilities());
    EXPECT_EQ(custom->size(), 0);
    std::unique_ptr<VX_Res_Color_Mem_Capabilities> rcm(factory.VK_Create_ResColorMem_Capabilities());
    EXPECT_EQ(rcm->get_entry_count(), 0);
    std::unique_ptr<VX_Media_Configuration> media(factory.VK_Create_Media_Configuration());
    EXPECT_TRUE(media->get_media_size_name().empty());
    std::unique_ptr<VX_Meta_Capabilities> meta(factory.VK_Create_Meta_Capabilities());
    EXPECT_TRUE(meta->received().empty());
    std::unique_ptr<VX_Shoebox> shoebox(factory.VK_Create_Shoebox());
    EXPECT_FALSE(shoebox->get_product_shoebox());
    std::unique_ptr<VX_Planora_Shoebox> product(factory.VK_Create_Planora_Shoebox());
    EXPECT_EQ(product->get_progress(), nullptr);
  }
  // The block has deleted all the products, so anything a creator made on the side would show
  // here.
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Plotter_Class_Factory, EveryCreatorGivesAnObjectTheCallerDeletes) {
  // Deleted through VX_Object, as the host deletes what a plug-in made.
  const std::unique_ptr<VX_Object> objects[] = {
      std::unique_ptr<VX_Object>(factory.VK_Create_Media_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Plotter_IO_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Pen_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Raster_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Linetype_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_ResColorMem_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_InitTerm_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Custom_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Media_Configuration()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Plotter_IO_Configuration()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Pen_Configuration()),
      std::unique_ptr<VX_Object>(factory.VK_Create_ResColorMem_Configuration()),
      std::unique_ptr<VX_Object>(factory.VK_Create_InitTerm_Configuration()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Custom_Configurations()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Meta_Capabilities()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Model()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Family()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Shoebox()),
      std::unique_ptr<VX_Object>(factory.VK_Create_Planora_Shoebox()),
  };
  for (const auto& object : objects) EXPECT_NE(object, nullptr);
  // Nineteen creators are listed and each default object costs one allocation. Change the number
  // together with the list above.
  EXPECT_EQ(nivra_test::live_objects(), baseline + 19);
}

TEST_F(Plotter_Class_Factory, AFailedAllocationGivesNull) {
  nivra_test::fail_nth_allocation(1);
  EXPECT_EQ(factory.VK_Create_Model(), nullptr);
  // A request is used up by the allocation it fails, so it has to be made again for the next
  // creator.
  nivra_test::fail_nth_allocation(1);
  // An empty handler will do, because the allocation fails before a definition is constructed.
  EXPECT_EQ(factory.VK_Create_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>()), nullptr);
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Plotter_Class_Factory, ANamedCreatorFailsAtTheCallAsked) {
  // The request waits for its own creator: the raster creator still works in between, the named
  // one fails once, and the call after that succeeds.
  nivra_test::fail_creator("VK_Create_ResColorMem_Capabilities");
  std::unique_ptr<VX_Raster_Capabilities> raster(factory.VK_Create_Raster_Capabilities());
  EXPECT_NE(raster, nullptr);
  EXPECT_EQ(factory.VK_Create_ResColorMem_Capabilities(), nullptr);
  std::unique_ptr<VX_Res_Color_Mem_Capabilities> next(factory.VK_Create_ResColorMem_Capabilities());
  EXPECT_NE(next, nullptr);

  // Any standard factory, also another one; the third call from now.
  const VX_Std_Plotter_Class_Factory other;
  // Calls on both factories count together: first is call 1, second, made by other, is call 2, and
  // the next call, again on other, is the third and gives null.
  nivra_test::fail_creator("VK_Create_Family", 3);
  std::unique_ptr<VX_Family> first(factory.VK_Create_Family());
  std::unique_ptr<VX_Family> second(other.VK_Create_Family());
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(other.VK_Create_Family(), nullptr);
}

TEST_F(Plotter_Class_Factory, ResetCancelsPendingCreatorFailuresAndUnknownNamesAreRefused) {
  nivra_test::fail_creator("VK_Create_Shoebox");
  nivra_test::fail_creator("VK_Create_Plotter_Configuration");
  // One reset must clear both requests, so each of the two creators is called afterwards.
  nivra_test::reset_plotcfg_failures();
  std::unique_ptr<VX_Shoebox> shoebox(factory.VK_Create_Shoebox());
  EXPECT_NE(shoebox, nullptr);
  std::unique_ptr<VX_Plotter_Configuration> configuration(factory.VK_Create_Plotter_Configuration(u"", u"", u""));
  EXPECT_NE(configuration, nullptr);
  EXPECT_THROW(nivra_test::fail_creator("VK_Create_Shoebox2"), std::invalid_argument);
  // The count starts at 1 for the next call; 0 names no call and is refused like an unknown name.
  EXPECT_THROW(nivra_test::fail_creator("VK_Create_Shoebox", 0), std::invalid_argument);
}

TEST_F(Plotter_Class_Factory, TheStandardFactoryHasNoCapsLoader) {
  VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
  EXPECT_EQ(factory.VK_Create_Caps_Loader(handler), nullptr);
  // The handler went in by smart pointer; a count of 1 shows that the factory kept no reference to
  // it.
  EXPECT_EQ(nivra_test::pool_count(handler.get()), 1);
}

TEST_F(Plotter_Class_Factory, DefinitionsAreStandardDefinitionsWithTheHandler) {
  {
    VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
    std::unique_ptr<VX_Plotter_Definition> definition(factory.VK_Create_Plotter_Definition(handler));
    ASSERT_NE(dynamic_cast<VX_Std_Plotter_Definition*>(definition.get()), nullptr);
    EXPECT_EQ(definition->get_error_handler().get(), handler.get());
    // One reference is the test's, the other the definition's.
    EXPECT_EQ(nivra_test::pool_count(handler.get()), 2);
  }
  // The definition is declared after the handler and so ends first; the handler goes with its last
  // reference.
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

}  // namespace
