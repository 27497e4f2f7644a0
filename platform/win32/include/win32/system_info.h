// Operating-system version, as the platform reports it.
#pragma once

#include "win32/types.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;  // the caller sets it to the size of this record
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fills the record; FALSE when its size field is not the record's size.
BOOL GetVersionExW(OSVERSIONINFOW* info);
