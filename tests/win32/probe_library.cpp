// A library for loader tests: refuses to attach when its file name says
// "refuse", and carries a small resource table with two translations.
#include <string>

#include "win32/modules.h"
#include "win32/resources.h"

namespace {

const rc::String kStrings[] = {{1, u"one"}, {7, u"seventh string"}};
const rc::Translation kTranslations[] = {{0x0409, 0x04B0}, {0x0409, 0x04E4}};
const rc::VersionString kVersionStrings[] = {{u"CompanyName", u"Probe Works"}, {u"FileVersion", u"1.2.3.4"}};
const rc::Version kVersion = {{1, 2, 3, 4}, {5, 6, 7, 8}, kTranslations, 2, kVersionStrings, 2};
const rc::Table kResources = {kStrings, 2, nullptr, 0, &kVersion, nullptr, 0};

}  // namespace

DEFINE_MODULE_RESOURCES(kResources)

extern "C" WIN32_EXPORT BOOL DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  WCHAR path[MAX_PATH];
  if (GetModuleFileNameW(self, path, MAX_PATH) == 0) return FALSE;
  return std::u16string(path).find(u"refuse") == std::u16string::npos;
}

extern "C" WIN32_EXPORT int probe_value() { return 42; }
