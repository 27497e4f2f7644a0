/*
 * Tests the objects that the plug-in's class factory creates, both when creation succeeds and when
 * it fails part-way. The fixture holds the session whose factory the tests call; a failure is
 * armed through nivra_test, a creator is called, and the null, the error or the exception that
 * comes out is examined. In several tests, counts of live objects before and after show whether
 * anything was left behind. A failed allocation of the object itself gives null, while a failure
 * further in is thrown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/caps_loader.h"
#include "nivra/exception.h"
#include "plugin_session.h"

namespace {

const char16_t kCapabilities[] = u"VX_RASTER_Plotter_Capabilities::VX_RASTER_Plotter_Capabilities";
const char16_t kConfiguration[] = u"VX_RASTER_Plotter_Configuration::VX_RASTER_Plotter_Configuration";

class ModelObjects : public testing::Test {
 protected:
  void SetUp() override {
    nivra_test::reset_plotcfg_failures();
    // A fatal failure in SetUp skips the test body, so no test calls the factory of an unbound
    // session.
    ASSERT_TRUE(session_.bound());
  }
  void TearDown() override {
    // The armed failures live outside the fixture and could reach the next test. TearDown also
    // runs after a failed assertion, and before session_ is destroyed, so the session ends with no
    // failure armed.
    nivra_test::reset_plotcfg_failures();
    nivra_test::reset_allocation_failure();
  }
  VX_Plotter_Class_Factory& factory() { return session_.factory(); }
  // The caller owns what comes back and must delete it. Between them these two calls pass a text,
  // a null and an empty text.
  VX_Plotter_Capabilities* capabilities() { return factory().VK_Create_Plotter_Capabilities(u"a", nullptr, u""); }
  VX_Plotter_Configuration* configuration() { return factory().VK_Create_Plotter_Configuration(nullptr, u"b", u""); }

  PluginSession session_;
};

TEST_F(ModelObjects, CapabilitiesAndConfigurationComeWithEveryPartWhateverTheTexts) {
  for (auto* texts : {u"", u"x"}) {
    // The second text is null here and the first one below, so each creator meets null beside an
    // empty and a non-empty text.
    std::unique_ptr<VX_Plotter_Capabilities> caps(factory().VK_Create_Plotter_Capabilities(texts, nullptr, texts));
    ASSERT_TRUE(caps);
    EXPECT_TRUE(caps->get_media_capabilities() && caps->get_io_capabilities() && caps->get_phys_pen_capabilities() &&
                caps->get_raster_capabilities() && caps->get_linetype_capabilities() &&
                caps->get_res_color_mem_capabilities() && caps->get_init_term_capabilities() &&
                caps->get_custom_capabilities());
    std::unique_ptr<VX_Plotter_Configuration> config(factory().VK_Create_Plotter_Configuration(nullptr, texts, texts));
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->get_media_configuration() && config->get_io_configuration() &&
                config->get_phys_pen_configuration() && config->get_res_color_mem_configuration() &&
                config->get_init_term_configuration() && config->get_custom_configuration());
  }
}

TEST_F(ModelObjects, DeletingWhatACreatorMadeReleasesEverything) {
  const long baseline = nivra_test::live_objects();
  delete capabilities();
  delete configuration();
  delete factory().VK_Create_Caps_Loader(session_.handler);
  delete factory().VK_Create_Plotter_Definition(session_.handler);
  EXPECT_EQ(baseline, nivra_test::live_objects());
}

TEST_F(ModelObjects, ACreatorWhoseAllocationFailsGivesNullAndThrowsNothing) {
  const long baseline = nivra_test::live_objects();
  nivra_test::fail_nth_allocation(1);
  EXPECT_EQ(nullptr, capabilities());
  nivra_test::fail_nth_allocation(1);
  EXPECT_EQ(nullptr, configuration());
  nivra_test::fail_nth_allocation(1);
  EXPECT_EQ(nullptr, factory().VK_Create_Caps_Loader(session_.handler));
  nivra_test::fail_nth_allocation(1);
  EXPECT_EQ(nullptr, factory().VK_Create_Plotter_Definition(session_.handler));
  EXPECT_EQ(baseline, nivra_test::live_objects());
  // The one reference left is the session's; a copy kept by a failed creator would raise the
  // count.
  EXPECT_EQ(1, nivra_test::pool_count(session_.handler.get())) << "by-value handlers were released";
}

// One part whose creator fails: item is the text that the error must carry, and capabilities tells
// which of the two objects is being made.
struct PartCase {
  bool capabilities;
  const char* creator;
  std::u16string item;
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << c.creator; }

class MissingPart : public ModelObjects, public testing::WithParamInterface<PartCase> {};

TEST_P(MissingPart, IsReportedWithItsItemAndNoTemporarySurvives) {
  const PartCase& c = GetParam();
  const long baseline = nivra_test::live_objects();
  nivra_test::fail_creator(c.creator);
  try {
    if (c.capabilities) {
      // The delete matters only if no error comes: it frees the object, or does nothing on null,
      // and FAIL then reports the case.
      delete capabilities();
    } else {
      delete configuration();
    }
    FAIL() << "no error";
  } catch (const VX_Error& error) {
    EXPECT_EQ(100, error.message_id());
    EXPECT_EQ(c.item, error.second_text());
    EXPECT_EQ(c.capabilities ? kCapabilities : kConfiguration, std::u16string(error.where()));
    EXPECT_STREQ(c.capabilities ? "$Workfile: rasterplcaps $ $Revision: 5 $" : "$Workfile: rasterplcfg $ $Revision: 5 $",
                 error.revision());
  }
  // Counted after the handler, when the caught error is gone and cannot be taken for a leftover.
  EXPECT_EQ(baseline, nivra_test::live_objects());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MissingPart,
    testing::Values(PartCase{true, "VK_Create_Media_Capabilities", u"pMediaCaps"},
                    PartCase{true, "VK_Create_Plotter_IO_Capabilities", u"pIOCaps"},
                    PartCase{true, "VK_Create_Pen_Capabilities", u"pPhysPenCaps"},
                    PartCase{true, "VK_Create_Raster_Capabilities", u"pRasterCaps"},
                    PartCase{true, "VK_Create_Linetype_Capabilities", u"pLinetypeCaps"},
                    PartCase{true, "VK_Create_ResColorMem_Capabilities", u"pRCMCaps"},
                    PartCase{true, "VK_Create_InitTerm_Capabilities", u"pInitTermCaps"},
                    PartCase{true, "VK_Create_Custom_Capabilities", u"pCustomCaps"},
                    PartCase{false, "VK_Create_Media_Configuration", u"pMediaCfg"},
                    PartCase{false, "VK_Create_Plotter_IO_Configuration", u"pIOCfg"},
                    PartCase{false, "VK_Create_Pen_Configuration", u"pPhysPenCfg"},
                    PartCase{false, "VK_Create_ResColorMem_Configuration", u"pRCMCfg"},
                    PartCase{false, "VK_Create_InitTerm_Configuration", u"pInitTermCfg"},
                    PartCase{false, "VK_Create_Custom_Configurations", u"pCustomCfg"}));

TEST_F(ModelObjects, AMissingTemporaryFactoryIsReportedAsPCF) {
  // The first allocation is the object itself, the second its temporary factory.
  for (bool caps : {true, false}) {
    nivra_test::fail_nth_allocation(2);
    try {
      // The cast to a common base gives both branches of the conditional one pointer type.
      delete (caps ? static_cast<VX_Object*>(capabilities()) : configuration());
      FAIL() << "no error";
    } catch (const VX_Error& error) {
      EXPECT_EQ(u"pCF", std::u16string(error.second_text()));
      // The place differs between the two: the configuration names "rasterplcfg" here, not the
      // constructor that it names for a missing part.
      EXPECT_EQ(caps ? std::u16string(kCapabilities) : u"rasterplcfg", std::u16string(error.where()));
    }
  }
}

struct SetterCase {
  bool capabilities;
  const char* setter;
  int severity;
};

void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.setter << " severity " << c.severity; }

class ThrowingSetter : public ModelObjects, public testing::WithParamInterface<SetterCase> {};

TEST_P(ThrowingSetter, PassesOnWithTheClassNameOnceInItsTrace) {
  const SetterCase& c = GetParam();
  const long baseline = nivra_test::live_objects();
  nivra_test::throw_in_setter(c.setter, c.severity);
  try {
    delete (c.capabilities ? static_cast<VX_Object*>(capabilities()) : configuration());
    FAIL() << "no error";
  } catch (const VX_Exception& error) {
    EXPECT_EQ(c.severity, error.severity());
    // The whole trace is compared, so a second entry fails the case, such as the same name added
    // again on the way out.
    EXPECT_EQ(std::vector<std::u16string>{c.capabilities ? kCapabilities : kConfiguration}, error.trace());
  }
  EXPECT_EQ(baseline, nivra_test::live_objects());
}

// Each of the two classes meets severity 2 and severity 4, and the test expects either to arrive
// unchanged.
INSTANTIATE_TEST_SUITE_P(Setters, ThrowingSetter,
                         testing::Values(SetterCase{true, "set_media_capabilities", 2},
                                         SetterCase{true, "set_custom_capabilities", 4},
                                         SetterCase{false, "set_res_color_mem_configuration", 4},
                                         SetterCase{false, "set_custom_configuration", 2}));

}  // namespace
