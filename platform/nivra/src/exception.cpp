/*
 * Builds exceptions that carry a module, a message id, a severity and texts, and collects a
 * bounded trace of names. VX_Error and VX_Severe_Error differ here only in the severity they pass
 * to the shared base.
 */
#include "nivra/exception.h"

#include <algorithm>

#include "win32/text.h"

namespace {

// The ANSI code page agrees with Latin-1 outside 0x80-0x9F; anything else
// cannot be shown and becomes '?'.
std::string to_ansi(LPCWSTR text) {
  std::string ansi;
  for (LPCWSTR p = text; p && *p; ++p) {
    // U+00E9 becomes the single byte 0xE9, while the euro sign, U+20AC, becomes '?'.
    const bool shown = *p < 0x80 || (*p >= 0xA0 && *p <= 0xFF);
    ansi += shown ? static_cast<char>(*p) : '?';
  }
  return ansi;
}

// Keeps at most max_second_text units; a null text gives an empty string.
std::u16string cut_second_text(LPCWSTR text) {
  const std::size_t length = std::min(win32::wide_length(text), VX_Exception::max_second_text);
  return text ? std::u16string(text, length) : std::u16string();
}

}  // namespace

VX_Exception::VX_Exception(HINSTANCE module, int message_id, LPCWSTR where, LPCWSTR second_text,
                           const char* revision, int severity)
    : m_module(module),
      m_message_id(message_id),
      m_severity(severity),
      m_where(where),
      m_where_ansi(to_ansi(where)),
      m_second_text(cut_second_text(second_text)),
      m_revision(revision ? revision : "") {}

VX_Exception::~VX_Exception() = default;

void VX_Exception::push_trace(LPCWSTR name) {
  // Once the trace is full, later names are dropped and the earliest stay. A null name still takes
  // a place, as an empty text.
  if (m_trace.size() < max_trace) m_trace.emplace_back(name ? name : u"");
}

VX_Error::VX_Error(HINSTANCE module, int message_id, LPCWSTR where, LPCWSTR second_text,
                   const char* revision)
    : VX_Exception(module, message_id, where, second_text, revision, error_severity) {}

VX_Error::~VX_Error() = default;

VX_Severe_Error::VX_Severe_Error(HINSTANCE module, int message_id, LPCWSTR where,
                                 LPCWSTR second_text, const char* revision)
    : VX_Exception(module, message_id, where, second_text, revision, error_severity) {}

VX_Severe_Error::~VX_Severe_Error() = default;
