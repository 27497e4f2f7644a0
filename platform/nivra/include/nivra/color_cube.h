// A cube of colours spread evenly over red, green and blue, to be
// installed into a palette from a start entry on.
#pragma once

#include <cstdint>

#include "nivra/int_types.h"

class VX_Color_Cube {
 public:
  // steps: values per channel; gamma shapes the spread (1.0 is linear);
  // start_index: first palette entry the cube fills.
  VX_Color_Cube(const VX_Int_RGB& steps, float gamma, int start_index);

  // Changing the steps asks for a new validate().
  void set_steps(const VX_Int_RGB& steps);
  void set_start_index(int index) noexcept { m_start_index = index; }

  // Accepts 2 to 256 steps per channel and a positive gamma; a palette
  // installs only a valid cube. The start entry may change afterwards.
  bool validate();
  bool is_valid() const noexcept { return m_valid; }

  int start_index() const noexcept { return m_start_index; }
  int color_count() const noexcept { return m_steps.red * m_steps.green * m_steps.blue; }
  // Colour i of the cube (blue varies fastest), as a palette colour:
  // blue bits 0-7, green 8-15, red 16-23, alpha 255 in 24-31.
  std::uint32_t color(int i) const;

 private:
  int level(int step, int steps) const;

  VX_Int_RGB m_steps;
  float m_gamma;
  int m_start_index;
  bool m_valid = false;
};
