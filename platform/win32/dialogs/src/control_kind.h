// What kind of control a window is, as `show` names it.
#pragma once

#include <string>

#include "win32/controls.h"

namespace win32_dialogs {

std::u16string class_of(HWND window);
// group, checkbox, radio, button, static, list, edit or slider.
std::string kind_of(HWND control);

}  // namespace win32_dialogs
