// A dialog on the layer's test template that records what reaches its
// handlers, and a fixture that runs it with a script written in C++.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layer_ids.h"
#include "win32/dialog_driver.h"
#include "win32/mfc_controls.h"
#include "win32/mfc_data_exchange.h"
#include "win32/mfc_dialog.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"

// An owner-drawn list that records what it is asked to draw.
class Drawn_List : public CComboBox {
 public:
  // DrawItem writes through this pointer without a null test, so the owning dialog has to set it
  // before the list is first drawn.
  std::vector<std::string>* events = nullptr;
  // itemID is unsigned, so the cast turns the all-ones value of an empty selection into -1: a list
  // with nothing chosen records "draw -1". The state words follow in a fixed order, as in "draw 2
  // disabled focus", because tests compare whole strings.
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    events->push_back("draw " + std::to_string(static_cast<int>(draw->itemID)) +
                      ((draw->itemState & ODS_DISABLED) ? " disabled" : "") +
                      ((draw->itemState & ODS_FOCUS) ? " focus" : ""));
  }
};

// One object may be opened several times: the exchanged values and the limit carry over from one
// DoModal to the next, while the events start anew in OnInitDialog.
class Recording_Dialog : public CDialog {
 public:
  Recording_Dialog() : CDialog(IDD_LAYER_TEST) { m_drawn_list.events = &events; }

  // Declared before m_drawn_list, which holds its address, so that it is destroyed after the list.
  std::vector<std::string> events;
  Drawn_List m_drawn_list;
  int m_check = 0;
  CString m_list_text;
  CString m_edit_text;
  // Read again at each exchange, so a test can tighten it while the dialog is open and make the
  // next exchange fail.
  int m_edit_limit = 3;
  std::function<void(Recording_Dialog&)> on_edit_update;  // runs inside the EN_UPDATE handler

  // The list and the slider are filled before the base call, since that runs the first exchange
  // and m_list_text can select only a string that is already there.
  BOOL OnInitDialog() override {
    CComboBox* list = static_cast<CComboBox*>(GetDlgItem(IDC_LIST));
    for (LPCWSTR text : {u"Alpha", u"beta", u"Bravo", u"Gamma"}) list->AddString(text);
    CSliderCtrl* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER));
    slider->SetRange(-5, 5);
    // Drops the events of an earlier opening and of the filling above.
    events.clear();
    return CDialog::OnInitDialog();
  }

  void record(const std::string& event) { events.push_back(event); }

 protected:
  // The length check comes right after the edit's own exchange, as MFC requires, so that a failure
  // points at the edit. By then the values above have already been exchanged.
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Check(exchange, IDC_CHECK, m_check);
    DDX_Control(exchange, IDC_DRAWN_LIST, m_drawn_list);
    DDX_CBString(exchange, IDC_LIST, m_list_text);
    DDX_Text(exchange, IDC_EDIT, m_edit_text);
    DDV_MaxChars(exchange, m_edit_text, m_edit_limit);
  }
  void OnCheck() { record("check"); }
  void OnRadioA() { record("radio A"); }
  void OnRadioB() { record("radio B"); }
  void OnRadioC() { record("radio C"); }
  void OnListChange() { record("selchange " + std::to_string(static_cast<CComboBox*>(GetDlgItem(IDC_LIST))->GetCurSel())); }
  void OnListCloseup() { record("closeup"); }
  void OnEditUpdate() {
    CString text;
    GetDlgItem(IDC_EDIT)->GetWindowText(text);
    record("update " + win32::to_utf8(text.str()));
    // Called after the event is recorded, so the record holds the text as it was before the hook
    // changed anything.
    if (on_edit_update) on_edit_update(*this);
  }
  void OnSliderDraw(NMHDR*, LRESULT* result) {
    record("customdraw " + std::to_string(static_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER))->GetPos()));
    *result = CDRF_DODEFAULT;
  }
  void OnSliderReleased(NMHDR*, LRESULT*) { record("released"); }
  BOOL OnHelpInfo(HELPINFO* info) {
    record("help " + std::to_string(info->iCtrlId));
    return TRUE;
  }
  void OnPush() { record("push"); }
  void OnCancel() override {
    // Recorded before the base call ends the dialog. A dialog that is closed without its handlers
    // leaves no such event.
    record("cancel");
    CDialog::OnCancel();
  }

  DECLARE_MESSAGE_MAP()
};

class Dialog_Layer : public testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryW(win32::to_wide(LAYER_RESOURCES).c_str());
    ASSERT_NE(nullptr, m_module);
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
    win32_test::clear_message_boxes();
  }
  // The hooks go first because they may refer to a test's locals. The previous resource handle is
  // restored before the module that it replaced is freed.
  void TearDown() override {
    win32_dialogs::set_modal_hook(nullptr);
    win32_test::set_message_box_handler(nullptr);
    AfxSetResourceHandle(m_previous);
    FreeLibrary(m_module);
    EXPECT_TRUE(win32_test::live_windows().empty()) << "a dialog window is left";
  }

  // Runs the dialog with `script` acting on it; answers DoModal's result.
  INT_PTR run(std::function<void(win32_dialogs::Dialog_Driver&)> script) {
    win32_dialogs::set_modal_hook([&](HWND window) {
      win32_dialogs::Dialog_Driver driver(window);
      dialog.events.clear();  // what the first redraw sent
      script(driver);
    });
    return dialog.DoModal();
  }

  Recording_Dialog dialog;

 private:
  HMODULE m_module = nullptr;
  HINSTANCE m_previous = nullptr;
};
