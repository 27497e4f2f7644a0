// The one font of the drawing services, which dialog units are measured in:
// a proportional sans-serif face through FreeType, drawn anti-aliased.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/types.h"

namespace gdi {

struct Glyph {
  int advance = 0;         // pixels from this glyph's origin to the next one's
  int left = 0, top = 0;   // of the coverage box, from the origin on the base line (top counts up)
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // rows top first: 0 none to 255 full ink
};

struct Font_Metrics {
  int ascent = 0;         // base line below the top of a line
  int height = 0;         // of a line, the character cell
  int average_width = 0;  // of "A" to "Z" and "a" to "z", rounded: the horizontal dialog base unit
};

// Both load the font on first use (the file NIVRA_DIALOG_FONT names, when
// set); without it the process ends with a line naming the package that
// holds it.
const Font_Metrics& font_metrics();
// Characters the font lacks show its box.
const Glyph& glyph(WCHAR character);

}  // namespace gdi
