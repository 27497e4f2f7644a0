// The host's own drawing, for what a device hands back to it, and the row
// writer it draws through. Everything reaches the device through its
// installed row-image action, in the device's colour system
// (drawing_test_hooks.h records the calls).
#pragma once

#include <cstdint>

#include "nivra/drawing_image.h"
#include "nivra/drawing_records.h"
#include "nivra/renderer_data.h"

// Fills a convex polygon (devices hand it triangles) in the rendition's
// colour: every pixel whose centre lies inside or on the outline, and at
// least one pixel on each row the polygon spans, so that slivers stay
// connected. Pixels outside the device's window are left out. The two
// integers and flags are the device's line hints and are not needed here.
void VK_Fill_2DI_Polygon(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                         const VX_DCI_Point* points, int edge_hint, int line_width, bool wide, bool closed_hint);

// Triangle k of the strip is points k, k + 1, k + 2; pixels outside the
// rendition's clip contour are left out.
void VK_Standard_Draw_DCI_Polytriangle(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                                       const VX_DCI_Point* points);

// Images a device does not draw itself; recorded, not drawn.
void VK_Standard_Draw_DCI_Bitonal_Image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                        const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                        const unsigned char* bits, const VX_Bitonal_Format* format);
void VK_Standard_Draw_DCI_Image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                const VX_DCI_Point* point, const VX_Shared_Image* image);

// Whether a host colour (0xAARRGGBB) sets a dot in 1-bit images of the
// format: format 3 pages are light, so dark colours ink; on other pages
// every colour but black inks.
bool VK_Bitonal_Ink(VX_Bitonal_Format format, std::uint32_t color);

// Draws `width` x `rows` pixels whose top-left pixel is at host (x, top),
// top row first and rows `stride` bytes apart, through the row-image action
// the device installed for its colour system. The pixels are in that
// action's form: bytes blue, green, red, alpha (rows without gaps, the
// stride is not used); palette indices; bits, most significant first.
// False when the device has no such action.
bool VK_Draw_DCI_Pixels(const VX_Renderer_Data* device, const VX_Rendition* rendition, int x, int top, int width,
                        int rows, int stride, const unsigned char* pixels);
