// The colour lists' entries: the eight named colours, "Other Colors", the
// 255 index colours, and how a list is filled and searched by colour.
#pragma once

#include <cstdint>

#include "win32/mfc.h"

class CColorComboBox;

// The colours of index colours 1 to 255 (0x00BBGGRR); index n is entry n - 1.
inline constexpr int kIndexColorCount = 255;
extern const std::uint32_t IndexColorTable[kIndexColorCount];

// The swatch of a named colour's list position: its true colour, so White
// shows white although it is stored as 0x000000.
extern const std::uint32_t Named_Color_Swatches[8];

// True for one of the eight stored values of the named colours.
bool IsNamedColorValue(std::uint32_t value);
// 0 to 7 for the named colour values, else the first index colour 1 to 255
// that holds the value, else 0.
int ColorToPaletteIndex(std::uint32_t value);
// 0 to 7 when the text is exactly the name of a named colour, else -1.
int ColorNameIndex(const CString& text);
// Selects the position of a named colour value; any other value changes nothing.
void SelectColorEntry(std::uint32_t value, CColorComboBox& list);

// Fill a screen-colour list (the eight named colours) or a converted-colour
// list (and "Other Colors", holding `value`), selecting the entry of value;
// the name text gets the selected entry's text.
void FillOriginalColorCombo(std::uint32_t value, CColorComboBox& list, CString& name);
void FillConvertedColorCombo(std::uint32_t value, CColorComboBox& list, CString& name);
