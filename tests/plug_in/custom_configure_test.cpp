// The custom-properties entry, through the staged plug-in as the host calls it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nivra/test_hooks.h"
#include "plugin_session.h"
#include "win32/dialog_driver.h"

namespace {

using win32_dialogs::Dialog_Driver;

// Runs the modal dialog without a user: configure installs a hook that drives the dialog while
// CustomConfigure is still waiting for it. After each test no window may be left alive.
class Custom_Configure : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.bound()); }
  void TearDown() override {
    // The hook refers to the act parameter of a configure call that has returned, so it must not
    // be there when a later dialog opens.
    win32_dialogs::set_modal_hook(nullptr);
    EXPECT_TRUE(win32_test::live_windows().empty());
  }

  // The dialog is handed to `act`; answers what CustomConfigure returned.
  bool configure(VX_Plotter_Definition& definition, std::function<void(Dialog_Driver&)> act, HWND parent = nullptr) {
    // Has to be in place before CustomConfigure is called, since that call comes back only when
    // the dialog is over.
    win32_dialogs::set_modal_hook([&](HWND window) {
      Dialog_Driver driver(window);
      act(driver);
    });
    return definition.CustomConfigure(parent);
  }

  PluginSession session;
};

TEST_F(Custom_Configure, CancelAnswersFalseAndTheCallersDefinitionLivesOn) {
  VX_Smart_Pointer<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  ASSERT_TRUE(definition);
  // Taken before the dialog runs, so the later check compares with this number and depends on no
  // fixed count.
  const long references = nivra_test::pool_count(definition.get());
  std::string caption;
  EXPECT_FALSE(configure(*definition, [&](Dialog_Driver& driver) {
    // The caption is the first line of what show returns, so the text is cut at the first line
    // break.
    caption = driver.show().substr(0, driver.show().find('\n'));
    driver.cancel();
  }));
  EXPECT_EQ("\"KORVA Custom Properties\"", caption) << "the plug-in's own template";
  EXPECT_EQ(references, nivra_test::pool_count(definition.get()));
  EXPECT_TRUE(definition->get_plotter_configuration());
}

TEST_F(Custom_Configure, TheDialogBelongsToTheHostsWindow) {
  VX_Smart_Pointer<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  const HWND host = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(nullptr, host);
  HWND parent = nullptr;
  configure(*definition, [&](Dialog_Driver& driver) {
    // The parent can be asked for only in here, because the dialog is gone once configure returns.
    parent = GetParent(driver.dialog());
    driver.cancel();
  }, host);
  // TearDown expects no live window, so the host window has to go first; the comparison after it
  // needs just the handle's value.
  DestroyWindow(host);
  EXPECT_EQ(host, parent);
}

TEST_F(Custom_Configure, OkAnswersTrueClosingAnswersFalse) {
  VX_Smart_Pointer<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  EXPECT_TRUE(configure(*definition, [](Dialog_Driver& driver) { driver.ok(); }));
  EXPECT_FALSE(configure(*definition, [](Dialog_Driver& driver) { driver.close(); }));
  // An act that does nothing must not hang the test, and the result has to be the same as for a
  // cancel.
  EXPECT_FALSE(configure(*definition, [](Dialog_Driver&) {})) << "a dialog left open is cancelled";
}

TEST_F(Custom_Configure, TheDialogEditsTheItemsOfThatDefinition) {
  VX_Smart_Pointer<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  VX_Custom_Configurations items;
  // The item is set to true, and the check box must come up checked to match it.
  items.add(u"RASTER_ChangeColor", VX_Std_Boolean_Custom_Data(true));
  definition->get_plotter_configuration()->set_custom_configuration(&items);
  std::string line;
  configure(*definition, [&](Dialog_Driver& driver) {
    const std::string shown = driver.show();
    // The line break in front ties the number to the start of a line, so 11001 would not match. In
    // "cap\n1001 x\n" the match is at 3 and the next break at 10, so 10 - 3 - 1 = 6 characters are
    // taken from position 4: "1001 x".
    const std::size_t at = shown.find("\n1001 ");
    line = shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
  });
  EXPECT_EQ("1001 checkbox \"Apply Color Conversion\" enabled visible checked", line);
}

// The definition starts with a count of zero. If CustomConfigure took a counted reference and
// released it in the ordinary way, the count would fall back to zero and delete an object that the
// unique_ptr still owns.
TEST_F(Custom_Configure, ADefinitionThatNoCountedReferenceHoldsIsNeitherDeletedNorHeld) {
  std::unique_ptr<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  ASSERT_TRUE(definition);
  EXPECT_TRUE(configure(*definition, [](Dialog_Driver& driver) { driver.ok(); }));
  EXPECT_EQ(0, nivra_test::pool_count(definition.get())) << "no reference is left behind";
  EXPECT_TRUE(definition->get_plotter_configuration()) << "still alive; its owner deletes it";
}

TEST_F(Custom_Configure, TheUserInterfaceIsAvailableAlsoWithoutCustomItems) {
  VX_Smart_Pointer<VX_Plotter_Definition> definition(session.factory().VK_Create_Plotter_Definition(session.handler));
  // Removes the items, so that neither the answer about the user interface nor the opening of the
  // dialog can depend on them.
  definition->get_plotter_configuration()->set_custom_configuration(nullptr);
  EXPECT_TRUE(definition->Custom_Config_UI_Available());
  EXPECT_FALSE(configure(*definition, [](Dialog_Driver& driver) { driver.cancel(); })) << "and it opens";
}

}  // namespace
