// The device's drawing actions, installed in the host's action table.
#pragma once

#include <cstdint>

#include "nivra/action_table.h"
#include "nivra/drawing_actions.h"
#include "nivra/renderer_options.h"

// Host action indices.
constexpr int kActionPolytriangle = VX_Action_DCI_Polytriangle;
constexpr int kActionDot = VX_Action_DCI_Dot;
// The two image slots differ only in the type of the point's coordinates, and each has its own
// overload of raster_plotter_draw_dci_image. The overload must be selected explicitly when it is
// passed to as_action.
constexpr int kActionImageAtFloatPoint = VX_Action_DCI_Image_Float;
constexpr int kActionImageAtPoint = VX_Action_DCI_Image;
constexpr int kActionRgb32Image = VX_Action_DCI_Rgb32_Image;
constexpr int kActionIndex8Image = VX_Action_DCI_Index8_Image;
constexpr int kActionBitonalImage = VX_Action_DCI_Bitonal_Image;
constexpr int kActionClear = VX_Action_Clear;

// An action function as the host's action table holds it.
template <class Function>
VX_Action_Function as_action(Function* function) {
  // The cast drops the signature, so the function may only be called after a cast back to its real
  // type; a call through any other type is undefined.
  return reinterpret_cast<VX_Action_Function>(function);
}

void raster_plotter_clear_drawing_buffer(const VX_Renderer_Data* device);
// The points form a strip, each point from the third on closing a triangle with the two before it.
void raster_plotter_draw_dci_polytriangle(const VX_Renderer_Data* device, const VX_Rendition* rendition, int count,
                                          const VX_DCI_Point* points);
void raster_plotter_draw_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                 const VX_DCI_Point* point, const std::uint32_t* color);
// The 400 dpi limit is not tested inside: any resolution up to 600 dpi gets the 2 x 2 block, so
// the choice between the two dot actions is made at installation.
void raster_plotter_draw_over400dpi_dci_dot(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                            const VX_DCI_Point* point, const std::uint32_t* color);
// Row images, one per colour system: 32-bit colours, 8-bit palette indices, bits.
void raster_plotter_draw_rgb32_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                     const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                     const unsigned char* pixels);
// The corners may come in either order. The stride is the byte distance between rows, and colour
// substitution applies only while m_change_color is set.
void raster_plotter_draw_index8_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                      const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                      const unsigned char* pixels);
// Bits are copied directly only when the format equals the one in the device's renderer options; a
// null or different format goes to the host's standard routine.
void raster_plotter_draw_bitonal_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                       const VX_DCI_Point* first, const VX_DCI_Point* second, int stride,
                                       const unsigned char* bits, const VX_Bitonal_Format* format);
// The shared image placed at a point of integer or of single-precision coordinates.
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const VX_DCI_Point* point, const VX_Shared_Image* image);
void raster_plotter_draw_dci_image(const VX_Renderer_Data* device, const VX_Rendition* rendition,
                                   const float* point, const VX_Shared_Image* image);
