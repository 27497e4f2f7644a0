// Version resources, read from the module file at a path.
#pragma once

#include "win32/types.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// Size in bytes of the module's version information; 0 when it has none.
DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, DWORD* handle);
// Copies the version information into `data`; FALSE when there is none or `size` is too small.
BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data);
// Finds a value in a block read by GetFileVersionInfoW: "\" (the fixed record),
// "\VarFileInfo\Translation" (the language and code-page pairs, length in bytes)
// or "\StringFileInfo\<language><code page>\<key>" (a text, length in characters
// with its terminator). Names are matched without regard to case.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length);
