/*
 * Paints one entry of the colour list: its text over a filled background, then a framed colour
 * square at the left, then the focus mark. The square's colour is found by looking the entry's own
 * text up among the colour names, with m_custom_color for a text that is none of them.
 */
#include "color_combo_box.h"

#include "color_lists.h"
#include "display_palette.h"
#include "win32/afx_gdi.h"

CColorComboBox::~CColorComboBox() = default;

namespace {

// The swatch fills a square inside the entry, two pixels from its edges.
CRect swatch_rect(const CRect& entry) {
  // An entry 16 pixels high gets a square of 12, from left + 2 to left + 14.
  const int side = entry.Height() - 4;
  return CRect(entry.left + 2, entry.top + 2, entry.left + 2 + side, entry.bottom - 2);
}

}  // namespace

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  // Windows sends -1 for an empty list, which has no text to fetch.
  if (static_cast<int>(draw->itemID) == -1) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (!dc) return;
  CPalette* replaced = nullptr;
  if (CPalette* palette = DisplayPalette()) {
    replaced = dc->SelectPalette(palette, FALSE);
    dc->RealizePalette();
  }

  const CRect entry(draw->rcItem);
  const int height = entry.Height();
  const bool disabled = (draw->itemState & ODS_DISABLED) != 0;
  dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  dc->SetBkColor(GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  CString text;
  GetLBText(static_cast<int>(draw->itemID), text);
  const CSize extent = dc->GetTextExtent(text);
  // ETO_OPAQUE fills the whole entry, so this must come before the swatch is drawn.
  dc->ExtTextOut(entry.left + height + 1, entry.top + (height - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, entry, text,
                 nullptr);

  // The swatch follows the entry's text, not its item data.
  const int name = ColorNameIndex(text);
  const std::uint32_t swatch = name < 0 ? static_cast<std::uint32_t>(m_custom_color) : Named_Color_Swatches[name];
  const CRect box = swatch_rect(entry);
  // The high byte 2 makes this a PALETTERGB colour, matched against the selected palette. The mask
  // turns -1 into 0xFFFFFF.
  CBrush brush(0x02000000 | (swatch & 0xFFFFFF));
  dc->FillRect(box, &brush);
  dc->FrameRect(box, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  brush.DeleteObject();

  if (draw->itemState & ODS_FOCUS) dc->DrawFocusRect(entry);
  if (replaced) dc->SelectPalette(replaced, FALSE);
}
