// A memory device context with a white bitmap of its own, for drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "win32/gdi.h"
#include "win32/gdi_test_hooks.h"

class Canvas {
 public:
  explicit Canvas(int width, int height, bool palette_screen = false) : width_(width), height_(height) {
    win32_test::set_screen_palette(palette_screen);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    previous_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    win32_test::set_screen_palette(false);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  // Pixels of `color` inside and outside `rect`.
  struct Count {
    int inside = 0;
    int outside = 0;
  };
  Count count(COLORREF color, const RECT& rect) const {
    return count_if([color](COLORREF pixel) { return pixel == color; }, rect);
  }
  // Pixels of any other colour: ink, on a plain canvas.
  Count count_other(COLORREF color, const RECT& rect) const {
    return count_if([color](COLORREF pixel) { return pixel != color; }, rect);
  }

 private:
  template <typename Match>
  Count count_if(Match match, const RECT& rect) const {
    Count result;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (!match(at(x, y))) continue;
        const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ++(in ? result.inside : result.outside);
      }
    }
    return result;
  }

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A palette of the given entries, made as callers of the platform make one:
// the entries follow the record's header.
inline HPALETTE make_palette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<unsigned char> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(entries.size());
  std::memcpy(buffer.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(), entries.size() * sizeof(PALETTEENTRY));
  return CreatePalette(palette);
}
