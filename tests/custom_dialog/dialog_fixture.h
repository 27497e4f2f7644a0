// Opens the custom-properties dialog on a host definition, with the
// plug-in's code attached as a staged copy, and checks it while it is open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "attached_plugin.h"
#include "dlg_custom_settings.h"
#include "host_definition.h"
#include "win32/dialog_driver.h"
#include "win32/gdi_test_hooks.h"
#include "win32/test_hooks.h"

// The `show` line of one control.
inline std::string shown_line(const win32_dialogs::Dialog_Driver& driver, int id) {
  const std::string text = driver.show();
  const std::string prefix = "\n" + std::to_string(id) + " ";
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos) return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

class Custom_Dialog_Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plug_in_.attached());
    win32_test::clear_message_boxes();
    win32_test::set_screen_palette(false);
  }
  void TearDown() override {
    win32_dialogs::set_modal_hook(nullptr);
    EXPECT_TRUE(win32_test::live_windows().empty());
  }

  using Check = std::function<void(CDlgCustomSettings&, win32_dialogs::Dialog_Driver&)>;
  // Runs the dialog on the built definition; `check` sees it open.
  INT_PTR open(const Host_Definition_Builder& builder, const Check& check) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    VX_Smart_Pointer<VX_Plotter_Definition> definition(builder.build().release());
    CDlgCustomSettings dialog(definition, nullptr);
    win32_dialogs::set_modal_hook([&](HWND window) {
      win32_dialogs::Dialog_Driver driver(window);
      check(dialog, driver);
    });
    return dialog.DoModal();
  }

  std::filesystem::path settings_file() const { return plug_in_.staged().folder() / "korva402517.px_"; }

  Attached_Plug_In plug_in_;
};

// A host definition of one colour entry at a resolution.
inline Host_Definition_Builder at_resolution(float dpi, int depth = 256) {
  Host_Definition_Builder builder;
  builder.entries({{u"Colors", 0, depth, {{dpi, dpi}}}}).current_resolution(dpi, dpi);
  return builder;
}
