// Headless: the picker is a question to the running dialog script, which
// answers with the index colour a person picks, or "none" when the person
// leaves without a choice. Every call is recorded as it was given.
#include <cstdlib>
#include <string>

#include "color_picker/color_dll.h"
#include "win32/dialog_script.h"

namespace {

using color_picker_test::Picker_Call;

std::vector<Picker_Call>& calls() {
  static std::vector<Picker_Call> list;
  return list;
}
int init_count = 0;

std::vector<PALETTEENTRY> selected_palette(CDC* dc) {
  if (!dc) return {};
  const auto standard = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  const HPALETTE selected = SelectPalette(*dc, standard, FALSE);
  SelectPalette(*dc, selected, FALSE);
  if (!selected || selected == standard) return {};
  std::vector<PALETTEENTRY> entries(256);
  entries.resize(GetPaletteEntries(selected, 0, 256, entries.data()));
  return entries;
}

}  // namespace

extern "C" WIN32_EXPORT int InitColorDLL() {
  ++init_count;
  return 1;
}

extern "C" WIN32_EXPORT int DoColorDialog(CDC* dc, int start, int count, int third, int fourth) {
  calls().push_back({start, count, third, fourth, selected_palette(dc)});
  win32_dialogs::Dialog_Script* script = win32_dialogs::running_script();
  if (!script) return start;
  const auto answer =
      script->answer(win32_dialogs::Script_Action::Question::picker, "started at index " + std::to_string(start));
  if (!answer || *answer == "none") return start;
  return std::atoi(answer->c_str());
}

extern "C" WIN32_EXPORT const std::vector<Picker_Call>& ColorPickerTest_Calls() { return calls(); }
extern "C" WIN32_EXPORT int ColorPickerTest_InitCount() { return init_count; }
