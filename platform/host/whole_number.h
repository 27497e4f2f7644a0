// Numbers given on the command line, read strictly: the whole text is one
// whole number, decimal or with "0x" hexadecimal, optionally after a "-".
#pragma once

#include <cstdint>
#include <string>

// The number for an option; anything else throws a usage error naming the
// option and the range.
std::int32_t option_number(const std::string& option, const std::string& text, std::int32_t least,
                           std::int32_t most);
