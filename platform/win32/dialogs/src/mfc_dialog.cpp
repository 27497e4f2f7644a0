/*
 * Runs a modal dialog on top of a modeless window: DoModal creates it from the template, shows it
 * and hands it to run_modal until it ends. AfxDlgProc ties the window to its CDialog at
 * WM_INITDIALOG and passes later messages to that object. OnInitDialog fills the controls through
 * UpdateData, and OnOK reads them back before it ends the dialog.
 */
#include "win32/mfc_dialog.h"

#include "win32/dialog_driver.h"
#include "win32/test_hooks.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDHelp(template_id), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDialog*>(lparam);
    // Attached before OnInitDialog, which already needs m_hWnd to reach the controls.
    dialog->Attach(window);
    return dialog->OnInitDialog();
  }
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (!object) return 0;
  // Closing the window is the Cancel command, as the dialog manager makes it.
  if (message == WM_CLOSE) return object->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return object->WindowProc(message, wparam, lparam);
}

INT_PTR CDialog::DoModal() {
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  HWND window = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(m_nIDHelp)), parent,
                                   AfxDlgProc, reinterpret_cast<LPARAM>(this));
  if (!window) {
    // WM_INITDIALOG may have attached the object before creation failed.
    Detach();
    return -1;
  }
  // The window goes however the run ends, a failing script included.
  struct Window_Guard {
    CDialog& dialog;
    HWND window;
    ~Window_Guard() {
      // Destroyed while still attached, so the object receives the last messages of its window.
      DestroyWindow(window);
      dialog.Detach();
      DeleteTempMap();
    }
  } guard{*this, window};
  ShowWindow(SW_SHOW);
  win32_dialogs::run_modal(window);
  // A run that stops without EndDialog counts as cancelled.
  return win32_test::dialog_ended(window) ? win32_test::dialog_result(window) : IDCANCEL;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed validation keeps the dialog open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }
