// Runs custom-properties dialogs as a person would, with a script in C++ for
// each dialog shown, in the order they appear: the dialog itself first, then
// each Paper Config dialog opened from it.
#pragma once

#include <deque>
#include <string>
#include <tuple>

#include "dialog_fixture.h"
#include "dlg_detail_setting.h"
#include "export_flag.h"
#include "paper_values.h"

using win32_dialogs::Dialog_Driver;

inline bool enabled(const Dialog_Driver& driver, int id) { return IsWindowEnabled(GetDlgItem(driver.dialog(), id)); }
inline bool checked(const Dialog_Driver& driver, int id) {
  return SendMessageW(GetDlgItem(driver.dialog(), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline int selection(const Dialog_Driver& driver, int id) {
  return static_cast<int>(SendMessageW(GetDlgItem(driver.dialog(), id), CB_GETCURSEL, 0, 0));
}
inline std::u16string text(const Dialog_Driver& driver, int id) {
  WCHAR buffer[64] = {};
  GetWindowTextW(GetDlgItem(driver.dialog(), id), buffer, 64);
  return buffer;
}

// The seven shared paper values, in record order after gamma and bothway.
inline std::vector<int> paper_values() {
  return {inkdensity, delaytime, feedoffset, vacuum, adjustmode, paperthick, gap};
}

// The "Bidirectional Printing" box after a stored value is shown: 0 and 1
// set it, any other value leaves it as it was.
inline bool bothway_box_after(bool ticked_before, int stored) {
  return stored == 0 || stored == 1 ? stored == 1 : ticked_before;
}
// Cases of a box ticked or not before a stored value is shown, by name.
inline std::string bothway_case_name(const testing::TestParamInfo<std::tuple<bool, int>>& info) {
  const int stored = std::get<1>(info.param);
  return std::string(std::get<0>(info.param) ? "Ticked" : "Unticked") + "Stored" +
         (stored < 0 ? "Minus" + std::to_string(-stored) : std::to_string(stored));
}

class Session_Test : public Custom_Dialog_Test {
 protected:
  using Main_Script = std::function<void(CDlgCustomSettings&, Dialog_Driver&)>;
  using Paper_Config_Script = std::function<void(CDlgDetailSetting&, Dialog_Driver&)>;

  // Queues the script of the next Paper Config dialog.
  void then_paper_config(Paper_Config_Script script) { paper_config_.push_back(std::move(script)); }

  // Runs one custom-properties dialog on the built definition.
  INT_PTR session(const Host_Definition_Builder& builder, const Main_Script& script) {
    return session(VX_Smart_Pointer<VX_Plotter_Definition>(builder.build().release()), script);
  }
  // Runs one custom-properties dialog on a definition the test keeps.
  INT_PTR session(const VX_Smart_Pointer<VX_Plotter_Definition>& definition, const Main_Script& script) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgCustomSettings dialog(definition, nullptr);
    bool first = true;
    win32_dialogs::set_modal_hook([&](HWND window) {
      Dialog_Driver driver(window);
      if (first) {
        first = false;
        script(dialog, driver);
        return;
      }
      ASSERT_FALSE(paper_config_.empty()) << "a Paper Config dialog without a script";
      auto* paper_config = dynamic_cast<CDlgDetailSetting*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(nullptr, paper_config);
      const Paper_Config_Script next = std::move(paper_config_.front());
      paper_config_.pop_front();
      next(*paper_config, driver);
    });
    return dialog.DoModal();
  }

  std::deque<Paper_Config_Script> paper_config_;
};

// The papers and cartridges of a definition.
struct Paper_Choice {
  int color8_mode = 0;
  int cartridge = 0;
  int matte = 0;
  int photo = 0;
};

// The definition of the handler tests: every per-paper setting of the
// resolution with its capability (gamma 2.2, one way, paper values 1, -3, 4,
// 5, 6, 2, 3 in settings order), and the papers chosen.
inline Host_Definition_Builder paper_definition(float dpi = 360, Paper_Choice papers = {}) {
  Host_Definition_Builder builder = at_resolution(dpi);
  const char16_t* suffix = dpi == 360 ? u"_360" : u"_720";
  const std::pair<const char16_t*, int> values[] = {
      {u"GammaMode", 2},     {u"BothSideProcess", 0}, {u"CutAdjustMode", 1}, {u"FeedOffset", -3},
      {u"InkDensity", 4},    {u"PathDelayTime", 5},   {u"PaperThick", 6},    {u"VacuumIndex", 2},
      {u"PlatenGapMode", 3},
  };
  for (const auto& [name, value] : values) {
    const std::u16string item = std::u16string(name) + suffix;
    builder.item(item, value).capability(item);
  }
  const std::pair<const char16_t*, int> choices[] = {{u"PaperKindMode_mk", papers.matte},
                                                      {u"PaperKindMode_pk", papers.photo},
                                                      {u"CartrigeOpt", papers.cartridge},
                                                      {u"Color8Mode", papers.color8_mode}};
  for (const auto& [name, value] : choices) builder.item(name, value).capability(name);
  return builder;
}
