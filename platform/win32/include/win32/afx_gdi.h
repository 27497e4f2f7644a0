// The class library's drawing objects: device contexts, brushes, palettes,
// and its rectangle and size.
#pragma once

#include "win32/gdi.h"
#include "win32/mfc.h"

class CSize : public SIZE {
 public:
  CSize() = default;
  CSize(int x, int y) : SIZE{x, y} {}
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}  // NOLINT: converts like the original
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  operator LPRECT() { return this; }         // NOLINT
  operator LPCRECT() const { return this; }  // NOLINT
};

// An object that owns one drawing object; deleting it deletes that object.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Takes a handle over; FromHandle of the subclass then gives this object.
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int index);
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  HGDIOBJ m_hObject = nullptr;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  // The object attached to the handle or, for any other, a temporary one
  // that lives while its handle does; null for no handle.
  static CBrush* FromHandle(HBRUSH brush);
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* palette);
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  // As CBrush::FromHandle.
  static CPalette* FromHandle(HPALETTE palette);
};

// A device context. An object made by CreateCompatibleDC or Attach deletes
// its device context with it.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // The object attached to the handle or, for any other, a temporary one
  // that lives while its device context does; null for no handle.
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT

  // Compatible with `like`, or with the screen for null.
  BOOL CreateCompatibleDC(CDC* like);
  BOOL DeleteDC();
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  CPalette* SelectPalette(CPalette* palette, BOOL force_background);
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  CBrush* SelectObject(CBrush* brush);

  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  // As the class library does it: sets the background colour to `color`,
  // which stays, and fills through the opaque text output.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }

  BOOL TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, const int* widths) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, widths);
  }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* widths) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), widths);
  }
  int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCWSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

  HDC m_hDC = nullptr;
};
