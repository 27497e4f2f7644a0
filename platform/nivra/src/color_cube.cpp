/*
 * Turns an index into a gamma-adjusted opaque colour of a cube whose blue steps vary fastest, then
 * green, then red.
 */
#include "nivra/color_cube.h"

#include <cmath>

VX_Color_Cube::VX_Color_Cube(const VX_Int_RGB& steps, float gamma, int start_index)
    : m_steps(steps), m_gamma(gamma), m_start_index(start_index) {}

// New steps drop the earlier verdict; validate() has to run again.
void VX_Color_Cube::set_steps(const VX_Int_RGB& steps) {
  m_steps = steps;
  m_valid = false;
}

namespace {

// At least two steps, since level() divides by steps - 1.
bool valid_steps(int steps) { return steps >= 2 && steps <= 256; }

}  // namespace

bool VX_Color_Cube::validate() {
  m_valid = valid_steps(m_steps.red) && valid_steps(m_steps.green) && valid_steps(m_steps.blue) &&
            m_gamma > 0.0f;
  return m_valid;
}

// Channel value of a step: 0 for the first, 255 for the last.
int VX_Color_Cube::level(int step, int steps) const {
  const double fraction = static_cast<double>(step) / (steps - 1);
  return static_cast<int>(std::lround(255.0 * std::pow(fraction, 1.0 / m_gamma)));
}

// With 6 steps a channel and gamma 1, index 43 is 36 + 6 + 1: step 1 of each, 0xFF333333.
std::uint32_t VX_Color_Cube::color(int i) const {
  const int blue = level(i % m_steps.blue, m_steps.blue);
  const int green = level(i / m_steps.blue % m_steps.green, m_steps.green);
  const int red = level(i / (m_steps.blue * m_steps.green), m_steps.red);
  return 0xFF000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}
