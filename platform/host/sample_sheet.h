// The host's sample sheet: a page of lines, filled shapes, dots and images,
// drawn onto a device through the actions it installed, as the host's
// drawing pipeline draws a picture.
#pragma once

#include "nivra/int_types.h"
#include "nivra/renderer_data.h"

// Where each part of the sheet lies, in host coordinates (y upwards).
struct Sample_Sheet_Layout {
  VX_Int_Rectangle lines;
  VX_Int_Rectangle shapes;
  VX_Int_Rectangle dots;
  VX_Int_Rectangle bitonal_image;
  VX_Int_Rectangle index8_image;
  VX_Int_Rectangle rgb32_image;
  VX_Int_Rectangle shared_image;
};

// The layout for a window of columns 0 ... right and rows 0 ... top.
Sample_Sheet_Layout sample_sheet_layout(int right, int top);

// Clears the device and draws the sheet, sized to the window of its
// current renderer options. Images reach the device in its own pixel form.
void draw_sample_sheet(VX_Renderer_Data& device);

// A grid of thin lines and diagonals over the whole window, in four colours:
// a long plot for timing.
void draw_line_drawing(VX_Renderer_Data& device);
