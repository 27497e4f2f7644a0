// Options that only plotter devices have.
#pragma once

class VX_Plotter_Options {
 public:
  void set_fat_dots_as_squares(bool squares) noexcept { m_fat_dots_as_squares = squares; }
  bool fat_dots_as_squares() const noexcept { return m_fat_dots_as_squares; }

 private:
  bool m_fat_dots_as_squares = false;
};
