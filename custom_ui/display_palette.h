// The display palette: made once per process by the first custom-properties
// dialog that opens on a screen with a 256-entry system palette, and kept.
#pragma once

#include "win32/afx_gdi.h"

// Null until it is made.
CPalette* DisplayPalette();
// Makes it when the screen has a system palette and it does not exist yet.
void MakeDisplayPalette();
