// Bitmaps, brushes and palettes, stock objects and the screen's colours.
#include <map>
#include <memory>

#include "gdi_records.h"
#include "win32/gdi_test_hooks.h"

namespace {

// Kept for the life of the process, so that objects of static storage may
// delete their drawing objects at exit.
std::map<const void*, std::unique_ptr<GdiObject>>& objects() {
  static auto* live = new std::map<const void*, std::unique_ptr<GdiObject>>;
  return *live;
}

template <class Record>
Record* add(std::unique_ptr<Record> record) {
  Record* handle = record.get();
  objects()[handle] = std::move(record);
  return handle;
}

// The address is looked up before anything is read through it, so a deleted or unknown handle
// gives null. The cast gives null for an object of another kind, which lets SelectObject try one
// kind after another.
template <class Record>
Record* find(HGDIOBJ object) {
  auto it = objects().find(object);
  return it == objects().end() ? nullptr : dynamic_cast<Record*>(it->second.get());
}

// The static colours of a 256-colour screen: entries 0 to 9, then 246 to 255.
constexpr PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};
constexpr UINT kSystemPaletteSize = 256;

PALETTEENTRY system_palette_entry(UINT index) {
  if (index < 10) return kStaticColors[index];
  // The last ten entries map to the second half of the table: 246 - 236 = 10 and 255 - 236 = 19.
  // Entries 10 to 245 are black.
  if (index >= kSystemPaletteSize - 10) return kStaticColors[index - (kSystemPaletteSize - 20)];
  return PALETTEENTRY{0, 0, 0, 0};
}

// The mark makes DeleteObject report success yet keep the object, so pointers to stock objects
// stay valid.
template <class Record>
Record* stock(std::unique_ptr<Record> record) {
  record->stock = true;
  return add(std::move(record));
}

BrushRecord* stock_brush(COLORREF color) {
  auto brush = std::make_unique<BrushRecord>();
  brush->color = color;
  return stock(std::move(brush));
}

// The 20 colours lie side by side here, unlike in the system palette: index 10 is the colour that
// the system palette has at 246.
PaletteRecord* stock_default_palette() {
  auto palette = std::make_unique<PaletteRecord>();
  palette->entries.assign(std::begin(kStaticColors), std::end(kStaticColors));
  return stock(std::move(palette));
}

struct SysColor {
  int index;
  COLORREF color;
};
constexpr SysColor kSysColors[] = {
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_BTNFACE, RGB(192, 192, 192)},
    {COLOR_GRAYTEXT, RGB(128, 128, 128)},
};

// Read when a context is made and copied into it, so a change affects later contexts only.
bool palette_screen = false;

COLORREF entry_color(const PALETTEENTRY& entry) { return RGB(entry.peRed, entry.peGreen, entry.peBlue); }

// The squared distance is enough for comparing. Its largest value, 3 * 255 * 255 = 195075, fits an
// int.
int distance(const PALETTEENTRY& entry, COLORREF color) {
  const int red = entry.peRed - GetRValue(color);
  const int green = entry.peGreen - GetGValue(color);
  const int blue = entry.peBlue - GetBValue(color);
  return red * red + green * green + blue * blue;
}

// The list must not be empty, which holds because CreatePalette refuses zero entries and the
// default palette has 20. Of equally near entries the first wins. With the default palette, (100,
// 0, 0) is 10000 from black and 784 from (128, 0, 0), so it becomes the latter.
COLORREF nearest(const std::vector<PALETTEENTRY>& entries, COLORREF color) {
  const PALETTEENTRY* best = &entries.front();
  for (const PALETTEENTRY& entry : entries) {
    if (distance(entry, color) < distance(*best, color)) best = &entry;
  }
  return entry_color(*best);
}

}  // namespace

