/*
 * Formats printf-style wide format strings into UTF-16 text. vformat_wide copies plain characters
 * and, at each '%', has parse read the conversion and append_conversion fetch its argument and
 * append the result. Both draw on one argument list, so the order of reading matters: a '*' width,
 * then a '*' precision, then the value. Numbers are handed to the C library, while text and
 * pointers are padded here.
 */
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/text.h"

namespace win32 {
namespace {

// Integer sizes follow the real platform, where long is 32 bits (LONG, DWORD).
enum class Length { plain, half, wide, quad };

// One conversion taken apart: "%-08.3ld" gives flags "-0", width 8, precision 3, length wide and
// type 'd'.
struct Conversion {
  std::string flags;   // as written, plus '-' for a negative '*' width
  int width = 0;
  int precision = -1;  // -1: none given
  Length length = Length::plain;
  // Stays zero when the format ends before a conversion letter.
  char16_t type = 0;

  bool left() const { return flags.find('-') != std::string::npos; }
};

// Owns a copy of the caller's argument list, so helpers can take it by reference.
class Arguments {
 public:
  // Where va_list is an array type, a parameter of that type is really a pointer and cannot bind
  // to va_list&; a member can. The caller still ends its own list.
  explicit Arguments(va_list args) { va_copy(m_list, args); }
  ~Arguments() { va_end(m_list); }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  va_list& list() { return m_list; }

 private:
  va_list m_list;
};

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Saturates instead of overflowing on absurd widths.
int parse_number(LPCWSTR& p) {
  // Without digits the result is 0, so "%.f" asks for precision 0.
  int value = 0;
  // The limit is 214748363: times ten plus 9 that still fits an int. Once at INT_MAX the value
  // stays there, and the remaining digits are still consumed.
  for (; is_digit(*p); ++p) value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (*p - u'0');
  return value;
}

void parse_width(LPCWSTR& p, Conversion& c, va_list& args) {
  if (*p != u'*') {
    c.width = parse_number(p);
    return;
  }
  ++p;
  int width = va_arg(args, int);
  // A negative width from the arguments means left-aligned: -8 becomes the flag '-' and width 8.
  // INT_MIN has no positive counterpart, so it is capped.
  if (width < 0) {
    c.flags += '-';
    width = width == INT_MIN ? INT_MAX : -width;
  }
  c.width = width;
}

void parse_precision(LPCWSTR& p, Conversion& c, va_list& args) {
  if (*p != u'.') return;
  ++p;
  if (*p == u'*') {
    ++p;
    const int precision = va_arg(args, int);
    // A negative precision from the arguments counts as none given.
    c.precision = precision < 0 ? -1 : precision;
  } else {
    c.precision = parse_number(p);
  }
}

void parse_length(LPCWSTR& p, Conversion& c) {
  if (*p == u'h') {
    c.length = Length::half;
    ++p;
  } else if (p[0] == u'l' && p[1] == u'l') {
    // Tested before the single 'l', which would otherwise match first and leave the second 'l' as
    // the conversion letter.
    c.length = Length::quad;
    p += 2;
  } else if (*p == u'l') {
    c.length = Length::wide;
    ++p;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    c.length = Length::quad;
    p += 3;
  }
}

// Reads one conversion after its '%'; p is left on the conversion letter.
Conversion parse(LPCWSTR& p, va_list& args) {
  Conversion c;
  // The zero test is needed because strchr also finds the terminator, and the range test because
  // the cast drops the high byte: U+0130 would pass for '0'.
  for (; *p && *p < 0x80 && std::strchr("-+ 0#", static_cast<char>(*p)); ++p)
    c.flags += static_cast<char>(*p);
  parse_width(p, c, args);
  parse_precision(p, c, args);
  parse_length(p, c);
  c.type = *p;
  return c;
}

long long read_signed(va_list& args, Length length) {
  switch (length) {
    // Short arguments arrive promoted to int; the cast brings back 16 bits, so 40000 reads as
    // -25536. A single 'l' falls to the default and reads 32 bits.
    case Length::half: return static_cast<short>(va_arg(args, int));
    case Length::quad: return va_arg(args, long long);
    default: return va_arg(args, int);
  }
}

unsigned long long read_unsigned(va_list& args, Length length) {
  switch (length) {
    case Length::half: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Length::quad: return va_arg(args, unsigned long long);
    default: return va_arg(args, unsigned int);
  }
}

// Numbers go through the C library's narrow formatter with the same flags,
// width and precision; its output is ASCII, so widening is a plain copy.
template <typename Value>
void append_number(std::u16string& out, const Conversion& c, const char* modifier, Value value) {
  // Rebuilds the conversion in narrow form. Integers were widened to long long by the readers, so
  // "%5ld" becomes "%5lld".
  std::string printf_format = "%" + c.flags;
  // A zero width is left out, since its '0' would be read as a flag.
  if (c.width > 0) printf_format += std::to_string(c.width);
  if (c.precision >= 0) printf_format += "." + std::to_string(c.precision);
  printf_format += modifier;
  printf_format += static_cast<char>(c.type);
  // The first call measures and the second writes. Nothing is appended on an error or for empty
  // output, such as 0 with precision 0.
  const int size = std::snprintf(nullptr, 0, printf_format.c_str(), value);
  if (size <= 0) return;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), printf_format.c_str(), value);
  out.append(text.begin(), text.end() - 1);
}

