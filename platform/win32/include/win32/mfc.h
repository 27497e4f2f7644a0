// The class library's application object, module state and string.
#pragma once

#include <string>

#include "win32/message_box.h"
#include "win32/types.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : text_(text ? text : u"") {}  // NOLINT: converts like the original
  CString(std::u16string text) : text_(std::move(text)) {}  // NOLINT

  operator LPCWSTR() const { return text_.c_str(); }  // NOLINT
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  CString& operator+=(LPCWSTR text);
  bool operator==(LPCWSTR text) const { return text_ == (text ? text : u""); }
  const std::u16string& str() const { return text_; }

  void Format(LPCWSTR format, ...);
  // Loads string `id` from the current resource module; FALSE when absent.
  BOOL LoadString(UINT id);

 private:
  std::u16string text_;
};

class CWinApp;

struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
};

// The state of the module whose code is running now: the program's own, or
// that of a library that switched to its state with AFX_MANAGE_STATE.
AFX_MODULE_STATE* AfxGetModuleState();
// The state of the library that calls it; defined once in every library built
// on the class library.
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 afx_manage_state_(state)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
CWinApp* AfxGetApp();
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_id = 0);

class CWinApp {
 public:
  // Registers itself as the application object of the library being loaded.
  explicit CWinApp(LPCWSTR app_name = nullptr) : m_pszAppName(app_name) {
    AfxGetStaticModuleState()->m_pCurrentWinApp = this;
  }
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  virtual int ExitInstance();

  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName;
};
