// The standard controls of dialogs: buttons, drop-down lists, edits and
// sliders, with their styles, messages and notifications. Their classes are
// registered when the dialog library is loaded.
#pragma once

#include "win32/owner_draw.h"
#include "win32/styles.h"
#include "win32/windows.h"

using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;

constexpr LPCWSTR WC_BUTTONW = u"BUTTON";
constexpr LPCWSTR WC_COMBOBOXW = u"COMBOBOX";
constexpr LPCWSTR WC_EDITW = u"EDIT";
constexpr LPCWSTR WC_STATICW = u"STATIC";
constexpr LPCWSTR TRACKBAR_CLASSW = u"msctls_trackbar32";

// Buttons. A click on an automatic check box flips it; on an automatic radio
// button it checks that button and unchecks the other automatic radio
// buttons of its group (from the control with WS_GROUP that starts the group
// up to the next one). Then the parent gets BN_CLICKED.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// Drop-down lists: entries with text and item data, one selection or none.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
// wparam: the entry before the first searched (-1: all). Finds the first entry
// whose text begins with the given text, case ignored.
constexpr UINT CB_FINDSTRING = 0x014C;
// As CB_FINDSTRING, and selects the entry found; no entry: no change, CB_ERR.
constexpr UINT CB_SELECTSTRING = 0x014D;
// A position outside the list (or -1) clears the selection and answers CB_ERR.
constexpr UINT CB_SETCURSEL = 0x014E;
// As CB_FINDSTRING for an entry whose whole text is the given one.
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_CLOSEUP = 8;

// Edits: a single line of text with a length limit on what is typed. Every
// change of the text, typed or set, sends EN_UPDATE and then EN_CHANGE.
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
// Replaces the selection as typing or pasting does, cut to the limit.
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;

// Sliders: a range (default 0 to 100), a position held in it, a tick
// frequency and a page size. A change of position waits for a redraw, whose
// custom-draw notification the parent gets.
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
// lparam: minimum in the low word, maximum in the high word (signed 16 bits).
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_GETTICFREQ = WM_USER + 23;  // the platform's own: the frequency last set

// Notify messages.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);
constexpr UINT NM_RELEASEDCAPTURE = static_cast<UINT>(-16);
constexpr DWORD CDDS_PREPAINT = 0x1;
constexpr LRESULT CDRF_DODEFAULT = 0;
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
};

// WM_HELP (F1): lparam points to one.
constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HWND hItemHandle;
  UINT_PTR dwContextId;
};

// Sends the parent of `control` a WM_COMMAND notification from it.
void NotifyParentCommand(HWND control, WORD code);
// Sends the parent of `control` a WM_NOTIFY message with a bare header.
LRESULT NotifyParent(HWND control, UINT code);
