/*
 * Holds the tables behind the dialogs' lists and the functions that count their rows. A table ends
 * at its first empty name, so the closing row must stay last and no real row may have an empty
 * name.
 */
#include "custom_items.h"

const char16_t* const* resolution_items(double horizontal_dpi) {
  return horizontal_dpi == 360.0 ? kItems360 : kItems720;
}

// The value is the gamma times 100: 2.2 is stored as 220.
const Named_Value_Entry Gamma_Table[4] = {{u"1.5", 150}, {u"1.8", 180}, {u"2.2", 220}, {u"", 0}};

// "Vivid" is sent to the engine as 2.
const Named_Value_Entry Color_Correction_Table[3] = {{u"Photo-realistic", 0}, {u"Vivid", 2}, {u"", 0}};

const Named_Value_Entry Cut_Method_Table[5] = {
    {u"Standard", 0}, {u"Thin Paper", 1}, {u"Thick Paper, Fast", 2}, {u"Thick Paper, Slow", 3}, {u"", 0}};

const Named_Value_Entry Platen_Gap_Table[6] = {{u"Auto", 0},     {u"Wider", 1},  {u"Wide", 2},
                                               {u"Standard", 3}, {u"Narrow", 4}, {u"", 0}};

// One macro feeds both lists, so positions 0 to 7 name the same papers with either cartridge.
#define MATTE_PAPERS                                                                                  \
  u"Plain Paper", u"Plain Paper (line drawing)", u"Plain Paper (draft)", u"Tracing Paper",            \
      u"Coated Inkjet Paper", u"Heavy Matte Paper", u"Museum Matte Paper", u"Light Matte Paper"
const Paper_Name Matte_Black_Papers[9] = {MATTE_PAPERS, u""};
// 8 shared names, 4 photo papers and the empty end make 13.
const Paper_Name Photo_Black_Papers[13] = {MATTE_PAPERS,
                                           u"Studio Glossy Photo Paper",
                                           u"Studio Semigloss Photo Paper",
                                           u"Studio Glossy Photo Paper (170)",
                                           u"Studio Semigloss Photo Paper (170)",
                                           u""};
#undef MATTE_PAPERS

// Counts up to the empty name, which is left out: Gamma_Table gives 3.
int named_value_count(const Named_Value_Entry* table) {
  int count = 0;
  while (table[count].name[0]) ++count;
  return count;
}

int paper_count(const Paper_Name* papers) {
  int count = 0;
  while (papers[count][0]) ++count;
  return count;
}

// The row order is also the list order and the order of Named_Color_Swatches; move a row in both
// tables or in neither.
const Named_Color Named_Colors[kNamedColorCount] = {
    {3, 0x000000},  // White
    {4, 0x0000FF},  // Red
    {5, 0x00FFFF},  // Yellow
    {6, 0x00FF00},  // Green
    {7, 0xFFFF00},  // Cyan
    {8, 0xFF0000},  // Blue
    {9, 0xFF00FF},  // Magenta
    {10, 0xFFFFFF}, // Black
};
