// The folder of a module's file, where the plug-in keeps what comes with it.
#pragma once

#include <string>

#include "win32/types.h"

// <drive><folder> of the module's file (the program's for null), ending with
// a separator; empty when the path was cut short or a part does not fit,
// since a shortened path names another file.
std::u16string ModuleFolder(HMODULE module);
// The folder of the plug-in's own module file, or empty.
std::u16string PluginFolder();
