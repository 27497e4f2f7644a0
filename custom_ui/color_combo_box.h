// The owner-drawn colour list: each entry with a swatch of its colour.
#pragma once

#include <cstdint>

#include "win32/mfc_controls.h"

class CColorComboBox : public CComboBox {
 public:
  explicit CColorComboBox(std::int32_t custom_color = -1) : m_custom_color(custom_color) {}
  ~CColorComboBox() override;

  void DrawItem(LPDRAWITEMSTRUCT draw) override;

  // The swatch of entries that carry no colour name; -1 for none (drawn white).
  std::int32_t m_custom_color;
};
