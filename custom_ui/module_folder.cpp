/*
 * Finds the folder of a module's file, or of the plug-in itself, by splitting the module's full
 * path.
 */
#include "module_folder.h"

#include <vector>

#include "win32/crt.h"
#include "win32/mfc.h"
#include "win32/modules.h"

namespace {

constexpr DWORD kSystemPathSize = 2048;
// Drive letter, colon and the terminating 0.
constexpr std::size_t kDriveSize = 3;
constexpr std::size_t kFolderPartSize = 256;

}  // namespace

std::u16string ModuleFolder(HMODULE module) {
  std::vector<WCHAR> path(kSystemPathSize);
  const DWORD length = GetModuleFileNameW(module, path.data(), kSystemPathSize);
  // A path that was cut reports the full buffer size as its length.
  if (length == 0 || length >= kSystemPathSize) return {};
  WCHAR drive[kDriveSize], folder[kFolderPartSize];
  if (_wsplitpath_s(path.data(), drive, kDriveSize, folder, kFolderPartSize, nullptr, 0, nullptr, 0) != 0) {
    return {};
  }
  return std::u16string(drive) + folder;
}

std::u16string PluginFolder() {
  // Without this switch the handle could be the host program's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE module = AfxGetInstanceHandle();
  return module ? ModuleFolder(module) : std::u16string();
}
