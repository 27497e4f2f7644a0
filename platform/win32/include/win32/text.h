// Wide (UTF-16) text helpers of the platform layer.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32 {

std::u16string to_wide(std::string_view utf8);
std::string to_utf8(std::u16string_view wide);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

// Length of a terminated wide text; 0 for a null pointer.
std::size_t wide_length(LPCWSTR text);

// printf-style formatting of wide text, with the platform's wide rules:
// %s and %ls take a wide text, %hs a narrow one, %c a wide character.
// Integers take the usual flags, width, precision and the h, l, ll, I64
// length modifiers; %f %e %g take a double. An unknown conversion is copied.
std::u16string format_wide(LPCWSTR format, ...);
std::u16string vformat_wide(LPCWSTR format, va_list args);

}  // namespace win32
