// Linked into every library built on the class library: the library's own
// module state and its entry point, which runs the application object.
#include "win32/mfc.h"
#include "win32/modules.h"

namespace {
AFX_MODULE_STATE module_state;
}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &module_state; }

extern "C" WIN32_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  AFX_MANAGE_STATE(&module_state);
  CWinApp* app = module_state.m_pCurrentWinApp;
  if (reason == DLL_PROCESS_ATTACH) {
    module_state.m_hCurrentInstanceHandle = instance;
    module_state.m_hCurrentResourceHandle = instance;
    if (!app) return TRUE;
    app->m_hInstance = instance;
    if (!app->InitInstance()) {
      app->ExitInstance();
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH && app) {
    app->ExitInstance();
  }
  return TRUE;
}
