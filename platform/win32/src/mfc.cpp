/*
 * Implements the class library's string operations and its notion of a current module. Each thread
 * has a pointer to its module state, and a null pointer means the program's own state. The getters
 * go through AfxGetModuleState, so an AFX_MAINTAIN_STATE2 object redirects resource and
 * application lookups on its thread until it is destroyed.
 */
#include "win32/mfc.h"

#include <cstdarg>

#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/text.h"

namespace {

AFX_MODULE_STATE program_state;
thread_local AFX_MODULE_STATE* current_state = nullptr;

}  // namespace

CString& CString::operator+=(LPCWSTR text) {
  if (text) text_ += text;
  return *this;
}

void CString::Format(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  text_ = win32::vformat_wide(format, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  LPCWSTR text = nullptr;
  // With a size of 0, LoadStringW stores a pointer to the module's own text in the variable, hence
  // the cast.
  int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  text_.assign(text && length > 0 ? text : u"", length > 0 ? length : 0);
  return length > 0;
}

AFX_MODULE_STATE* AfxGetModuleState() { return current_state ? current_state : &program_state; }

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(current_state) {
  current_state = state;
}

// Nested objects must be destroyed in reverse order, as each puts back the pointer it found.
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { current_state = previous_; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE module) { AfxGetModuleState()->m_hCurrentResourceHandle = module; }
CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  return MessageBoxW(nullptr, text, app && app->m_pszAppName ? app->m_pszAppName : u"", type);
}

CWinApp::~CWinApp() = default;
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
