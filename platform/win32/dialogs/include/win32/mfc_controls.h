// The class library's control objects: each is a window object whose
// operations send its control the standard messages.
#pragma once

#include "win32/mfc_window.h"

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
};

class CStatic : public CWnd {};

class CComboBox : public CWnd {
 public:
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int select);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  void ResetContent();
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int FindString(int start_after, LPCWSTR prefix) const;
  int SelectString(int start_after, LPCWSTR prefix);

  // An owner-drawn list draws each entry here; the base draws nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

class CEdit : public CWnd {
 public:
  void SetSel(int start, int end, BOOL no_scroll = FALSE);
  void LimitText(int chars = 0);
  void ReplaceSel(LPCWSTR text, BOOL can_undo = FALSE);
};

class CSliderCtrl : public CWnd {
 public:
  void SetRange(int low, int high, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetTicFreq(int frequency);
  int SetPageSize(int size);
  int GetPageSize() const;
  void SetPos(int position);
  int GetPos() const;
};
