// Shared by the property-file tests: the staged capability file and loading
// with the library's thrown-by-pointer errors.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "nivra/exception.h"
#include "nivra/property_file.h"
#include "wide.h"

inline std::filesystem::path staged_capability_file() {
  return std::filesystem::path(STAGE_DIR) / "plotters" / "en" / (std::string(PLUGIN_NAME) + ".DRC");
}

// Loads a capability file; the error it throws, or null when it loaded.
inline std::unique_ptr<VX_Exception> load_error(PM_Object& file, const std::u16string& path) {
  try {
    file.load(path.c_str(), PM_File_Type_Capabilities, u"\\");
  } catch (VX_Exception* error) {
    return std::unique_ptr<VX_Exception>(error);
  }
  return nullptr;
}
