// Drawing: device contexts, bitmaps, solid brushes, palettes and text. There
// is no screen: a memory device context paints into the 32-bit bitmap
// selected into it, which tests read back pixel by pixel and write out as a
// picture (win32/gdi_test_hooks.h). The screen's only property is whether it
// has a 256-entry system palette, a setting of the test interface; a device
// context made for a screen with a palette draws palette-relative colours as
// the nearest entry of its selected palette.
// Everything here belongs to the one thread that shows the user interface.
#pragma once

#include "win32/types.h"

struct DeviceContextRecord;
struct BitmapRecord;
struct BrushRecord;
struct PaletteRecord;
using HDC = DeviceContextRecord*;
using HBITMAP = BitmapRecord*;
using HBRUSH = BrushRecord*;
using HPALETTE = PaletteRecord*;
using HGDIOBJ = void*;  // any of the objects above but a device context

struct POINT {
  LONG x = 0;
  LONG y = 0;
};
struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};
// Right and bottom lie just outside the rectangle.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Colours are 0x00BBGGRR. The top byte makes a colour palette-relative:
// 0x01 names an entry of the selected palette by its index, 0x02 asks for the
// palette entry nearest to the colour.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr COLORREF PALETTERGB(BYTE red, BYTE green, BYTE blue) { return 0x02000000 | RGB(red, green, blue); }
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000 | index; }
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>(color >> 8); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>(color >> 16); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// palNumEntries entries follow the header; callers allocate the record with
// room for all of them.
struct LOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int DEFAULT_PALETTE = 15;
HGDIOBJ GetStockObject(int object);

// System colours: the platform's classic scheme, whose colours are all among
// the static entries of a 256-colour screen. 0 for an unknown index.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;
DWORD GetSysColor(int index);

// Device contexts. A memory device context starts with a 1 x 1 bitmap, the
// white brush, the default palette, black text on an opaque white background.
// One made compatible with no device is compatible with the screen.
HDC CreateCompatibleDC(HDC like);
BOOL DeleteDC(HDC dc);
// A window's device context: the screen's, so whatever is drawn into it is
// not kept. Null for a window that does not exist.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

constexpr int BITSPIXEL = 12;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100;
// BITSPIXEL: 8 on a screen with a palette, else 32; RASTERCAPS: RC_PALETTE
// or 0; SIZEPALETTE: 256 or 0; any other index 0.
int GetDeviceCaps(HDC dc, int index);

// A bitmap of 32-bit pixels, black until drawn. Null for a size below 1 or a
// device context that does not exist.
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height);
// Selects a bitmap or a brush (palettes go through SelectPalette) and returns
// the one it replaces; null for an object of another kind, or a bitmap that is
// already selected into another device context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for an object that is selected into a device context (stock objects
// are never deleted, and their deletion succeeds).
BOOL DeleteObject(HGDIOBJ object);

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// Describes a bitmap (BITMAP) into `buffer`; the bytes written, 0 on failure.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

HBRUSH CreateSolidBrush(COLORREF color);

HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
// Maps the selected palette into the system palette: the number of its
// entries on a screen with a palette, 0 otherwise. The system palette itself
// keeps its entries.
UINT RealizePalette(HDC dc);
// The screen's system palette: the twenty static colours at entries 0 to 9
// and 246 to 255, black between. The entries copied, 0 on a screen without a
// palette; with no buffer, the size of the system palette.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// Pixels of the selected bitmap, as plain colours; CLR_INVALID outside it.
COLORREF GetPixel(HDC dc, int x, int y);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A frame one pixel wide along the inside of the rectangle.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts every other pixel of the rectangle's one-pixel frame, counting from
// the bitmap's origin, as the platform's dotted focus frame does; drawn twice
// it is gone.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// The previous setting; CLR_INVALID, respectively 0, for a device context that
// does not exist.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);

// Text uses the one font of the platform layer, proportional and smoothed,
// which dialog units are measured in: lines 13 pixels high, with their
// top-left corner at the point given. An opaque background fills the line's
// extent.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
constexpr UINT ETO_OPAQUE = 0x0002;   // fills the rectangle with the background colour first
constexpr UINT ETO_CLIPPED = 0x0004;  // clips the text to the rectangle
// `widths` is not supported: null only.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* widths);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;  // single lines only
constexpr UINT DT_BOTTOM = 0x0008;   // single lines only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Draws text into a rectangle: lines end at line breaks (not with
// DT_SINGLELINE) and, with DT_WORDBREAK, at the last space that keeps a line
// inside the rectangle's width. "&" marks a mnemonic and is not drawn ("&&"
// draws one) unless DT_NOPREFIX. DT_CALCRECT only measures: the rectangle's
// right and bottom become the text's extent. Returns the text's height; a
// count of -1 takes the text up to its end.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
