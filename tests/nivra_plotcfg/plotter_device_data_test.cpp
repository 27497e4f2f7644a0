/*
 * Exercises the device data base class through a small derived device that logs the steps the base
 * class calls on it. The fixture gives a test its own device and a count of live objects taken
 * beforehand. The host's calls ending in "_all" are made in the order establish, begin, update,
 * end, and the log must show the same order. The last test destroys the device by hand and counts
 * what is left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nivra/plotter_device_data.h"
#include "nivra/test_hooks.h"

namespace {

void device_dot() {}

class Recording_Device : public VX_Plotter_Device_Data {
 public:
  int establish_configuration() override {
    calls.push_back("establish");
    return 0;
  }
  void begin_picture(VX_Document_Info*) override { calls.push_back("begin"); }
  void update(const VX_Int_Rectangle& area) override { calls.push_back("update " + std::to_string(area.right)); }
  void end_picture() override { calls.push_back("end"); }

  std::vector<std::string> calls;
};

class Plotter_Device_Data : public ::testing::Test {
 protected:
  // Members are initialised in order of declaration, so this count is taken before the device
  // exists. Move it below the device and the sums in the destruction test no longer add up.
  const long baseline = nivra_test::live_objects();
  std::unique_ptr<Recording_Device> device{new Recording_Device};
};

TEST_F(Plotter_Device_Data, InstallingAnActionWritesOwnerFunctionZeroAndSet) {
  // The two ends of the table and one index between them. The throws after the loop are for -1 and
  // size, one step beyond either end.
  for (const int index : {0, 87, VX_Action_Table::size - 1}) {
    SCOPED_TRACE(index);
    device->set_action(index, device_dot);
    const VX_Action_Entry& entry = device->action(index);
    EXPECT_EQ(entry.owner, device.get());
    EXPECT_EQ(entry.function, &device_dot);
    EXPECT_EQ(entry.data, 0u);
    EXPECT_TRUE(entry.set);
    // Installing a null function is the way to clear an entry: its set flag goes back to false.
    device->set_action(index, nullptr);
    EXPECT_FALSE(device->action(index).set);
  }
  EXPECT_THROW(device->set_action(-1, device_dot), std::out_of_range);
  EXPECT_THROW(device->set_action(VX_Action_Table::size, device_dot), std::out_of_range);
}

TEST_F(Plotter_Device_Data, StandardActionsReplaceOrKeepTheDevicesOwn) {
  device->set_action(87, device_dot);
  // With true, entry 87 keeps the device's own function and the untouched entry 13 gets the
  // standard one. With false, entry 87 is replaced as well.
  device->set_standard_actions(true);
  EXPECT_EQ(device->action(87).function, &device_dot);
  EXPECT_EQ(device->action(13).function, &VK_Standard_Action);
  EXPECT_TRUE(device->action(13).set);
  EXPECT_EQ(device->action(13).owner, device.get());

  device->set_standard_actions(false);
  EXPECT_EQ(device->action(87).function, &VK_Standard_Action);
}

TEST_F(Plotter_Device_Data, HostCallsReachTheDevicesOwnSteps) {
  device->establish_all();
  device->begin_picture_all(nullptr);
  // The log holds the right edge alone, and the second argument is the one that comes back as 99.
  device->update_all(VX_Int_Rectangle(0, 99, 0, 49));
  device->end_picture_all();
  EXPECT_EQ(device->calls, (std::vector<std::string>{"establish", "begin", "update 99", "end"}));
}

TEST_F(Plotter_Device_Data, RendererOptionsKeepAPaletteCopyAndAnyColourSystemCode) {
  VX_Palette palette;
  palette.set_entry(0, 0xFF00FF00u);
  VX_Renderer_Options& options = device->device_renderer_options();
  options.set_palette(palette);
  // Changing the source after set_palette shows that the options hold a copy: entry 0 must still
  // be the earlier colour.
  palette.set_entry(0, 0xFFFFFFFFu);
  EXPECT_EQ(options.palette().entry(0).color, 0xFF00FF00u);

  device->current_renderer_options().set_color_system(static_cast<VX_Color_System>(3));
  EXPECT_EQ(device->current_renderer_options().color_system(), 3);
}

TEST_F(Plotter_Device_Data, DestructionReleasesTheErrorHandlerButNotTheDefinition) {
  // The plain pointer is kept so that the pool can still be asked for this handler's count once
  // the device has gone.
  VX_Error_Handler* handler = new VX_Error_Handler;
  std::unique_ptr<VX_Plotter_Definition> definition(
      new VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>()));
  device->set_error_handler(VX_Smart_Pointer<VX_Error_Handler>(handler));
  // The device gets a plain pointer while the unique_ptr here stays the owner, so the definition
  // has to outlive the device.
  device->set_plotter_definition(definition.get());
  EXPECT_EQ(nivra_test::pool_count(handler), 1);
  device.reset();
  EXPECT_EQ(nivra_test::pool_count(handler), 0);
  EXPECT_EQ(nivra_test::live_objects(), baseline + 2);  // the definition and its class factory
  definition.reset();
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

}  // namespace
