// The class library's dialog data exchange: between a dialog's members and
// its controls, in one direction per run.
#pragma once

#include "win32/mfc_window.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control of `id`, remembered as the one the next validation is about.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed (the message was shown already).
  [[noreturn]] void Fail();

  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// Check box state and an int (0 unchecked, 1 checked).
void DDX_Check(CDataExchange* exchange, int id, int& value);
// Attaches the control to the object at the first exchange.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// A drop-down list's text: to the list, selects the first entry that begins
// with the text (case ignored; no such entry, no change); from it, the
// selected entry's text.
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
// As DDX_CBString, but an entry is selected only by its whole text.
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value);
// An edit's text; set only when it differs.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// To the controls, limits the last edit's typing to `count` characters; from
// them, a longer text shows the standard message and fails the exchange.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);
