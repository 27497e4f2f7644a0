#include "application.h"

#include "nivra/language.h"
#include "win32/crt.h"
#include "win32/modules.h"

namespace {

CMfcdll1App theApp;

constexpr std::size_t kDriveSize = 3;
constexpr std::size_t kPartSize = 256;

// Loads <drive><folder><base name>Res.dll; false when the path does not fit or
// the library does not load.
HINSTANCE load_candidate(LPCWSTR drive, LPCWSTR folder, LPCWSTR base_name) {
  WCHAR path[MAX_PATH];
  if (_wmakepath_s(path, MAX_PATH, drive, folder, base_name, u"dll") != 0) return nullptr;
  return LoadLibraryW(path);
}

HINSTANCE load_resource_library(HINSTANCE self) {
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;  // failed or cut short

  WCHAR drive[kDriveSize], folder[kPartSize], base_name[kPartSize], extension[kPartSize];
  if (_wsplitpath_s(path, drive, kDriveSize, folder, kPartSize, base_name, kPartSize, extension,
                    kPartSize) != 0 ||
      wcscat_s(base_name, kPartSize, u"Res") != 0) {
    return nullptr;
  }

  const CString language = GetLanguage();
  WCHAR language_folder[kPartSize];
  if (is_plain_folder_name(language) && wcscpy_s(language_folder, kPartSize, folder) == 0 &&
      wcscat_s(language_folder, kPartSize, language) == 0) {
    if (HINSTANCE library = load_candidate(drive, language_folder, base_name)) return library;
  }
  return load_candidate(drive, folder, base_name);
}

}  // namespace

// The language folder goes into the paths of a library that is then run and
// of the capability file.
bool is_plain_folder_name(const CString& name) {
  for (WCHAR c : name.str()) {
    if (c == u'\\' || c == u'/' || c == u':') return false;
  }
  return name.str() != u"..";
}

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr) {}

BOOL CMfcdll1App::InitInstance() {
  m_hResourceDll = load_resource_library(m_hInstance);
  if (!m_hResourceDll) {
    AfxMessageBox(u"DLL not found: Korva_mr402517_en14_32_11Res.dll", MB_OK, 0);
    return FALSE;
  }
  return TRUE;
}

int CMfcdll1App::ExitInstance() {
  if (!m_hResourceDll) return 0;
  FreeLibrary(m_hResourceDll);
  m_hResourceDll = nullptr;  // never freed twice
  return 1;
}

HINSTANCE GetResourceInstance() { return theApp.m_hResourceDll; }
