/*
 * copy, concatenate and Format change the held text and return the string itself, so calls can be
 * chained.
 */
#include "nivra/string.h"

#include <cstdarg>

#include "win32/text.h"

VX_String::VX_String(const char16_t* text) : m_text(view(text)) {}

VX_String& VX_String::copy(const char16_t* text) {
  m_text = view(text);
  return *this;
}

VX_String& VX_String::concatenate(const char16_t* text) {
  m_text += view(text);
  return *this;
}

VX_String& VX_String::Format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  m_text = win32::vformat_wide(format, args);
  va_end(args);
  return *this;
}
