// The "Paper Config" dialog (template 133), in English.
#pragma once

#include "paper_config_ids.h"
#include "win32/controls.h"
#include "win32/message_box.h"
#include "win32/resources.h"
#include "win32/styles.h"

namespace {

namespace paper_config {

// Several of these names also exist in plugin_resources.cpp, which includes this header, and some
// differ in value: kLabel has no WS_GROUP here. The inner namespace keeps the two sets apart.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kLabel = kChild | SS_LEFT;
// ES_AUTOHSCROLL lets the text scroll sideways, so input is not limited to what the 26-unit boxes
// can show.
constexpr DWORD kEdit = kChild | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
// Tick marks are added row by row with TBS_AUTOTICKS; the drying-time slider goes without them.
constexpr DWORD kSlider = kChild | WS_TABSTOP;
constexpr DWORD kDropDown = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

// The order of the rows is also the tab order. Groups are stacked with a gap of 4 units, the first
// ending at 7 + 45 = 52 and the next starting at 56, so a change of height moves everything below
// it. The numbers under the sliders are plain labels: they do not set a range and must be kept in
// step with the range given to the trackbar.
const rc::Control kControls[] = {
    {u"BUTTON", u"Color Density", IDC_STATIC, kGroupBox, 7, 7, 205, 45, 0},
    {u"msctls_trackbar32", u"", IDC_PC_DENSITY_SLIDER, kSlider | TBS_AUTOTICKS, 14, 18, 130, 15, 0},
    {u"STATIC", u"-50", IDC_STATIC, kLabel, 14, 36, 14, 8, 0},
    {u"STATIC", u"50", IDC_STATIC, kLabel, 134, 36, 10, 8, 0},
    {u"EDIT", u"", IDC_PC_COLOR_DENSITY, kEdit, 146, 20, 26, 12, 0},
    {u"STATIC", u"(%)", IDC_STATIC, kLabel, 174, 22, 36, 8, 0},
    {u"BUTTON", u"Drying Time Per Head Pass", IDC_STATIC, kGroupBox, 7, 56, 205, 45, 0},
    {u"msctls_trackbar32", u"", IDC_PC_DRYING_SLIDER, kSlider, 14, 67, 130, 15, 0},
    {u"STATIC", u"0", IDC_STATIC, kLabel, 16, 85, 8, 8, 0},
    {u"STATIC", u"50", IDC_STATIC, kLabel, 134, 85, 10, 8, 0},
    {u"EDIT", u"", IDC_PC_DRYING_TIME, kEdit, 146, 69, 26, 12, 0},
    {u"STATIC", u"(0.1sec.)", IDC_STATIC, kLabel, 174, 71, 36, 8, 0},
    {u"BUTTON", u"Paper Feed Adjustment", IDC_STATIC, kGroupBox, 7, 105, 205, 45, 0},
    {u"msctls_trackbar32", u"", IDC_PC_FEED_SLIDER, kSlider | TBS_AUTOTICKS, 14, 116, 130, 15, 0},
    {u"STATIC", u"-70", IDC_STATIC, kLabel, 14, 134, 14, 8, 0},
    {u"STATIC", u"70", IDC_STATIC, kLabel, 134, 134, 10, 8, 0},
    {u"EDIT", u"", IDC_PC_FEED_ADJUSTMENT, kEdit, 146, 118, 26, 12, 0},
    {u"STATIC", u"(0.01%)", IDC_STATIC, kLabel, 174, 120, 36, 8, 0},
    {u"BUTTON", u"Paper Thickness", IDC_STATIC, kGroupBox, 7, 154, 205, 30, 0},
    {u"EDIT", u"", IDC_PC_PAPER_THICKNESS, kEdit, 146, 166, 26, 12, 0},
    {u"STATIC", u"(0.1mm)", IDC_STATIC, kLabel, 174, 168, 36, 8, 0},
    {u"BUTTON", u"Paper Suction", IDC_STATIC, kGroupBox, 7, 188, 205, 45, 0},
    {u"msctls_trackbar32", u"", IDC_PC_SUCTION_SLIDER, kSlider | TBS_AUTOTICKS, 14, 199, 130, 15, 0},
    {u"STATIC", u"Standard   -1     -2     -3      -4", IDC_STATIC, kLabel, 14, 217, 140, 8, 0},
    {u"BUTTON", u"Cut Method", IDC_STATIC, kGroupBox, 7, 237, 205, 32, 0},
    {u"COMBOBOX", u"", IDC_PC_CUT_METHOD, kDropDown, 14, 250, 120, 60, 0},
    {u"BUTTON", u"Platen Gap", IDC_STATIC, kGroupBox, 7, 273, 205, 32, 0},
    {u"COMBOBOX", u"", IDC_PC_PLATEN_GAP, kDropDown, 14, 286, 120, 60, 0},
    {u"BUTTON", u"Reset To Defaults", IDC_PC_RESET_TO_DEFAULTS, kButton, 7, 314, 80, 14, 0},
    {u"BUTTON", u"OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 105, 341, 50, 14, 0},
    {u"BUTTON", u"Cancel", IDCANCEL, kButton, 162, 341, 50, 14, 0},
};

// There is no WS_VISIBLE here, unlike in the spool-status style, so code that creates this dialog
// modeless has to show it itself.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

}  // namespace paper_config

// The size leaves a margin of 7 units: the groups end at 7 + 205 = 212 of 219, the bottom buttons
// at 341 + 14 = 355 of 362.
const rc::Dialog kPaperConfigDialog = {IDD_PAPER_CONFIG, u"Paper Config", paper_config::kStyle, 0, 0, 219, 362,
                                       u"MS Sans Serif", 9, paper_config::kControls,
                                       std::size(paper_config::kControls)};

}  // namespace
