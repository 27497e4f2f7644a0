// The device's drawing actions, installed in the host's action table.
#pragma once

#include <cstdint>

#include "nivra/action_table.h"
#include "nivra/renderer_options.h"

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

// An action function as the host's action table holds it.
template <class Function>
VX_Action_Function as_action(Function* function) {
  return reinterpret_cast<VX_Action_Function>(function);
}

void raster_plotter_clear_drawing_buffer(const VX_Renderer_Data* device);
void raster_plotter_draw_dci_polytriangle(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                                          const VX_DCI_Point* points);
void raster_plotter_draw_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                 const VX_DCI_Point* point, const std::uint32_t* color);
void raster_plotter_draw_over400dpi_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                            const VX_DCI_Point* point, const std::uint32_t* color);
// Row images, one per colour system: 32-bit colours, 8-bit palette indices, bits.
void raster_plotter_draw_rgb32_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                     const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                     const unsigned char* pixels);
void raster_plotter_draw_index8_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                      const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                      const unsigned char* pixels);
void raster_plotter_draw_bitonal_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                       const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                       const unsigned char* bits, const VX_Bitonal_Format* format);
// The shared image placed at a point of integer or of single-precision coordinates.
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const VX_DCI_Point* point, const VX_Shared_Image* image);
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const float* point, const VX_Shared_Image* image);
