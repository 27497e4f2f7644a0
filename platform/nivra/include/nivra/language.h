// The host's help and language services.
#pragma once

#include "win32/mfc.h"

// Name of the host's current language folder ("en" unless the host chose another).
CString GetLanguage();
// The host program's choice of language folder.
void SetLanguage(LPCWSTR folder_name);
