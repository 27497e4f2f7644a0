// The plug-in's own resources: its string table, dialogs and version resource.
#include "common_resources.h"
#include "paper_config_template.h"
#include "win32/controls.h"
#include "win32/message_box.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// An automatic check box flips its own mark when clicked, so the dialog's code need not do it.
constexpr DWORD kCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// Automatic radio buttons clear the others of their group. Photo Black opens the group with
// WS_GROUP, Matte Black belongs to it by not having that style, and the Paper Type label after
// them closes it. Adding WS_GROUP to Matte Black would let both be chosen at once.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// WS_GROUP on each label ends the group before it, so the arrow keys do not run on across the
// rows.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDropDown = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
// With CBS_OWNERDRAWFIXED the items are painted by code instead of by the system. CBS_HASSTRINGS
// makes the list keep the item texts all the same, so a colour's name can still be read back from
// it.
constexpr DWORD kColorList = kChild | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

// Each of the three substitution rows has an Apply box, a screen colour and a converted colour.
// The Apply ids are consecutive, 1021 to 1023, and are formed by adding the row to IDC_APPLY_ROW1;
// the list ids are not, 1004, 1006 and 1007 for the screen colours, and so come from arrays. The
// height of a combo box row includes its opened list, which is why these rows overlap on paper.
const rc::Control kCustomSettingsControls[] = {
    {u"BUTTON", u"Print Color Conversion", IDC_STATIC, kGroupBox, 6, 5, 309, 103, 0},
    {u"BUTTON", u"Apply Color Conversion", IDC_APPLY_COLOR_CONVERSION, kCheckBox, 65, 15, 85, 10, 0},
    {u"BUTTON", u"Convert all to black", IDC_CONVERT_ALL_TO_BLACK, kCheckBox, 175, 15, 85, 10, 0},
    {u"BUTTON", u"Substitution", IDC_STATIC, kGroupBox, 15, 25, 250, 77, 0},
    {u"STATIC", u"Original Screen Color", IDC_STATIC, kLabel, 60, 35, 70, 10, 0},
    {u"STATIC", u"Print Converted Color", IDC_STATIC, kLabel, 168, 36, 70, 10, 0},
    {u"BUTTON", u"Apply", IDC_APPLY_ROW1, kCheckBox, 20, 48, 33, 10, 0},
    {u"COMBOBOX", u"", IDC_SCREEN_COLOR[0], kColorList, 54, 45, 80, 70, 0},
    {u"STATIC", u"->", IDC_STATIC, kLabel, 146, 48, 12, 8, 0},
    {u"COMBOBOX", u"", IDC_PRINT_COLOR[0], kColorList, 164, 46, 80, 70, 0},
    {u"BUTTON", u"Apply", IDC_APPLY_ROW1 + 1, kCheckBox, 20, 64, 33, 10, 0},
    {u"COMBOBOX", u"", IDC_SCREEN_COLOR[1], kColorList, 54, 62, 80, 70, 0},
    {u"STATIC", u"->", IDC_STATIC, kLabel, 146, 64, 12, 8, 0},
    {u"COMBOBOX", u"", IDC_PRINT_COLOR[1], kColorList, 164, 62, 80, 70, 0},
    {u"BUTTON", u"Apply", IDC_APPLY_ROW1 + 2, kCheckBox, 20, 80, 33, 10, 0},
    {u"COMBOBOX", u"", IDC_SCREEN_COLOR[2], kColorList, 54, 78, 80, 70, 0},
    {u"STATIC", u"->", IDC_STATIC, kLabel, 146, 82, 12, 8, 0},
    {u"COMBOBOX", u"", IDC_PRINT_COLOR[2], kColorList, 164, 78, 80, 70, 0},
    {u"BUTTON", u"Print settings", IDC_STATIC, kGroupBox, 6, 114, 309, 71, 0},
    {u"BUTTON", u"Cartridge Option", IDC_CARTRIDGE_GROUP, kGroupBox | WS_GROUP, 11, 124, 300, 35, 0},
    {u"BUTTON", u"Photo Black", IDC_PHOTO_BLACK, kRadio | WS_GROUP | WS_TABSTOP, 16, 140, 86, 10, 0},
    {u"BUTTON", u"Matte Black", IDC_MATTE_BLACK, kRadio | WS_TABSTOP, 154, 139, 90, 10, 0},
    {u"STATIC", u"Paper Type", IDC_PAPER_TYPE_LABEL, kLabel, 11, 168, 42, 8, 0},
    {u"COMBOBOX", u"", IDC_PAPER_TYPE, kDropDown, 59, 166, 167, 83, 0},
    {u"BUTTON", u"Bidirectional Printing", IDC_BIDIRECTIONAL, kCheckBox, 233, 166, 78, 10, 0},
    {u"BUTTON", u"Mode Settings", IDC_MODE_GROUP, kGroupBox | WS_GROUP, 6, 189, 196, 50, 0},
    {u"STATIC", u"Quality Selection; High", IDC_QUALITY_LABEL, kLabel | SS_SUNKEN, 23, 202, 84, 10, 0},
    {u"COMBOBOX", u"", IDC_QUALITY, kDropDown, 23, 218, 104, 51, 0},
    {u"BUTTON", u"Paper Config...", IDC_PAPER_CONFIG, kButton, 139, 202, 54, 14, 0},
    {u"STATIC", u"Gamma", IDC_GAMMA_LABEL, kLabel, 212, 195, 29, 8, 0},
    {u"COMBOBOX", u"", IDC_GAMMA, kDropDown, 244, 193, 65, 50, 0},
    {u"BUTTON", u"Import...", IDC_IMPORT, kButton, 10, 251, 41, 14, 0},
    {u"BUTTON", u"Export...", IDC_EXPORT, kButton, 65, 251, 41, 14, 0},
    {u"BUTTON", u"OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 128, 251, 50, 14, 0},
    {u"BUTTON", u"Cancel", IDCANCEL, kButton, 193, 251, 50, 14, 0},
    {u"BUTTON", u"Help", IDC_HELP_BUTTON, kButton, 258, 251, 50, 14, 0},
};

// Needs no WS_VISIBLE as long as the dialog is run through DoModal, which shows the window itself.
constexpr DWORD kCustomDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The spool-status dialogs, which the plug-in also holds, then its own.
const rc::Dialog kDialogs[] = {
    kSpoolDialogs[0],
    kSpoolDialogs[1],
    kSpoolDialogs[2],
    {IDD_CUSTOM_SETTINGS, u"KORVA Custom Properties", kCustomDialogStyle, 0, 0, 323, 275, u"MS Sans Serif", 9,
     kCustomSettingsControls, std::size(kCustomSettingsControls)},
    kPaperConfigDialog,
};

// getDriverLocale reads this pair back from the built module, and its text becomes the model's
// locale.
const rc::Translation kTranslations[] = {{0x0409, 0x04B0}};

// The version stands here as five-part text and in kVersion as four numbers: 11.1.15.0.100 against
// 11, 1, 15, 100. A new version has to be entered in both strings and in both number groups.
const rc::VersionString kVersionStrings[] = {
    {u"CompanyName", u"KORVA"},
    {u"FileDescription", u"Nivra Raster Printer Driver"},
    {u"FileVersion", u"11.1.15.0.100"},
    {u"InternalName", u"KORVA"},
    {u"OriginalFilename", u"korva_mr402517_en14_32_11.nvd"},
    {u"ProductName", u"Nivra"},
    {u"ProductVersion", u"11.1.15.0.100"},
    {u"ModulePlatform", u"1"},
    {u"ModuleType", u"00000001"},
};

const rc::Version kVersion = {
    {11, 1, 15, 100}, {11, 1, 15, 100},
    kTranslations,    std::size(kTranslations),
    kVersionStrings,  std::size(kVersionStrings),
};

// Unlike the language library's table, this one carries a version resource. The definition depends
// on it: initMetaCaps looks it up in the plug-in's own file and throws if it is not found.
const rc::Table kResources = {
    kStrings, std::size(kStrings), kDialogs, std::size(kDialogs), &kVersion, kSpoolBitmaps, std::size(kSpoolBitmaps),
};

}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
