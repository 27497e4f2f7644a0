// Device contexts: creation, selected objects, settings and capabilities.
#include <map>
#include <memory>
#include <utility>

#include "gdi_records.h"
#include "win32/windows.h"

namespace {

// Kept for the life of the process, as the drawing objects are.
std::map<HDC, std::unique_ptr<DeviceContextRecord>>& device_contexts() {
  static auto* live = new std::map<HDC, std::unique_ptr<DeviceContextRecord>>;
  return *live;
}

// The new context starts with the stock bitmap, the white brush and the default palette selected,
// so its three object pointers are never null; exchange, delete_dc and GetPixel follow them
// without a check. A null window marks a context that DeleteDC ends, any other one that ReleaseDC
// ends.
HDC new_dc(bool palette_screen, HWND window) {
  auto record = std::make_unique<DeviceContextRecord>();
  record->palette_screen = palette_screen;
  record->window = window;
  record->bitmap = gdi::default_bitmap();
  record->brush = gdi::find_brush(GetStockObject(WHITE_BRUSH));
  record->palette = gdi::find_palette(GetStockObject(DEFAULT_PALETTE));
  // Stock objects are counted too, because exchange and delete_dc take one off whatever is
  // selected.
  for (GdiObject* selected : {static_cast<GdiObject*>(record->bitmap), static_cast<GdiObject*>(record->brush),
                              static_cast<GdiObject*>(record->palette)}) {
    ++selected->selections;
  }
  // The handle is the record's own address, read before the move below empties the pointer.
  HDC handle = record.get();
  device_contexts()[handle] = std::move(record);
  return handle;
}

// Swaps what `slot` holds for `object`, keeping the selection counts.
template <class Record>
Record* exchange(Record*& slot, Record* object) {
  // Reselecting the object already held leaves its count as it was: 1 drops to 0 and rises to 1
  // again.
  Record* previous = slot;
  --previous->selections;
  ++object->selections;
  slot = object;
  return previous;
}

// The counts come off before the erase, since the objects are reached through the record. An
// object whose count falls to 0 here can then be removed by DeleteObject.
BOOL delete_dc(HDC dc) {
  auto it = device_contexts().find(dc);
  if (it == device_contexts().end()) return FALSE;
  DeviceContextRecord& record = *it->second;
  for (GdiObject* selected : {static_cast<GdiObject*>(record.bitmap), static_cast<GdiObject*>(record.brush),
                              static_cast<GdiObject*>(record.palette)}) {
    --selected->selections;
  }
  device_contexts().erase(it);
  return TRUE;
}

}  // namespace

namespace gdi {

DeviceContextRecord* find_dc(HDC dc) {
  auto it = device_contexts().find(dc);
  return it == device_contexts().end() ? nullptr : it->second.get();
}

}  // namespace gdi

// Only the palette mode is taken from the given context, not its selected objects or colours. That
// mode was fixed when the context was made, so it can differ from the screen's present one, which
// a null handle asks for.
HDC CreateCompatibleDC(HDC like) {
  if (!like) return new_dc(gdi::screen_has_palette(), nullptr);
  const DeviceContextRecord* record = gdi::find_dc(like);
  return record ? new_dc(record->palette_screen, nullptr) : nullptr;
}

BOOL DeleteDC(HDC dc) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  return record && !record->window ? delete_dc(dc) : FALSE;
}

// Each call makes a separate context with default settings, so colours set on an earlier one don't
// carry over and each needs its own ReleaseDC.
HDC GetDC(HWND window) { return IsWindow(window) ? new_dc(gdi::screen_has_palette(), window) : nullptr; }

int ReleaseDC(HWND window, HDC dc) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  return record && record->window && record->window == window ? delete_dc(dc) : 0;
}

int GetDeviceCaps(HDC dc, int index) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record) return 0;
  const bool palette = record->palette_screen;
  switch (index) {
    case BITSPIXEL: return palette ? 8 : 32;
    case RASTERCAPS: return palette ? RC_PALETTE : 0;
    case SIZEPALETTE: return palette ? 256 : 0;
    default: return 0;
  }
}

// The kind of the object decides which slot changes, and the former object of that kind is
// returned so that the caller can put it back. A palette handle matches neither kind and gives
// null; SelectPalette takes those.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record) return nullptr;
  if (BitmapRecord* bitmap = gdi::find_bitmap(object)) {
    // An ordinary bitmap can be in one context at a time, though selecting it again where it
    // already is succeeds. Stock bitmaps are exempt because every new context starts with the same
    // one.
    if (bitmap->selections > 0 && !bitmap->stock && bitmap != record->bitmap) return nullptr;
    return exchange(record->bitmap, bitmap);
  }
  if (BrushRecord* brush = gdi::find_brush(object)) return exchange(record->brush, brush);
  return nullptr;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*force_background*/) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  PaletteRecord* selected = gdi::find_palette(palette);
  return record && selected ? exchange(record->palette, selected) : nullptr;
}

// Nothing is changed here; the result is the size of the selected palette, 20 for the default one,
// or 0 on a screen without a palette.
UINT RealizePalette(HDC dc) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  return record && record->palette_screen ? static_cast<UINT>(record->palette->entries.size()) : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record) return CLR_INVALID;
  // After the swap the parameter holds the former colour, which is what the caller gets back.
  std::swap(record->text_color, color);
  return color;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record) return CLR_INVALID;
  std::swap(record->background_color, color);
  return color;
}

int SetBkMode(HDC dc, int mode) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  // 0 is neither of the two modes, so it can stand for failure.
  if (!record || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  std::swap(record->background_mode, mode);
  return mode;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record) return CLR_INVALID;
  const BitmapRecord& bitmap = *record->bitmap;
  // The bounds are checked first because the index alone would not reveal a bad x: in a bitmap 10
  // wide, (3, 2) is pixel 23, but so would be (13, 1).
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return CLR_INVALID;
  return bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
}
