// A generated line drawing for timing long plots: a grid of thin lines and
// diagonals over the whole page, drawn as triangle strips.
#pragma once

#include "nivra/renderer_data.h"

void draw_line_drawing(VX_Renderer_Data& device);
