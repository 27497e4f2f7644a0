/*
 * Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives:
 * TRUE reads the controls, FALSE fills them. The list, text and check functions first call
 * PrepareCtrl or PrepareEditCtrl, which remember the control. DDV_MaxChars relies on that memory,
 * so it has to follow directly after the DDX call for the same field.
 */
#include "win32/mfc_data_exchange.h"

#include "win32/text.h"

HWND CDataExchange::PrepareCtrl(int id) {
  m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_bEditLastControl = FALSE;
  return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  PrepareCtrl(id);
  // Set after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return m_hWndLastControl;
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND button = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageW(button, BM_GETCHECK, 0, 0));
  } else {
    SendMessageW(button, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // The exchange runs again with every UpdateData, so a control that already has its window is
  // left alone.
  if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

namespace {

void exchange_list_text(CDataExchange* exchange, int id, CString& value, bool whole) {
  HWND list = exchange->PrepareCtrl(id);
  CWnd* object = CWnd::FromHandle(list);
  if (!object) return;
  if (exchange->m_bSaveAndValidate) {
    object->GetWindowText(value);
    return;
  }
  const auto text = reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value));
  if (!whole) {
    // Selects the first entry that begins with the text, so "Red" can pick "Reddish"; the exact
    // variant below needs the whole text to match.
    SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), text);
    return;
  }
  const LRESULT found = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
  // Without a match the list keeps its selection.
  if (found != CB_ERR) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

}  // namespace

void DDX_CBString(CDataExchange* exchange, int id, CString& value) { exchange_list_text(exchange, id, value, false); }

void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value) { exchange_list_text(exchange, id, value, true); }

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND edit = exchange->PrepareEditCtrl(id);
  CWnd* object = CWnd::FromHandle(edit);
  if (!object) return;
  if (exchange->m_bSaveAndValidate) {
    object->GetWindowText(value);
    return;
  }
  CString shown;
  object->GetWindowText(shown);
  // Setting an equal text would still notify the parent and move the caret to the start, so it is
  // skipped.
  if (!(shown == value)) object->SetWindowText(value);
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count) {
  if (!exchange->m_bSaveAndValidate) {
    // While filling the dialog, the limit goes to the edit itself, which then cuts longer input.
    if (exchange->m_bEditLastControl) SendMessageW(exchange->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    return;
  }
  if (value.GetLength() <= count) return;
  AfxMessageBox(win32::format_wide(u"Enter no more than %d characters.", count).c_str(), MB_ICONEXCLAMATION);
  // The focus moves before Fail, which in MFC ends the exchange with an exception, so nothing
  // after it would run.
  SetFocus(exchange->m_hWndLastControl);
  exchange->Fail();
}
