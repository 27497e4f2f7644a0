/*
 * Loads the colour-picker library and runs its dialog. LoadColorPicker gives the module handle
 * that DoColorPicker needs, and entry points are looked up by name, so a library without one of
 * them is still accepted.
 */
#include "color_picker.h"

#include <string>

#include "color_picker/color_dll.h"
#include "display_palette.h"
#include "module_folder.h"
#include "win32/mfc_window.h"
#include "win32/modules.h"

namespace {

constexpr const char16_t* kColorPickerFile = u"color.dll";

HMODULE load_from(const std::u16string& folder) {
  // With an empty folder the bare file name would be left, and LoadLibraryW would search the
  // system's path for it.
  return folder.empty() ? nullptr : LoadLibraryW((folder + kColorPickerFile).c_str());
}

}  // namespace

HMODULE LoadColorPicker() {
  HMODULE library = load_from(ModuleFolder(nullptr));
  if (!library) library = load_from(PluginFolder());
  if (!library) return nullptr;
  if (auto init = reinterpret_cast<InitColorDLL_Proc>(GetProcAddress(library, kInitColorDLLEntry))) init();
  return library;
}

int DoColorPicker(HMODULE library, CWnd& window, int start) {
  const auto picker = reinterpret_cast<DoColorDialog_Proc>(GetProcAddress(library, kDoColorDialogEntry));
  if (!picker) return start;
  HDC window_dc = GetDC(window.GetSafeHwnd());
  CDC memory;
  memory.CreateCompatibleDC(CDC::FromHandle(window_dc));
  CPalette* replaced = nullptr;
  if (CPalette* palette = DisplayPalette()) replaced = memory.SelectPalette(palette, FALSE);
  const int result = picker(&memory, start, 256, 0, 0);
  // The display palette must be out of the context before DeleteDC.
  if (replaced) memory.SelectPalette(replaced, FALSE);
  memory.DeleteDC();
  ReleaseDC(window.GetSafeHwnd(), window_dc);
  return result;
}