void append_padded(std::u16string& out, const Conversion& c, std::u16string_view text) {
  const std::size_t width = static_cast<std::size_t>(c.width);
  // Text longer than the width is kept whole, and the test keeps the unsigned subtraction from
  // wrapping.
  const std::size_t fill = width > text.size() ? width - text.size() : 0;
  if (!c.left()) out.append(fill, u' ');
  out.append(text);
  if (c.left()) out.append(fill, u' ');
}

void append_wide_text(std::u16string& out, const Conversion& c, LPCWSTR text) {
  // The whole text is measured before the precision cuts it, so it needs its terminator even when
  // a precision is given.
  std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view(u"(null)");
  if (c.precision >= 0) view = view.substr(0, static_cast<std::size_t>(c.precision));
  append_padded(out, c, view);
}

void append_narrow_text(std::u16string& out, const Conversion& c, const char* text) {
  std::string_view view = text ? std::string_view(text) : std::string_view("(null)");
  // The precision counts narrow characters before widening, the width counts the widened ones.
  if (c.precision >= 0) view = view.substr(0, static_cast<std::size_t>(c.precision));
  append_padded(out, c, to_wide(view));
}

// Pointers print as the real platform prints them: upper-case hex, full width.
void append_pointer(std::u16string& out, const Conversion& c, const void* pointer) {
  // Two digits for each byte and the terminator; with 8-byte pointers, 0x1234 prints as
  // 0000000000001234.
  char digits[2 * sizeof(void*) + 1];
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  append_padded(out, c, to_wide(digits));
}

// Appends one converted argument; false for a conversion it does not know.
bool append_conversion(std::u16string& out, const Conversion& c, va_list& args) {
  switch (c.type) {
    case u'd':
    case u'i':
      append_number(out, c, "ll", read_signed(args, c.length));
      return true;
    case u'u':
    case u'x':
    case u'X':
    case u'o':
      append_number(out, c, "ll", read_unsigned(args, c.length));
      return true;
    case u'f':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
      append_number(out, c, "", va_arg(args, double));
      return true;
    case u'c': {
      const int code = va_arg(args, int);
      const char narrow = static_cast<char>(code);
      append_padded(out, c, c.length == Length::half ? to_wide(std::string_view(&narrow, 1))
                                                     : std::u16string(1, static_cast<char16_t>(code)));
      return true;
    }
    case u's':
      // Text is wide here unless 'h' is given; for 'S' below it is narrow unless 'l' is given.
      if (c.length == Length::half)
        append_narrow_text(out, c, va_arg(args, const char*));
      else
        append_wide_text(out, c, va_arg(args, LPCWSTR));
      return true;
    case u'S':
      if (c.length == Length::wide)
        append_wide_text(out, c, va_arg(args, LPCWSTR));
      else
        append_narrow_text(out, c, va_arg(args, const char*));
      return true;
    case u'p':
      append_pointer(out, c, va_arg(args, const void*));
      return true;
    case u'%':
      out += u'%';
      return true;
    default:
      // The value's argument is left unread, though a '*' in the conversion has already taken its
      // own.
      return false;
  }
}

}  // namespace

std::u16string format_wide(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = vformat_wide(format, args);
  va_end(args);
  return text;
}

std::u16string vformat_wide(LPCWSTR format, va_list args) {
  std::u16string out;
  if (!format) return out;
  Arguments arguments(args);
  for (LPCWSTR p = format; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    // Keeps the place of the '%', so that a conversion which cannot be carried out is copied as
    // written.
    const LPCWSTR start = p++;
    const Conversion c = parse(p, arguments.list());
    if (!c.type) {  // format ends inside a conversion
      out.append(start, p);
      // p stands on the terminator, and the loop's own step would move past it.
      break;
    }
    if (!append_conversion(out, c, arguments.list())) out.append(start, p + 1);
  }
  return out;
}

}  // namespace win32
