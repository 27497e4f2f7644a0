// The device's drawing actions, installed in the host's action table.
#pragma once

#include <cstdint>

class VX_Renderer_Data;
struct VX_Rendition;
struct VX_DCI_Point;
class VX_Shared_Image;

// Host action indices.
constexpr int kActionPolytriangle = 13;
constexpr int kActionDot = 87;
constexpr int kActionImageAtFloatPoint = 89;
constexpr int kActionImageAtPoint = 91;
constexpr int kActionRgb32Image = 97;
constexpr int kActionIndex8Image = 101;
constexpr int kActionBitonalImage = 105;
constexpr int kActionClear = 114;

void raster_plotter_clear_drawing_buffer(const VX_Renderer_Data* device);
void raster_plotter_draw_dci_polytriangle(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                                          const VX_DCI_Point* points);
void raster_plotter_draw_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                 const VX_DCI_Point* point, const std::uint32_t* color);
void raster_plotter_draw_over400dpi_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                            const VX_DCI_Point* point, const std::uint32_t* color);
// The shared image placed at a point of integer or of single-precision coordinates.
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const VX_DCI_Point* point, const VX_Shared_Image* image);
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const float* point, const VX_Shared_Image* image);
