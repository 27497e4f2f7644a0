// The host's help function: opens a topic of a compiled help file that the
// host finds by its name.
#pragma once

#include <cstdint>

#include "win32/types.h"

// `data` is handed on to the help viewer. TRUE when the topic was shown.
BOOL _DoHtmlHelp(LPCWSTR help_file, LPCWSTR topic, std::uintptr_t data);
