// Text made safe for a one-line message: what is escaped and what is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win32/words.h"

namespace {

// One row of the escaping table: text goes in and shown is the exact result wanted, byte for byte.
// The name becomes the test's suffix, so it must be unique in its suite and a valid GoogleTest
// name.
struct Escape_Case {
  const char* name;
  std::string text;
  std::string shown;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's own namespace.
void PrintTo(const Escape_Case& value, std::ostream* out) { *out << value.name; }

class Escaped : public testing::TestWithParam<Escape_Case> {};

TEST_P(Escaped, KeepsWholeCharactersAndEscapesTheRest) { EXPECT_EQ(GetParam().shown, win32::escaped(GetParam().text)); }

// Escapes are two lower-case hex digits per byte: "\xE2\x82" lacks the third byte its lead calls
// for, so both bytes are escaped singly. "a\x7F" "b" is split because a hex escape would swallow
// the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Words, Escaped,
    testing::Values(Escape_Case{"Plain", "A4 roll", "A4 roll"},
                    // A character that ends the text is as whole as one inside it.
                    Escape_Case{"TwoBytesAtTheEnd", "A4\xC3\xA9", "A4\xC3\xA9"},
                    Escape_Case{"ThreeBytesAtTheEnd", "A4\xE2\x82\xAC", "A4\xE2\x82\xAC"},
                    Escape_Case{"FourBytesAtTheEnd", "A4\xF0\x9F\x98\x80", "A4\xF0\x9F\x98\x80"},
                    Escape_Case{"TwoBytesAlone", "\xC3\xA9", "\xC3\xA9"},
                    Escape_Case{"ACharacterCutShortAtTheEnd", "A4\xE2\x82", "A4\\xe2\\x82"},
                    Escape_Case{"Delete", "A4\x7F", "A4\\x7f"},
                    Escape_Case{"DeleteInside", "a\x7F" "b", "a\\x7fb"},
                    Escape_Case{"ControlCharacters", "a\tb\x1B", "a\\x09b\\x1b"},
                    Escape_Case{"AStrayContinuationByte", "a\xA9", "a\\xa9"}),
    [](const testing::TestParamInfo<Escape_Case>& info) { return std::string(info.param.name); });

// Numbers stop at 2^62 either way: beyond, none wraps round into a range.
struct Number_Case {
  const char* name;
  const char* text;
  // Empty means that the text must be refused.
  std::optional<std::int64_t> value;
};
void PrintTo(const Number_Case& value, std::ostream* out) { *out << value.name; }

class Whole_Number : public testing::TestWithParam<Number_Case> {};

TEST_P(Whole_Number, IsReadUpTo2To62) {
  // The limits span the whole 64-bit range, so -2^63 lies within them and its refusal must come
  // from the 2^62 bound.
  EXPECT_EQ(GetParam().value, win32::whole_number(GetParam().text, INT64_MIN, INT64_MAX));
}

constexpr std::int64_t k2To62 = 4611686018427387904;

// Cut to 64 bits, 2^64-1 would turn into -1 and its negative into 1, both within the limits; the
// last two rows catch that.
INSTANTIATE_TEST_SUITE_P(
    Words, Whole_Number,
    testing::Values(Number_Case{"TwoTo62", "0x4000000000000000", k2To62},
                    Number_Case{"MinusTwoTo62", "-4611686018427387904", -k2To62},
                    Number_Case{"OneAbove2To62", "0x4000000000000001", std::nullopt},
                    Number_Case{"OneBelowMinus2To62", "-4611686018427387905", std::nullopt},
                    Number_Case{"TwoTo63", "0x8000000000000000", std::nullopt},
                    Number_Case{"MinusTwoTo63", "-9223372036854775808", std::nullopt},
                    Number_Case{"TwoTo64Less1", "18446744073709551615", std::nullopt},
                    Number_Case{"MinusTwoTo64Plus1", "-0xFFFFFFFFFFFFFFFF", std::nullopt}),
    [](const testing::TestParamInfo<Number_Case>& info) { return std::string(info.param.name); });

}  // namespace
