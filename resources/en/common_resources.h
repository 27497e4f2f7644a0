// English texts and templates held both by the plug-in and by its language
// resource library; each includes this once into its own resource table.
#pragma once

#include "resource_ids.h"
#include "win32/resources.h"
#include "win32/styles.h"

namespace {

// Ids 3 to 11 follow the order of the colour lists, from White at position 0 to Other Colors at 8,
// so a new colour cannot simply be put between them. The by-line has to keep exactly one percent
// sign, that of its %s, because by_line() returns an empty text for any other form. Lying in an
// unnamed namespace, the tables exist separately in each source that includes them.
const rc::String kStrings[] = {
    {IDS_BY_LINE, u" - by %s"},
    {3, u"White"},
    {4, u"Red"},
    {5, u"Yellow"},
    {6, u"Green"},
    {7, u"Cyan"},
    {8, u"Blue"},
    {9, u"Magenta"},
    {10, u"Black"},
    {11, u"Other Colors"},
    {IDS_MEMORY_ALLOCATION, u"INTERNAL ERROR - Memory allocation"},
    {IDS_UNEXPECTED_NULL, u"INTERNAL ERROR - Unexpected NULL pointer"},
    {IDS_DEVICE_INIT_FAILURE, u"INTERNAL ERROR - Device initialization failure"},
    {IDS_DRIVER_INIT_FAILURE, u"INTERNAL ERROR - Driver initialization failure"},
    {IDS_ENGINE_LOAD_FAILURE, u"Image Engine File Writer DLL load failure"},
    {IDS_IMAGE_CREATION_FAILURE, u"Image Engine main image creation failure"},
    {IDS_IMAGE_INVALID, u"Image Engine: Image is invalid"},
    {IDS_WRITE_CONTEXT_FAILURE, u"Image Engine make write context failure"},
    {IDS_PALETTE_INSTALL_FAILURE, u"Nivra palette install failure"},
    {IDS_INVALID_COLOR_SYSTEM, u"Invalid color system or palette depth"},
};

// WS_VISIBLE shows the window as soon as it is created, and DS_SETFOREGROUND brings it to the
// front. DS_SETFONT is what makes the font name and size in the template take effect.
constexpr DWORD kSpoolDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_SETFOREGROUND;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
// SS_BITMAP makes the static control show a picture instead of text; the bitmap's id is the last
// field of its row, which is 0 in the text rows.
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE | SS_BITMAP;

// The two text controls have the same ids in all three spool templates, so code that updates them
// need not know which dialog is open. The pictures share IDC_STATIC and cannot be told apart by
// id.
const rc::Control kSpoolPrinterControls[] = {
    {u"STATIC", u"Number of Copies", IDC_SPOOL_UPPER_TEXT, kText | SS_CENTERIMAGE, 10, 6, 60, 8, 0},
    {u"STATIC", u"", IDC_STATIC, kPicture, 6, 70, 64, 16, IDB_LOGO},
    {u"STATIC", u"", IDC_STATIC, kPicture, 218, 13, 55, 62, IDB_PRINTER},
    {u"STATIC", u"Current Page", IDC_SPOOL_LOWER_TEXT, kText, 10, 36, 43, 8, 0},
};
// Beside the picture and its place, this differs from the printer template in the upper text,
// which is 56 units wide instead of 60.
const rc::Control kSpoolFileControls[] = {
    {u"STATIC", u"Number of Copies", IDC_SPOOL_UPPER_TEXT, kText | SS_CENTERIMAGE, 10, 6, 56, 8, 0},
    {u"STATIC", u"", IDC_STATIC, kPicture, 6, 70, 64, 16, IDB_LOGO},
    {u"STATIC", u"", IDC_STATIC, kPicture, 230, 14, 42, 53, IDB_FILE},
    {u"STATIC", u"Current Page", IDC_SPOOL_LOWER_TEXT, kText, 10, 36, 43, 8, 0},
};
// Same texts as the file template; the picture is another one, placed at x 228 instead of 230, and
// the logo stands at x 8 instead of 6.
const rc::Control kSpoolNothingControls[] = {
    {u"STATIC", u"Number of Copies", IDC_SPOOL_UPPER_TEXT, kText | SS_CENTERIMAGE, 10, 6, 56, 8, 0},
    {u"STATIC", u"", IDC_STATIC, kPicture, 8, 70, 64, 16, IDB_LOGO},
    {u"STATIC", u"", IDC_STATIC, kPicture, 228, 14, 42, 53, IDB_NOTHING},
    {u"STATIC", u"Current Page", IDC_SPOOL_LOWER_TEXT, kText, 10, 36, 43, 8, 0},
};

// The pictures of the spool-status templates.
// A 112 x 24 logo.
const char* const kLogoRows[] = {
    "################################################################################################################",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "#......................##......##......######......########......##......##......######........................#",
    "#......................##......##......######......########......##......##......######........................#",
    "#......................##....##......##......##....##......##....##......##....##......##......................#",
    "#......................##....##......##......##....##......##....##......##....##......##......................#",
    "#......................##..##........##......##....##......##....##......##....##......##......................#",
    "#......................##..##........##......##....##......##....##......##....##......##......................#",
    "#......................####..........##......##....########......##......##....##########......................#",
    "#......................####..........##......##....########......##......##....##########......................#",
    "#......................##..##........##......##....##..##..........##..##......##......##......................#",
    "#......................##..##........##......##....##..##..........##..##......##......##......................#",
    "#......................##....##......##......##....##....##........##..##......##......##......................#",
    "#......................##....##......##......##....##....##........##..##......##......##......................#",
    "#......................##......##......######......##......##........##........##......##......................#",
    "#......................##......##......######......##......##........##........##......##......................#",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "#..............................................................................................................#",
    "################################################################################################################",
};
// Nine rows of 14 characters. The rows of a picture must all be equally long, because its width is
// measured on the first row alone.
const char* const kPrinterRows[] = {
    "...########...", "...#......#...", "##############", "#............#",
    "#..........#.#", "#............#", "##############", "...#......#...", "...########...",
};
// Nine rows of 10 characters, the same size as the crossed lines of kNothingRows below.
const char* const kFileRows[] = {
    "#######...", "#.....##..", "#.....#.#.", "#.....####", "#.####...#",
    "#........#", "#.####...#", "#........#", "##########",
};
const char* const kNothingRows[] = {
    "#........#", ".#......#.", "..#....#..", "...#..#...", "....##....",
    "...#..#...", "..#....#..", ".#......#.", "#........#",
};
// Takes the width from the length of the first row and the height from the number of rows, so
// kPrinterRows becomes 14 x 9 and no size has to be kept by hand. The argument must be a real
// array: std::size does not accept a pointer.
#define SPOOL_BITMAP(id, rows) \
  rc::Bitmap { id, static_cast<int>(std::char_traits<char>::length(rows[0])), static_cast<int>(std::size(rows)), rows }
// Has an entry for each id that the picture controls above name. The logo serves all three
// templates, each other picture one; a new picture control needs its bitmap listed here too.
const rc::Bitmap kSpoolBitmaps[] = {
    SPOOL_BITMAP(IDB_LOGO, kLogoRows),
    SPOOL_BITMAP(IDB_PRINTER, kPrinterRows),
    SPOOL_BITMAP(IDB_FILE, kFileRows),
    SPOOL_BITMAP(IDB_NOTHING, kNothingRows),
};
#undef SPOOL_BITMAP

// All three dialogs share the title, the font and the size of 287 x 91 units, so controls must
// stay inside that area: the logo ends at 70 + 16 = 86, the printer picture at 218 + 55 = 273. The
// control count comes from the array, so rows can be added without touching a number.
#define SPOOL_DIALOG(id, controls)                                                          \
  rc::Dialog {                                                                              \
    id, u"Print Spool Status", kSpoolDialogStyle, 0, 0, 287, 91, u"MS Sans Serif", 9, controls, \
        std::size(controls)                                                                 \
  }
// The plug-in's own table copies these entries by the indexes 0 to 2, while the language library
// takes the whole array. A fourth dialog would reach the library by itself but has to be added to
// the plug-in's list by hand.
const rc::Dialog kSpoolDialogs[] = {
    SPOOL_DIALOG(IDD_SPOOL_PRINTER, kSpoolPrinterControls),
    SPOOL_DIALOG(IDD_SPOOL_FILE, kSpoolFileControls),
    SPOOL_DIALOG(IDD_SPOOL_NOTHING, kSpoolNothingControls),
};
#undef SPOOL_DIALOG

}  // namespace
