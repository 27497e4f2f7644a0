// The host program: loads the plotter plug-in from the plotters folder beside
// it, as the host's plot system does, and reports what it found.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nivra/language.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"
#include "win32/version_info.h"

namespace {

std::string program_folder() {
  WCHAR path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::u16string text(path, length);
  return win32::to_utf8(text.substr(0, text.find_last_of(u"\\/") + 1));
}

std::string version_value(const std::vector<BYTE>& block, const char16_t* key) {
  LPVOID value = nullptr;
  UINT length = 0;
  std::u16string query = std::u16string(u"\\StringFileInfo\\040904B0\\") + key;
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length)) return "(none)";
  return win32::to_utf8(static_cast<const char16_t*>(value));
}

int usage() {
  std::fprintf(stderr, "usage: nivra-plot [--language NAME] [--plugin PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin = program_folder() + "plotters/" PLUGIN_NAME ".nvd";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
      SetLanguage(win32::to_wide(argv[++i]).c_str());
    } else if (!std::strcmp(argv[i], "--plugin") && i + 1 < argc) {
      plugin = argv[++i];
    } else {
      return usage();
    }
  }
  win32_test::set_message_box_handler([](const win32_test::MessageBoxRecord& box) {
    std::fprintf(stderr, "[message box] %s\n", win32::to_utf8(box.text).c_str());
    return 1;
  });

  const std::u16string plugin_path = win32::to_wide(plugin);
  HMODULE module = LoadLibraryW(plugin_path.c_str());
  if (!module) {
    std::fprintf(stderr, "cannot load the plotter driver %s\n", plugin.c_str());
    return 1;
  }
  WCHAR path[MAX_PATH * 4];
  GetModuleFileNameW(module, path, MAX_PATH * 4);
  std::printf("plotter driver: %s\n", win32::to_utf8(path).c_str());

  DWORD handle = 0;
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path, &handle));
  if (!block.empty() && GetFileVersionInfoW(path, handle, static_cast<DWORD>(block.size()), block.data())) {
    for (const char16_t* key : {u"FileDescription", u"CompanyName", u"FileVersion", u"OriginalFilename"}) {
      std::printf("  %-17s %s\n", win32::to_utf8(key).c_str(), version_value(block, key).c_str());
    }
  }
  std::printf("language: %s\n", win32::to_utf8(GetLanguage().str()).c_str());
  FreeLibrary(module);
  std::printf("plotter driver unloaded\n");
  return 0;
}
