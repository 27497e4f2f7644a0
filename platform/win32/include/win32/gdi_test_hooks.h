// What tests and the host program may observe and steer in the drawing
// services. The plug-in's own code never uses this header.
#pragma once

#include <string>

#include "win32/gdi.h"

namespace win32_test {

// Whether the screen has a 256-entry system palette (it has none at start).
// Device contexts made afterwards take the setting.
void set_screen_palette(bool has_palette);

// Writes a bitmap as an RGB PNG picture, each pixel `scale` pixels wide and
// high; false with a message on any failure.
bool write_png(HBITMAP bitmap, const std::string& path, std::string& error, int scale = 1);

}  // namespace win32_test
