// The one font of the drawing services: fixed cells, a bitmap per glyph.
#pragma once

#include "win32/types.h"

namespace gdi {

constexpr int kCellWidth = 6;
constexpr int kCellHeight = 13;
// The row of the cell that mnemonic underlines take.
constexpr int kUnderlineRow = 11;

// Whether the pixel at column x, row y of the cell of `character` is ink.
// Characters the font lacks show a box.
bool glyph_pixel(WCHAR character, int x, int y);

}  // namespace gdi
