// The exceptions of the host and the plug-in.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

class VX_Exception {
 public:
  static constexpr std::size_t max_second_text = 259;  // characters, without the terminating 0
  static constexpr std::size_t max_trace = 32;

  virtual ~VX_Exception();

  HINSTANCE module() const noexcept { return m_module; }
  int message_id() const noexcept { return m_message_id; }
  int severity() const noexcept { return m_severity; }
  LPCWSTR where() const noexcept { return m_where; }
  // The where-text in the ANSI code page; '?' for what it cannot show.
  const char* where_ansi() const noexcept { return m_where_ansi.c_str(); }
  LPCWSTR second_text() const noexcept { return m_second_text.c_str(); }
  const char* revision() const noexcept { return m_revision.c_str(); }
  const std::vector<std::u16string>& trace() const noexcept { return m_trace; }

  // Names a function the exception passed through; names beyond the
  // 32nd are dropped.
  void push_trace(LPCWSTR name);

 protected:
  // The where-text is kept by pointer (callers pass literals); the second
  // text is copied and cut to max_second_text characters.
  VX_Exception(HINSTANCE module, int message_id, LPCWSTR where, LPCWSTR second_text,
               const char* revision, int severity);

 private:
  HINSTANCE m_module;
  int m_message_id;
  int m_severity;
  LPCWSTR m_where;
  std::string m_where_ansi;
  std::u16string m_second_text;
  std::string m_revision;
  std::vector<std::u16string> m_trace;
};

class VX_Error : public VX_Exception {
 public:
  static constexpr int error_severity = 2;
  VX_Error(HINSTANCE module, int message_id, LPCWSTR where, LPCWSTR second_text, const char* revision);
  ~VX_Error() override;
};

class VX_Severe_Error : public VX_Exception {
 public:
  static constexpr int error_severity = 4;
  VX_Severe_Error(HINSTANCE module, int message_id, LPCWSTR where, LPCWSTR second_text,
                  const char* revision);
  ~VX_Severe_Error() override;
};
