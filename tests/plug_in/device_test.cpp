/*
 * Drives the device object that the plug-in creates: its starting values, the error handler and
 * output object it holds, the definitions it hands out, and its behaviour when writing fails or
 * the user aborts. Setting an error handler also creates the output object, so tests that write or
 * ask for a definition do that first. The tests reach into the plug-in's own device class and
 * compare reference and object counts to see who still owns what. Planted faults and the progress
 * record are process-wide and are reset around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

#include "nivra/exception.h"
#include "plugin_session.h"
#include "raster.h"
#include "rasterdraw.h"

namespace {

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    nivra_test::reset_plotcfg_failures();
    nivra_test::reset_progress();
    nivra_test::record_progress(true);
    ASSERT_TRUE(session_.bound());
    // Taken before the device exists, so a later comparison also counts whatever the device itself
    // leaves behind.
    baseline_ = nivra_test::live_objects();
    device_.reset(session_.driver().create_device());
    ASSERT_TRUE(device_);
  }
  void TearDown() override {
    // The device goes first, while the session still holds the plug-in whose code deletes it.
    device_.reset();
    nivra_test::reset_plotcfg_failures();
    nivra_test::reset_allocation_failure();
    nivra_test::output_take_short_write(-1);
    nivra_test::record_progress(false);
  }
  // The device as the plug-in built it; its fields are plain data.
  RASTER_Driver& raster() { return *static_cast<RASTER_Driver*>(device_.get()); }

  PluginSession session_;
  long baseline_ = 0;
  std::unique_ptr<VX_Plotter_Device_Data> device_;
};

TEST_F(DeviceTest, AFreshDeviceHasItsStartingValuesAndFiveActions) {
  EXPECT_EQ(1, raster().m_picture_counter);
  EXPECT_EQ(0, raster().m_color_system);
  EXPECT_EQ(0, raster().m_dpi);
  EXPECT_FALSE(raster().m_raster.has_image());
  EXPECT_FALSE(raster().m_plotter_io);
  EXPECT_EQ(nullptr, raster().m_progress);

  // A set keeps equal functions just once, so five members at the end mean five different
  // functions.
  std::set<VX_Action_Function> functions;
  for (int index : {kActionDot, kActionPolytriangle, kActionImageAtFloatPoint, kActionImageAtPoint, kActionClear}) {
    const VX_Action_Entry& entry = device_->action(index);
    EXPECT_TRUE(entry.set) << index;
    EXPECT_EQ(device_.get(), entry.owner) << index;
    EXPECT_EQ(0u, entry.data) << index;
    EXPECT_NE(&VK_Standard_Action, entry.function) << index;
    functions.insert(entry.function);
  }
  EXPECT_EQ(5u, functions.size()) << "each action has its own function";
  // These actions are not replaced by the plug-in and must still point to the host's standard
  // function.
  for (int index : {kActionRgb32Image, kActionIndex8Image, kActionBitonalImage}) {
    EXPECT_EQ(&VK_Standard_Action, device_->action(index).function) << index;
  }

  const VX_Renderer_Options* options = device_->get_renderer_options();
  ASSERT_EQ(options, device_->get_default_renderer_options());
  EXPECT_EQ(8, options->buffer_depth());
  EXPECT_EQ(1.0f, options->pixel_aspect());
  EXPECT_EQ(0, options->window_origin().x);
  EXPECT_EQ(32767, options->window_size().x);
  EXPECT_EQ(32767, options->window_size().y);
  EXPECT_EQ(nullptr, device_->query(0));
  EXPECT_NE(nullptr, device_->get_option_table());
}

TEST_F(DeviceTest, ADeviceThatCannotBeAllocatedIsNotMade) {
  nivra_test::fail_nth_allocation(1);
  // A failed allocation is answered with a null pointer here and not with an exception, so the
  // caller has to check for it.
  EXPECT_EQ(nullptr, session_.driver().create_device());
}

TEST_F(DeviceTest, ANewErrorHandlerReplacesTheHandlerAndTheOutputObject) {
  // Both handlers exist before anything is counted, so changing from one to the other must leave
  // the number of live objects as it is.
  VX_Smart_Pointer<VX_Error_Handler> first(new VX_Error_Handler), second(new VX_Error_Handler);
  device_->set_error_handler(first);
  ASSERT_TRUE(raster().m_plotter_io);
  const VX_Plotter_IO* first_output = raster().m_plotter_io.get();
  const long with_first = nivra_test::live_objects();
  device_->set_error_handler(second);
  EXPECT_NE(first_output, raster().m_plotter_io.get());
  EXPECT_EQ(with_first, nivra_test::live_objects()) << "the first output object was freed";
  EXPECT_EQ(1, nivra_test::pool_count(first.get())) << "only the test holds the first handler";
  // One reference is the test's and at least one more belongs to the device or its output object;
  // how they share them is left open.
  EXPECT_GE(nivra_test::pool_count(second.get()), 2);
}

// The handler is set once successfully, and then each of two steps in making a new output object
// fails. The error must come out, and the device must keep the output object it had.
TEST_F(DeviceTest, ErrorHandlerErrorsKeepTheOutputObjectThatExists) {
  device_->set_error_handler(session_.handler);
  const VX_Plotter_IO* output = raster().m_plotter_io.get();
  struct Case {
    std::function<void()> arrange;
    std::u16string item;
  };
  for (const Case& c : {Case{[] { nivra_test::fail_nth_allocation(1); }, u"pCF"},
                        Case{[] { nivra_test::fail_creator("VK_Create_Plotter_IO"); }, u"m_plotter_io"}}) {
    c.arrange();
    try {
      device_->set_error_handler(session_.handler);
      ADD_FAILURE() << "no error";
    } catch (const VX_Error& error) {
      EXPECT_EQ(100, error.message_id());
      EXPECT_EQ(u"raster", std::u16string(error.where()));
      EXPECT_EQ(c.item, std::u16string(error.second_text()));
      EXPECT_STREQ("$Workfile: raster $ $Revision: 37 $", error.revision());
    }
    EXPECT_EQ(output, raster().m_plotter_io.get());
  }
}

TEST_F(DeviceTest, EveryDefinitionItHandsOutIsNewAndTheCallersOwn) {
  device_->set_error_handler(session_.handler);
  std::unique_ptr<VX_Plotter_Definition> first(device_->get_plotter_definition());
  std::unique_ptr<VX_Plotter_Definition> second(device_->get_plotter_definition());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // Deleting one definition must not take anything from the other, which is used right after.
  first.reset();
  EXPECT_TRUE(second->get_meta_capabilities());
  EXPECT_TRUE(second->Custom_Config_UI_Available()) << "the plug-in's own definition";

  nivra_test::fail_nth_allocation(1);
  try {
    // Should no error come, the delete keeps the unwanted definition from leaking before FAIL ends
    // the test.
    delete device_->get_plotter_definition();
    FAIL() << "no error";
  } catch (const VX_Error& error) {
    // The message number is 101 here, while a failure to make the output object gives 100.
    EXPECT_EQ(101, error.message_id());
    EXPECT_EQ(u"RASTER_Driver::get_plotter_definition", std::u16string(error.where()));
    EXPECT_EQ(u"raster", std::u16string(error.second_text()));
  }
}

// The first two bytes go through, then just three of the next five are taken. That failure is
// reported to the progress object, and the two writes that follow are dropped without another
// report.
TEST_F(DeviceTest, AShortWriteIsReportedOnceAndTheRestOfThePictureIsDropped) {
  device_->set_error_handler(session_.handler);
  std::unique_ptr<VX_Plotter_Definition> definition(device_->get_plotter_definition());
  // The target already holds a text, which shows at the end whether the broken job has touched it.
  const auto output = session_.staged.dir().write("plot.prn", "earlier");
  VX_Smart_Pointer<VX_Planora_Shoebox> product = definition->get_shoebox()->get_product_shoebox();
  product->set_output_name(wide(output).c_str());
  VX_Progress progress;
  raster().m_progress = &progress;
  // The output name lies in the definition's shoebox, so name and definition have to be set before
  // begin_job.
  raster().m_plotter_io->set_plotter_definition(definition.get());
  VX_Document_Info info(u"sheet");
  ASSERT_TRUE(raster().m_plotter_io->begin_job(&info));

  raster().write_plotter_data("ab", 2);
  nivra_test::output_take_short_write(3);
  raster().write_plotter_data("cdefg", 5);
  raster().write_plotter_data("hi", 2);
  raster().write_plotter_data("jk", 2);
  EXPECT_EQ(std::vector<int>{2}, nivra_test::progress_status_calls());
  raster().m_plotter_io->end_job();
  std::ifstream written(output, std::ios::binary);
  EXPECT_EQ("earlier", std::string(std::istreambuf_iterator<char>(written), {})) << "a job cut short replaces nothing";
  // The progress object is a local variable; the device outlives it and must not keep its address.
  raster().m_progress = nullptr;
}

TEST_F(DeviceTest, WithoutAnOutputObjectNothingIsWritten) {
  raster().write_plotter_data("ab", 2);
  // With no output object there is nothing that could fail, so the write must not be marked as
  // failed either.
  EXPECT_EQ(0, raster().m_write_failed);
}

TEST_F(DeviceTest, AbortIsAskedOfTheProgressObjectOnly) {
  EXPECT_FALSE(raster().is_plot_aborted());
  VX_Progress progress;
  raster().m_progress = &progress;
  // The first poll answers no and the second yes, so a device that asked twice in one call would
  // fail the check below.
  nivra_test::progress_abort_at_poll(2);
  EXPECT_FALSE(raster().is_plot_aborted());
  EXPECT_TRUE(raster().is_plot_aborted());
  raster().m_progress = nullptr;
}

TEST_F(DeviceTest, ADeletedDeviceLeavesNothingBehind) {
  VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
  device_->set_error_handler(handler);
  delete device_->get_plotter_definition();
  device_.reset();
  // The baseline was counted before both the device and this handler were made, so the handler
  // accounts for the one extra object.
  EXPECT_EQ(baseline_ + 1, nivra_test::live_objects()) << "only the test's handler is left";
  EXPECT_EQ(1, nivra_test::pool_count(handler.get()));
}

}  // namespace
