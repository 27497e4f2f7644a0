// The plug-in's application object: loads the language resource library when
// the plug-in is attached and frees it when it is detached.
#pragma once

#include "win32/mfc.h"

class CMfcdll1App : public CWinApp {
 public:
  CMfcdll1App();

  BOOL InitInstance() override;
  int ExitInstance() override;

  HINSTANCE m_hResourceDll = nullptr;
};

// Whether a language folder name names a folder right below the plug-in's
// own and nothing else, so that it may go into a path.
bool is_plain_folder_name(const CString& name);

// The language resource library: the module of every message id the plug-in
// raises, and of the texts and templates it loads by id.
HINSTANCE GetResourceInstance();
