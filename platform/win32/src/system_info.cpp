#include "win32/system_info.h"

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The platform generation the plug-in was made for.
  *info = OSVERSIONINFOW{sizeof(OSVERSIONINFOW), 6, 1, 7601, VER_PLATFORM_WIN32_NT, {}};
  return TRUE;
}
