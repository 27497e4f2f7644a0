/*
 * Checks how the objects that describe a driver log what is set on them. Setter calls on VX_Model,
 * VX_Family and VX_Meta_Capabilities append a VX_Received with the operation's name and arguments,
 * and the tests compare that log in order. VX_Meta_Capabilities also keeps the driver path and its
 * own copies of a family and a model; copy() must duplicate all of this or return null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nivra/meta_capabilities.h"
#include "plotcfg_fixture.h"

namespace {

using Meta_Capabilities = Plotcfg_Test;

// Reduces a recording to its operation names, so that one expectation covers the order and number
// of calls. Arguments are checked apart, by index in received().
std::vector<std::string> operations(const VX_Recording& recording) {
  std::vector<std::string> names;
  for (const VX_Received& received : recording.received()) names.push_back(received.operation);
  return names;
}

TEST_F(Meta_Capabilities, EveryValueIsRecordedInOrder) {
  VX_Model model;
  model.set_model_id(0);
  model.set_port(u"");
  model.set_os_version(u"2,6,1");
  model.add_feature(5, 3);
  model.add_feature(5, 4);
  model.set_name(nullptr);
  EXPECT_EQ(operations(model), (std::vector<std::string>{"set_model_id", "set_port", "set_os_version",
                                                         "add_feature", "add_feature", "set_name"}));
  const std::vector<VX_Received>& received = model.received();
  EXPECT_EQ(received[2].text, u"2,6,1");
  EXPECT_EQ(received[4].first, 5);
  // Index 4 is the second add_feature: a repeated call is logged again and does not replace the
  // first.
  EXPECT_EQ(received[4].second, 4);
  // A null name is still logged, with empty text.
  EXPECT_EQ(received[5].text, u"");
}

TEST_F(Meta_Capabilities, TheDriverPathIsKept) {
  VX_Meta_Capabilities meta;
  EXPECT_TRUE(meta.get_driver_path().empty());
  meta.set_version(u"1.00");
  meta.set_flags(0);
  meta.set_driver_path(u"C:\\Nivra\\plotters\\driver.nvd");
  meta.set_by_line(u" - by KORVA");
  EXPECT_EQ(meta.get_driver_path(), u"C:\\Nivra\\plotters\\driver.nvd");
  EXPECT_EQ(operations(meta),
            (std::vector<std::string>{"set_version", "set_flags", "set_driver_path", "set_by_line"}));
  EXPECT_EQ(meta.received()[3].text, u" - by KORVA");
}

TEST_F(Meta_Capabilities, FamilyAndModelAreCopiedWhenSet) {
  VX_Meta_Capabilities meta;
  EXPECT_FALSE(meta.get_family());
  EXPECT_FALSE(meta.get_model());
  {
    std::unique_ptr<VX_Family> family(new VX_Family);
    std::unique_ptr<VX_Model> model(new VX_Model);
    family->set_name(u"KORVA");
    model->set_name(u"MR-402517");
    meta.set_family(family.get());
    meta.set_model(model.get());
    EXPECT_NE(meta.get_family().get(), family.get());
    // Comes after meta took its copy, so the kept family must show one call and not two.
    family->set_info(u"later");
  }
  // The originals are deleted by now; only meta's copies can answer.
  ASSERT_TRUE(meta.get_family());
  EXPECT_EQ(meta.get_family()->received().size(), 1u);
  EXPECT_EQ(meta.get_family()->received()[0].text, u"KORVA");
  EXPECT_EQ(meta.get_model()->received()[0].text, u"MR-402517");
  EXPECT_EQ(operations(meta), (std::vector<std::string>{"set_family", "set_model"}));

  meta.set_model(nullptr);
  EXPECT_FALSE(meta.get_model());
}

TEST_F(Meta_Capabilities, ACopyCopiesFamilyModelAndWhatWasReceived) {
  {
    VX_Meta_Capabilities meta;
    meta.set_driver_path(u"/plotters/driver.nvd");
    VX_Family family;
    family.set_family_id(0);
    meta.set_family(&family);
    std::unique_ptr<VX_Meta_Capabilities> copy(meta.copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_driver_path(), u"/plotters/driver.nvd");
    EXPECT_EQ(operations(*copy), operations(meta));
    ASSERT_TRUE(copy->get_family());
    EXPECT_NE(copy->get_family().get(), meta.get_family().get());
    EXPECT_EQ(copy->get_family()->received()[0].operation, "set_family_id");
    EXPECT_FALSE(copy->get_model());
  }
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Meta_Capabilities, ACopyThatCannotBeAllocatedIsNull) {
  VX_Meta_Capabilities meta;
  VX_Family family;
  VX_Model model;
  meta.set_family(&family);
  meta.set_model(&model);
  // Counted after the setters, so it includes the copies that meta holds.
  const long before = nivra_test::live_objects();
  // The new capabilities, the family and the model take one allocation each. With nth = 3 two
  // objects exist already, and both must be freed again.
  for (int nth = 1; nth <= 3; ++nth) {
    nivra_test::fail_nth_allocation(nth);
    EXPECT_EQ(meta.copy(), nullptr) << nth;
    EXPECT_EQ(nivra_test::live_objects(), before) << nth;
  }
}

}  // namespace
