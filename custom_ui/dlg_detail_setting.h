// The "Paper Config" dialog: edits copies of the seven paper values and gives
// them back only on OK.
#pragma once

#include "custom_items.h"
#include "win32/mfc_controls.h"
#include "win32/mfc_data_exchange.h"
#include "win32/mfc_dialog.h"

class CDlgDetailSetting : public CDialog {
 public:
  explicit CDlgDetailSetting(CWnd* parent = nullptr);
  ~CDlgDetailSetting() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  CString m_feedoffset_text;
  int m_feedoffset = 0;
  CString m_delaytime_text;
  int m_delaytime = 0;
  CString m_paperthick_text;
  int m_paperthick = 0;
  CString m_adjustmode_text;
  int m_adjustmode = 0;
  CString m_gap_text;
  int m_gap = 0;
  int m_vacuum = 0;
  CSliderCtrl m_inkdensity_slider;
  CSliderCtrl m_delaytime_slider;
  CSliderCtrl m_feedoffset_slider;
  CSliderCtrl m_vacuum_slider;
  CString m_inkdensity_text;
  int m_inkdensity = 0;

  // One row of the edit validation: an edit, its value and text members,
  // whether a sign may lead, its bounds with their texts, and its slider.
  struct Edit_Rule;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;
  void OnCancel() override;

  void OnBnClickedResetToDefaults();
  void OnSelchangeCutMethod();
  void OnSliderChanged(NMHDR* header, LRESULT* result);
  void OnSuctionRedrawn(NMHDR* header, LRESULT* result);
  void OnEnUpdateColorDensity();
  void OnEnUpdateDryingTime();
  void OnEnUpdateFeedAdjustment();
  void OnEnUpdatePaperThickness();
  void OnSelchangePlatenGap();

  DECLARE_MESSAGE_MAP()

 private:
  void validate_edit(const Edit_Rule& rule);
  void show_values();
  void set_up_slider(CSliderCtrl& slider, int low, int high, int frequency, int position);
  void show_number(int id, CString& text, int value);
  void fill_list(int id, const Named_Value_Entry* table, int selection);

  // Where the dialog last put slider 1040, or the user last moved it.
  int m_vacuum_shown = 0;
};
