// The colour-picker library "color.dll": its entry points, which a caller
// looks up by name, and what a test may read of it.
#pragma once

#include <vector>

#include "win32/afx_gdi.h"

// Prepares the library; the result carries no meaning.
using InitColorDLL_Proc = int (*)();
// Shows the picker on a device context whose selected palette it draws with,
// starting at an index colour; answers the index colour picked. `count` is the
// number of palette entries offered; the last two arguments are not used.
using DoColorDialog_Proc = int (*)(CDC* dc, int start, int count, int, int);

inline constexpr const char* kInitColorDLLEntry = "InitColorDLL";
inline constexpr const char* kDoColorDialogEntry = "DoColorDialog";

namespace color_picker_test {

// One DoColorDialog call as it was given.
struct Picker_Call {
  int start;
  int count;
  int third;
  int fourth;
  // The entries of the palette selected into the device context, or none
  // when it held the default palette.
  std::vector<PALETTEENTRY> palette;
};

// Exported by the library under these names.
using Calls_Proc = const std::vector<Picker_Call>& (*)();
using Init_Count_Proc = int (*)();
inline constexpr const char* kCallsEntry = "ColorPickerTest_Calls";
inline constexpr const char* kInitCountEntry = "ColorPickerTest_InitCount";

}  // namespace color_picker_test
