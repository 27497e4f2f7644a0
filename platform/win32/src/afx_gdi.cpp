/*
 * Ties the class library's GDI objects to raw handles and forwards their drawing calls to the
 * platform's functions. An object that takes a handle through Attach owns it and is entered in a
 * process-wide map; Detach undoes both, and the destructors delete what is still held. FromHandle
 * goes the other way, from a handle to its owner or, failing that, to a temporary wrapper that the
 * map owns. Selecting a brush or palette answers the previous one through that path.
 */
#include "win32/afx_gdi.h"

#include <map>
#include <memory>

#include "gdi_records.h"

namespace {

// The class library's handle maps: objects attached to a handle, and
// temporary objects for handles that none holds. A temporary is dropped once
// its handle is gone, and never deletes the handle itself. The maps live as
// long as the process, so that objects of static storage may detach at exit.
template <class Object, class Handle>
class Handle_Map {
 public:
  explicit Handle_Map(bool (*is_live)(Handle)) : is_live_(is_live) {}

  void attach(Handle handle, Object* object) { permanent_[handle] = object; }
  void detach(Handle handle) { permanent_.erase(handle); }

  // Prefers the attached object, provided it is of the wanted class; otherwise it reuses or makes
  // a temporary. Dead temporaries are swept first, because a handle value may be given out again.
  // A temporary of another class under the same handle is replaced, which makes the closing
  // static_cast valid.
  template <class Wanted>
  Wanted* from_handle(Handle handle) {
    if (!handle) return nullptr;
    auto attached = permanent_.find(handle);
    if (attached != permanent_.end()) {
      if (auto* wanted = dynamic_cast<Wanted*>(attached->second)) return wanted;
    }
    drop_dead_temporaries();
    std::unique_ptr<Object>& temporary = temporaries_[handle];
    if (!dynamic_cast<Wanted*>(temporary.get())) {
      if (temporary) release(*temporary);
      temporary = std::make_unique<Wanted>();
      hold(*temporary, handle);
    }
    return static_cast<Wanted*>(temporary.get());
  }

 private:
  // Sets the field directly instead of calling Attach, so a temporary never enters permanent_ as
  // an owner.
  static void hold(CDC& dc, HDC handle) { dc.m_hDC = handle; }
  static void hold(CGdiObject& object, HGDIOBJ handle) { object.m_hObject = handle; }
  // Must run before a temporary is destroyed: the destructors of CDC and CGdiObject delete
  // whatever handle they still hold.
  static void release(CDC& dc) { dc.m_hDC = nullptr; }
  static void release(CGdiObject& object) { object.m_hObject = nullptr; }

  void drop_dead_temporaries() {
    for (auto it = temporaries_.begin(); it != temporaries_.end();) {
      if (is_live_(it->first)) {
        ++it;
      } else {
        release(*it->second);
        it = temporaries_.erase(it);
      }
    }
  }

  bool (*is_live_)(Handle);
  std::map<Handle, Object*> permanent_;
  std::map<Handle, std::unique_ptr<Object>> temporaries_;
};

bool live_dc(HDC dc) { return gdi::find_dc(dc) != nullptr; }
bool live_object(HGDIOBJ object) {
  return gdi::find_brush(object) || gdi::find_palette(object) || gdi::find_bitmap(object);
}

Handle_Map<CDC, HDC>& dc_map() {
  static auto* map = new Handle_Map<CDC, HDC>(live_dc);
  return *map;
}

Handle_Map<CGdiObject, HGDIOBJ>& object_map() {
  static auto* map = new Handle_Map<CGdiObject, HGDIOBJ>(live_object);
  return *map;
}

HGDIOBJ handle_of(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

// An object holds one handle at a time, so a null handle or a second Attach is refused and changes
// nothing.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object || m_hObject) return FALSE;
  m_hObject = object;
  object_map().attach(object, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  if (object) object_map().detach(object);
  m_hObject = nullptr;
  return object;
}

// Detach takes the object out of the map before the handle is deleted, so no lookup can find it
// under a dead handle. A second call finds no handle and answers FALSE.
BOOL CGdiObject::DeleteObject() { return m_hObject ? ::DeleteObject(Detach()) : FALSE; }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(GetStockObject(index)); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

CBrush* CBrush::FromHandle(HBRUSH brush) { return object_map().from_handle<CBrush>(brush); }

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }

// Given no array, the platform call answers the number of entries in the palette.
int CPalette::GetEntryCount() const { return static_cast<int>(::GetPaletteEntries(*this, 0, 0, nullptr)); }

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(*this, start, count, entries);
}

CPalette* CPalette::FromHandle(HPALETTE palette) { return object_map().from_handle<CPalette>(palette); }

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) { return dc_map().from_handle<CDC>(dc); }

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  dc_map().attach(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (dc) dc_map().detach(dc);
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* like) { return Attach(::CreateCompatibleDC(like ? like->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() { return m_hDC ? ::DeleteDC(Detach()) : FALSE; }

// The answer may be a temporary, which a later lookup drops once its handle is dead; use it to
// select the old palette back, not to keep.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL force_background) {
  HGDIOBJ previous = ::SelectPalette(m_hDC, static_cast<HPALETTE>(handle_of(palette)), force_background);
  return CPalette::FromHandle(static_cast<HPALETTE>(previous));
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, handle_of(brush))));
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(handle_of(brush))); }

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(handle_of(brush)));
}

// Draws no text: ETO_OPAQUE fills the rectangle with the background colour. The device context
// keeps `color` as its background afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Turns a size into edges: (10, 20, 5, 3) becomes left 10, top 20, right 15, bottom 23.
  const CRect rect(x, y, x + cx, y + cy);
  FillSolidRect(rect, color);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  SIZE size;
  // `size` is read only after success; a failed measurement answers an empty extent.
  if (!::GetTextExtentPoint32W(m_hDC, text, count, &size)) return CSize(0, 0);
  return CSize(size.cx, size.cy);
}
