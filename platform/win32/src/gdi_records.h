// What the drawing services hold for each object, shared by their sources.
#pragma once

#include <vector>

#include "win32/gdi.h"

struct GdiObject {
  virtual ~GdiObject() = default;
  int selections = 0;  // device contexts it is selected into
  bool stock = false;
};

struct BitmapRecord : GdiObject {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // rows top first, plain colours
};

struct BrushRecord : GdiObject {
  COLORREF color = 0;  // as given: resolved against the device context it paints
};

struct PaletteRecord : GdiObject {
  std::vector<PALETTEENTRY> entries;
};

struct DeviceContextRecord {
  bool palette_screen = false;  // made for a screen with a system palette
  HWND window = nullptr;        // a window's device context
  BitmapRecord* bitmap = nullptr;
  BrushRecord* brush = nullptr;
  PaletteRecord* palette = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF background_color = RGB(255, 255, 255);
  int background_mode = OPAQUE;
};

namespace gdi {

// The live objects, by handle; null for anything else.
BitmapRecord* find_bitmap(HGDIOBJ object);
BrushRecord* find_brush(HGDIOBJ object);
PaletteRecord* find_palette(HGDIOBJ object);
DeviceContextRecord* find_dc(HDC dc);

// The 1 x 1 stock bitmap of device contexts that have no other selected.
BitmapRecord* default_bitmap();
// Whether the screen has a 256-entry system palette now.
bool screen_has_palette();

// A colour as the device context draws it: palette-relative colours through
// its palette, resolved to a plain colour.
COLORREF resolve(const DeviceContextRecord& dc, COLORREF color);

}  // namespace gdi
