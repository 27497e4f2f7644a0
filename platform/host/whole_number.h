// Numbers given on the command line, read strictly: the whole text is one
// whole number, decimal or with "0x" hexadecimal, optionally after a "-".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The number, or nothing when the text is anything else or lies outside
// [least, most].
std::optional<std::int64_t> whole_number(const std::string& text, std::int64_t least, std::int64_t most);

// The number for an option; anything else throws a Plot_Error naming the
// option and the range.
std::int32_t option_number(const std::string& option, const std::string& text, std::int32_t least,
                           std::int32_t most);
