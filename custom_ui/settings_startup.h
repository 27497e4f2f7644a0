// The settings file's start-up when a custom-properties dialog opens, and
// its saving from the dialog.
#pragma once

#include "win32/types.h"

// Set by a start-up that found the settings file but could not read it in
// full, so that the defaults in memory never replace a file that may be
// intact; cleared when the record store is loaded from a whole settings text
// again (Import).
extern bool g_settings_file_unread;

// Computes the working paths and reads the settings file into the settings
// text buffer. A missing file is replaced by the default text; a file that is
// not a valid settings text is reported in a message box owned by `owner` and
// replaced; a file that is there but cannot be opened or read in full (one
// larger than the settings text buffer, say) is reported and kept, and the
// defaults are used in memory. Last, the record
// store is filled from the buffer.
void StartSettingsFile(HWND owner);

// Writes the settings text buffer to the working file. A write that does not
// reach the disk, or a file kept because it could not be read (one that has
// gone since is made anew), is reported in a message box owned by `owner`.
// Without a working file there is nothing to write.
void SaveSettingsText(HWND owner);
