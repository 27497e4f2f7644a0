// The selection field of an owner-drawn drop-down list: its owner draws the
// selected entry into it through WM_DRAWITEM.
#pragma once

#include "win32/controls.h"

// The height of a list's closed field and of its entries, in pixels.
constexpr int kListFieldHeight = 20;
constexpr int kListEntryHeight = 16;
constexpr int kListArrowWidth = 16;

// Where the entry of a list whose field starts at (x, y) with that width is drawn.
RECT selection_field(int x, int y, int width);
// Asks the list's owner to draw the selected entry (or none) into `field` of `dc`.
void draw_selection_field(HWND list, HDC dc, const RECT& field);
