// Wide-text helpers for tests.
#pragma once

#include <filesystem>
#include <string>

#include "win32/text.h"

// A bare string literal converts to both overloads and is ambiguous, so callers pass a path or a
// std::string.
inline std::u16string wide(const std::filesystem::path& path) { return win32::to_wide(path.string()); }
inline std::u16string wide(const std::string& text) { return win32::to_wide(text); }
inline std::string narrow(std::u16string_view text) { return win32::to_utf8(text); }
