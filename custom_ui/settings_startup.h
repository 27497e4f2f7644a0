// The settings file's start-up when a custom-properties dialog opens.
#pragma once

#include "win32/types.h"

// Computes the working paths and reads the settings file into the settings
// text buffer. A missing file is replaced by the default text; a file that is
// not a valid settings text is reported in a message box owned by `owner` and
// replaced; a file that opens but cannot be read is reported and kept, and the
// defaults are used in memory. Last, the record store is filled from the
// buffer.
void StartSettingsFile(HWND owner);
