// The class library's modal dialog. DoModal builds the dialog from its
// template in the current resource module, runs OnInitDialog and then hands
// the dialog to the modal hook (a script of a test or of the host program)
// until it ends; then the window is destroyed.
#pragma once

#include "win32/mfc_window.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  // The end code: IDOK, IDCANCEL, or -1 when the dialog could not be made.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();  // data exchange to the controls; TRUE
  virtual void OnOK();          // data exchange from the controls, then ends with IDOK
  virtual void OnCancel();      // ends with IDCANCEL
  void EndDialog(int result);

 protected:
  UINT m_nIDHelp;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
