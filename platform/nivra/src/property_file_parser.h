// Parser of the capability-file format (docs/capability-file.md).
#pragma once

#include <string>
#include <string_view>

#include "nivra/property_file.h"

// What is wrong with a file, and on which line (0: the file as a whole).
struct PM_Parse_Error {
  int line;
  std::string what;
};

// The root node of the file's tree. Names must not contain `separator`.
// Throws PM_Parse_Error for anything the format does not allow.
PM_Entry parse_property_text(std::string_view content, char16_t separator);
