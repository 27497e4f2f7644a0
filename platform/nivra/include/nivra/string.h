// The host's wide-character string (16-bit text, as on the real platform).
#pragma once

#include <string>
#include <string_view>

class VX_String {
 public:
  VX_String() = default;
  VX_String(const char16_t* text);  // null gives an empty string

  VX_String& copy(const char16_t* text);
  VX_String& concatenate(const char16_t* text);
  // printf-style, with the platform's wide rules (%s takes a wide text).
  VX_String& Format(const char16_t* format, ...);

  const char16_t* text() const noexcept { return m_text.c_str(); }
  operator const char16_t*() const noexcept { return text(); }
  std::size_t length() const noexcept { return m_text.size(); }
  bool empty() const noexcept { return m_text.empty(); }

  // Both orders are given so that a literal on the left compares text,
  // not addresses.
  friend bool operator==(const VX_String& a, const VX_String& b) { return a.m_text == b.m_text; }
  friend bool operator==(const VX_String& a, const char16_t* b) { return a.m_text == view(b); }
  friend bool operator==(const char16_t* a, const VX_String& b) { return b == a; }
  friend bool operator!=(const VX_String& a, const VX_String& b) { return !(a == b); }
  friend bool operator!=(const VX_String& a, const char16_t* b) { return !(a == b); }
  friend bool operator!=(const char16_t* a, const VX_String& b) { return !(b == a); }

 private:
  static std::u16string_view view(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
  }

  std::u16string m_text;
};
