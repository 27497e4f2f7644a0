// The bridge to the colour-picker library "color.dll".
#pragma once

#include "win32/types.h"

class CWnd;

// Loads the library from the host program's folder or, failing that, from
// the plug-in's own folder; never through the system's search, which would
// also take a library of that name from the current folder. Calls its
// InitColorDLL after the load when it has one. Null when neither loads.
HMODULE LoadColorPicker();

// Shows the picker over `window`, starting at index colour `start`, with the
// display palette (when there is one) selected into its device context.
// Answers the index colour picked, or `start` when the library has no
// DoColorDialog.
int DoColorPicker(HMODULE library, CWnd& window, int start);
