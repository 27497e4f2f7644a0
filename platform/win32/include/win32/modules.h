// Module services: libraries are real shared objects. Loading delivers the
// library's process-attach notification (its exported DllMain) and fails when
// that fails; freeing the last reference delivers the detach notification.
#pragma once

#include <string>

#include "win32/types.h"

using FARPROC = void (*)();
using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// Paths may use "\" or "/" and may start with a drive letter. A name without a
// folder is looked up in the program's folder.
HMODULE LoadLibraryW(LPCWSTR file_name);
BOOL FreeLibrary(HMODULE module);
// Finds an entry point exported by the module itself (not by a library it uses).
FARPROC GetProcAddress(HMODULE module, const char* name);
// The full real path of a loaded module, or of the program for a null handle.
// A buffer too small gets the path cut, terminated, and the result is `size`
// with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace win32 {

// The path as this machine names it: "\" becomes "/" and a drive letter is dropped.
std::string native_path(LPCWSTR path);

// Finds a symbol defined in the shared object behind `handle` itself, or null.
void* own_symbol(void* handle, const char* name);

// A shared object opened to read its data (resources) without running its
// entry point; the module's own handle is used when it is loaded already.
class DataModule {
 public:
  explicit DataModule(LPCWSTR path);
  ~DataModule();
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;
  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  bool opened_ = false;
};

}  // namespace win32
