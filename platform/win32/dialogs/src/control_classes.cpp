// Registers the control classes when the library is loaded, as the system
// has them ready for every program.
#include "control_state.h"

void NotifyParentCommand(HWND control, WORD code) {
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code) {
  NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
  return SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

namespace {

const bool registered = [] {
  const WNDCLASSW classes[] = {
      {button_procedure, WC_BUTTONW},
      {combo_box_procedure, WC_COMBOBOXW},
      {edit_procedure, WC_EDITW},
      {trackbar_procedure, TRACKBAR_CLASSW},
  };
  for (const WNDCLASSW& window_class : classes) RegisterClassW(&window_class);
  return true;
}();

}  // namespace
