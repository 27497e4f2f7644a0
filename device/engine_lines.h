// Turning page-raster rows into engine lines, and the engine's error texts.
#pragma once

#include <cstdint>

#include "device_globals.h"
#include "nivra/brix.h"

// Converts the reader's next row into `count` engine pixels (red, green,
// blue, 0) at `destination`; false when no row is left. 24 bits: black and
// white exchanged back, grey when asked; 8 bits: through the colour-conversion
// table; 1 bit: a set bit is black. Never reads past the row it was given.
bool convert_raster_row(Brix::RowReader& reader, Brix::DataBuffer& buffer, int bits_per_pixel, bool grey,
                        int count, std::uint8_t* destination);

const char16_t* engine_error_text(int code);
