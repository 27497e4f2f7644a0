// A module with one dialog of every control kind, for the dialog layer's tests.
#include <iterator>

#include "layer_ids.h"
#include "win32/controls.h"
#include "win32/message_box.h"
#include "win32/resources.h"

namespace {

// Describes the test dialog as constant tables that are linked from the bottom up: the controls,
// the dialog that points at them, and the module's table that points at the dialog and is exported
// by the macro at the end. Each link is a pointer with a count taken by std::size, so a new row
// needs no other change here.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The order of the rows matters to the radio buttons, as a group runs from one WS_GROUP to the
// next. A and B form a group, the label's WS_GROUP ends it, and C starts one of its own, so
// choosing C leaves the choice between A and B alone.
const rc::Control kControls[] = {
    {u"BUTTON", u"Check", IDC_CHECK, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 50, 10, 0},
    {u"BUTTON", u"Group", IDC_STATIC, kChild | BS_GROUPBOX | WS_GROUP, 5, 20, 100, 40, 0},
    {u"BUTTON", u"A", IDC_RADIO_A, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 30, 30, 10, 0},
    {u"BUTTON", u"B", IDC_RADIO_B, kChild | BS_AUTORADIOBUTTON, 50, 30, 30, 10, 0},
    {u"STATIC", u"Label \"quoted\"", IDC_LABEL, kChild | WS_GROUP, 10, 45, 30, 8, 0},
    {u"BUTTON", u"C", IDC_RADIO_C, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 50, 45, 30, 10, 0},
    {u"COMBOBOX", u"", IDC_LIST, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 65, 80, 60, 0},
    {u"COMBOBOX", u"", IDC_DRAWN_LIST, kChild | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 90, 65, 80,
     60, 0},
    {u"EDIT", u"", IDC_EDIT, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 80, 40, 12, 0},
    {u"msctls_trackbar32", u"", IDC_SLIDER, kChild | TBS_AUTOTICKS | WS_TABSTOP, 5, 95, 100, 15, 0},
    {u"BUTTON", u"Push", IDC_PUSH, kChild | BS_PUSHBUTTON | WS_TABSTOP, 5, 115, 40, 14, 0},
    {u"BUTTON", u"OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 115, 40, 14, 0},
    {u"BUTTON", u"Cancel", IDCANCEL, kChild | BS_PUSHBUTTON | WS_TABSTOP, 95, 115, 40, 14, 0},
};

const rc::Dialog kDialogs[] = {
    {IDD_LAYER_TEST, u"Layer Test", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 180, 135, u"MS Sans Serif", 9,
     kControls, std::size(kControls)},
};

const rc::Table kResources = {nullptr, 0, kDialogs, std::size(kDialogs), nullptr};

}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