namespace gdi {

BitmapRecord* find_bitmap(HGDIOBJ object) { return find<BitmapRecord>(object); }
BrushRecord* find_brush(HGDIOBJ object) { return find<BrushRecord>(object); }
PaletteRecord* find_palette(HGDIOBJ object) { return find<PaletteRecord>(object); }

BitmapRecord* default_bitmap() {
  static BitmapRecord* const bitmap = [] {
    auto record = std::make_unique<BitmapRecord>();
    record->width = record->height = 1;
    record->pixels.assign(1, RGB(0, 0, 0));
    return stock(std::move(record));
  }();
  return bitmap;
}

bool screen_has_palette() { return palette_screen; }

// The top byte selects the reading of the colour. With the default palette, 0x01000007 gives entry
// 7, (192, 192, 192), while 0x01000020 asks for entry 32 of 20 and gets entry 0. An index is
// looked up on either kind of screen; the nearest match is sought only on a palette screen. Every
// result has a zero top byte, as stored pixels need.
COLORREF resolve(const DeviceContextRecord& dc, COLORREF color) {
  const COLORREF plain = color & 0xFFFFFF;
  switch (color >> 24) {
    case 0x01: {  // an index into the palette; entry 0 for one beyond it
      const auto& entries = dc.palette->entries;
      return entry_color(entries[(color & 0xFFFF) < entries.size() ? color & 0xFFFF : 0]);
    }
    case 0x02:
      return dc.palette_screen ? nearest(dc.palette->entries, plain) : plain;
    default:
      return plain;
  }
}

}  // namespace gdi

namespace win32_test {

void set_screen_palette(bool has_palette) { palette_screen = has_palette; }

}  // namespace win32_test

// The first call makes all three objects, whichever is asked for, and later calls return the same
// handles.
HGDIOBJ GetStockObject(int object) {
  static BrushRecord* const white = stock_brush(RGB(255, 255, 255));
  static BrushRecord* const black = stock_brush(RGB(0, 0, 0));
  static PaletteRecord* const default_palette = stock_default_palette();
  switch (object) {
    case WHITE_BRUSH: return white;
    case BLACK_BRUSH: return black;
    case DEFAULT_PALETTE: return default_palette;
    default: return nullptr;
  }
}

// A colour missing from the table gives 0, which is also the value of black.
DWORD GetSysColor(int index) {
  for (const SysColor& known : kSysColors) {
    if (known.index == index) return known.color;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto it = objects().find(object);
  // A selected object is refused, stock or not, because device contexts hold plain pointers to it
  // that would be left dangling.
  if (it == objects().end() || it->second->selections > 0) return FALSE;
  if (!it->second->stock) objects().erase(it);
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  const BitmapRecord* bitmap = gdi::find_bitmap(object);
  // A buffer that is too small gets nothing rather than part of the structure. On success a row
  // counts 4 bytes a pixel, so a width of 10 reports 40.
  if (!bitmap || !buffer || size < static_cast<int>(sizeof(BITMAP))) return 0;
  *static_cast<BITMAP*>(buffer) = BITMAP{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32, nullptr};
  return sizeof(BITMAP);
}

// The context need only be live: its palette mode has no effect on the bitmap, which starts out
// black.
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
  if (!gdi::find_dc(like) || width < 1 || height < 1) return nullptr;
  auto bitmap = std::make_unique<BitmapRecord>();
  bitmap->width = width;
  bitmap->height = height;
  // Both factors are widened before multiplying, as 50000 x 50000 pixels would overflow an int.
  bitmap->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), RGB(0, 0, 0));
  return add(std::move(bitmap));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushRecord>();
  brush->color = color;
  return add(std::move(brush));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // An empty palette is refused because resolve falls back on entry 0 and nearest starts from the
  // first entry.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  const PALETTEENTRY* entries = palette->palPalEntry;
  auto record = std::make_unique<PaletteRecord>();
  // The entries are copied, so the caller may free its structure afterwards.
  record->entries.assign(entries, entries + palette->palNumEntries);
  return add(std::move(record));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const PaletteRecord* record = gdi::find_palette(palette);
  if (!record) return 0;
  const UINT size = static_cast<UINT>(record->entries.size());
  if (!entries) return size;
  UINT copied = 0;
  // Copying stops at the end of the palette: from entry 18 of 20, a count of 5 copies 2. A start
  // beyond the end copies none.
  for (; copied < count && start + copied < size; ++copied) entries[copied] = record->entries[start + copied];
  return copied;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  const DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || !record->palette_screen) return 0;
  // Without a buffer the call only reports the size, whatever the start and count.
  if (!entries) return kSystemPaletteSize;
  UINT copied = 0;
  for (; copied < count && start + copied < kSystemPaletteSize; ++copied) {
    entries[copied] = system_palette_entry(start + copied);
  }
  return copied;
}
