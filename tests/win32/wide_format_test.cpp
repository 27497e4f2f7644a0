/*
 * Checks format_wide, a printf for UTF-16 text that follows the Windows rules: %s takes wide text,
 * %S and %hs take narrow text, and %ld is 32 bits wide. Most tests are tables of rows. format_case
 * formats its row at once and keeps the format as a label; expect_all then compares the rows and
 * names the format of one that differs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "win32/text.h"
#include "win32/types.h"

namespace {

struct Case {
  std::string label;
  std::u16string expected;
  std::u16string actual;
};

// Takes the arguments by value, so that string literals arrive as pointers, as in a variadic call.
template <typename... Args>
Case format_case(const char16_t* expected, const char16_t* format, Args... args) {
  return {win32::to_utf8(format), expected, win32::format_wide(format, args...)};
}

// Uses EXPECT and not ASSERT, so that a wrong row does not hide the ones after it.
void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << "format: " << c.label;
}

TEST(FormatWide, Integers) {
  // LONG and DWORD have 32 bits on Windows even where the platform's own long has 64, so %ld and
  // %lu must read just that much.
  const LONG negative_long = -5;
  const DWORD large_dword = 4000000000u;
  // The h rows keep the low 16 bits: 70000 - 65536 is 4464, and 65536 becomes 0. %I64d is the
  // Microsoft spelling of %lld.
  expect_all({
      format_case(u"-42", u"%d", -42),
      format_case(u"7", u"%i", 7),
      format_case(u"[   42]", u"[%5d]", 42),
      format_case(u"[42   ]", u"[%-5d]", 42),
      format_case(u"00042", u"%05d", 42),
      format_case(u"-0042", u"%05d", -42),
      format_case(u"+42", u"%+d", 42),
      format_case(u" 42", u"% d", 42),
      format_case(u"007", u"%.3d", 7),
      format_case(u"4294967295", u"%u", UINT_MAX),
      format_case(u"ff FF 17", u"%x %X %o", 255, 255, 15),
      format_case(u"0xff 017", u"%#x %#o", 255, 15),
      format_case(u"4464", u"%hd", 70000),
      format_case(u"0", u"%hu", 65536),
      format_case(u"-5 4000000000", u"%ld %lu", negative_long, large_dword),
      format_case(u"1099511627776", u"%lld", 1LL << 40),
      format_case(u"-1099511627776", u"%I64d", -(1LL << 40)),
      format_case(u"18446744073709551615 ffffffffff", u"%I64u %llx", ULLONG_MAX, (1ULL << 40) - 1),
  });
}

TEST(FormatWide, StarWidthAndPrecisionComeFromTheArguments) {
  // A negative width from an argument means left-aligned with the positive width; a negative
  // precision counts as none given.
  expect_all({
      format_case(u"[   42]", u"[%*d]", 5, 42),
      format_case(u"[42   ]", u"[%*d]", -5, 42),
      format_case(u"[  007]", u"[%*.*d]", 5, 3, 7),
      format_case(u"[ab]", u"[%.*s]", 2, u"abcdef"),
      format_case(u"[abcdef]", u"[%.*s]", -1, u"abcdef"),
  });
}

// Reading one argument in the wrong size would shift those after it, so the values at the end of
// each row are the real check.
TEST(FormatWide, ArgumentsOfMixedSizesStayInStep) {
  expect_all({
      format_case(u"1 1099511627776 x 2.5 3", u"%d %lld %s %g %hd", 1, 1LL << 40, u"x", 2.5, 3),
      format_case(u"9 narrow 8", u"%I64d %hs %d", 9LL, "narrow", 8),
  });
}

TEST(FormatWide, CharactersAndTexts) {
  // Typed null pointers, so that the arguments have the same types as real wide and narrow texts.
  const char16_t* no_wide = nullptr;
  const char* no_narrow = nullptr;
  expect_all({
      format_case(u"Ä", u"%c", u'Ä'),
      format_case(u"Ω", u"%lc", u'Ω'),
      format_case(u"a", u"%hc", 'a'),
      format_case(u"Grüße €", u"%s", u"Grüße €"),
      format_case(u"wide", u"%ls", u"wide"),
      format_case(u"narrow", u"%hs", "narrow"),
      format_case(u"narrow", u"%S", "narrow"),
      format_case(u"(null) (null)", u"%s %hs", no_wide, no_narrow),
      format_case(u"[  abc]", u"[%5s]", u"abc"),
      format_case(u"[abc  ]", u"[%-5s]", u"abc"),
      format_case(u"[ab]", u"[%.2s]", u"abc"),
      format_case(u"[ab]", u"[%.2hs]", "abc"),
  });
}

TEST(FormatWide, FloatingPoint) {
  // %g changes to the exponent form when the exponent is below -4, so 0.0001 stays as it is and
  // 0.00001 becomes 1e-05.
  expect_all({
      format_case(u"3.141590", u"%f", 3.14159),
      format_case(u"3.14", u"%.2f", 3.14159),
      format_case(u"[   3.142]", u"[%8.3f]", 3.14159),
      format_case(u"1.500000e+03 1.5E+03", u"%e %.1E", 1500.0, 1500.0),
      format_case(u"0.0001 1e-05", u"%g %g", 0.0001, 0.00001),
  });
}

TEST(FormatWide, PointersPrintInFullUpperCaseHex) {
  // Two hex digits for each byte of a pointer: with 8-byte pointers that is 16, so "ABC" follows
  // 13 zeros. There is no "0x" in front.
  const std::size_t digits = 2 * sizeof(void*);
  const void* pointer = reinterpret_cast<const void*>(std::uintptr_t{0xABC});
  EXPECT_EQ(win32::format_wide(u"%p", pointer), std::u16string(digits - 3, u'0') + u"ABC");
  EXPECT_EQ(win32::format_wide(u"%p", nullptr), std::u16string(digits, u'0'));
}

TEST(FormatWide, LiteralsPercentAndUnknownConversions) {
  // A conversion that is unknown or cut off by the end of the format is copied as it stands and
  // takes no argument.
  expect_all({
      format_case(u"100% sure", u"100%% sure"),
      format_case(u"a %y b", u"a %y b"),
      format_case(u"ends with %", u"ends with %"),
      format_case(u"ends with %-5", u"ends with %-5"),
      format_case(u"", u""),
  });
}

TEST(FormatWide, OutputHasNoLengthLimit) {
  const std::u16string text = win32::format_wide(u"%300d|%s", 1, std::u16string(4000, u'z').c_str());
  ASSERT_EQ(text.size(), 300u + 1 + 4000);
  // The padded number takes places 0 to 299, with its "1" at 299 and the bar at 300, so the four
  // characters from 297 cover the seam.
  EXPECT_EQ(text.substr(297, 4), u"  1|");
  EXPECT_EQ(text.back(), u'z');
}

}  // namespace
