// The class library's file dialog. There is no screen: each dialog is
// recorded and answered by the handler that the program or a test installed
// (win32/file_dialog_test_hooks.h); without one nobody chooses and it is
// cancelled.
#pragma once

#include "win32/mfc.h"
#include "win32/mfc_window.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// What the caller may set before DoModal.
struct OPENFILENAMEW {
  DWORD Flags = 0;
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
};

class CFileDialog {
 public:
  // The filter is "description|pattern|...|" ending with "||".
  CFileDialog(BOOL open_file_dialog, LPCWSTR default_ext = nullptr, LPCWSTR file_name = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr,
              DWORD size = 0, BOOL vista_style = TRUE);
  virtual ~CFileDialog() = default;

  // IDOK with a choice, else IDCANCEL.
  virtual INT_PTR DoModal();
  // The full path of the choice, and its file name without the folder.
  CString GetPathName() const;
  CString GetFileName() const;

  OPENFILENAMEW m_ofn;

 private:
  BOOL m_open;
  CString m_default_ext;
  CString m_file_name;
  CString m_filter;
  CWnd* m_parent;
  BOOL m_vista_style;
  CString m_path;
};
