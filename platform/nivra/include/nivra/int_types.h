// Small integer value types of the host.
#pragma once

// Small integer values, zero by default; a single int converts implicitly and sets only the first
// member.
struct VX_Int_RGB {
  constexpr VX_Int_RGB(int r = 0, int g = 0, int b = 0) : red(r), green(g), blue(b) {}
  int red;
  int green;
  int blue;
};

struct VX_Int_XY {
  constexpr VX_Int_XY(int x_value = 0, int y_value = 0) : x(x_value), y(y_value) {}
  int x;
  int y;
};

struct VX_Int_Rectangle {
  // Arguments go by axis, not by corner.
  constexpr VX_Int_Rectangle(int l = 0, int r = 0, int b = 0, int t = 0)
      : left(l), right(r), bottom(b), top(t) {}
  int left;
  int right;
  int bottom;
  int top;
};
