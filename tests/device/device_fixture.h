// A device of the plug-in's code, attached as the plug-in, with an output
// object, ready to take host definitions.
#pragma once

#include <gtest/gtest.h>

#include "attached_plugin.h"
#include "host_definition.h"
#include "nivra/exception.h"
#include "nivra/test_hooks.h"
#include "raster.h"
#include "win32/test_hooks.h"

class Device_Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plug_in_.attached());
    device_.set_error_handler(VX_Smart_Pointer<VX_Error_Handler>(new VX_Error_Handler));
  }
  void TearDown() override { win32_test::set_program_path(u""); }

  // Hands the device a host definition, as the host does.
  void take(const Host_Definition_Builder& builder) { device_.set_plotter_definition(builder.build().get()); }
  void configure(const Host_Definition_Builder& builder) {
    take(builder);
    device_.establish_configuration();
  }

  Attached_Plug_In plug_in_;
  RASTER_Driver device_;
};

// Expects a VX_Error of that id and where-text from `call`.
template <class Call>
void expect_error(int id, const std::u16string& where, Call call) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const VX_Exception& error) {
    EXPECT_EQ(id, error.message_id());
    EXPECT_EQ(where, std::u16string(error.where()));
    EXPECT_STREQ("$Workfile: raster $ $Revision: 37 $", error.revision());
  }
}
