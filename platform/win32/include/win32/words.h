// Words that people type, read and echoed: whole numbers, names near a
// mistyped one, and text made safe for a one-line message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Whether the text has the form of a whole number: decimal, or with "0x"
// hexadecimal, optionally after a "-"; whatever its size.
bool is_whole_number(std::string_view text);

// The number, or nothing when the text is anything else or lies outside
// [least, most].
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t least, std::int64_t most);

// How many letters must change, be added or dropped to turn `a` into `b`.
std::size_t edit_distance(const std::string& a, const std::string& b);

// The one of `names` nearest to `name`, the first of those as near, when it
// is at most two letters off, letter case aside; empty when none is.
std::string near_name(const std::string& name, const std::vector<std::string>& names);

// The text with control characters and bytes that are not UTF-8 written as
// \xNN, so that it stays one readable line.
std::string escaped(std::string_view text);

}  // namespace win32
