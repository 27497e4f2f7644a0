#include "rasterdraw.h"

// The painting itself comes with the drawing records of the host; until then
// the installed actions draw nothing.
void raster_plotter_clear_drawing_buffer(const VX_Renderer_Data*) {}
void raster_plotter_draw_dci_polytriangle(const VX_Renderer_Data*, const VX_Rendition*, int, const VX_DCI_Point*) {}
void raster_plotter_draw_dci_dot(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                 const std::uint32_t*) {}
void raster_plotter_draw_over400dpi_dci_dot(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                            const std::uint32_t*) {}
void raster_plotter_draw_dci_image(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                   const VX_Shared_Image*) {}
void raster_plotter_draw_dci_image(const VX_Renderer_Data*, const VX_Rendition*, const float*,
                                   const VX_Shared_Image*) {}
void raster_plotter_draw_rgb32_image(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                     const VX_DCI_Point*, int, const unsigned char*) {}
void raster_plotter_draw_index8_image(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                      const VX_DCI_Point*, int, const unsigned char*) {}
void raster_plotter_draw_bitonal_image(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                                       const VX_DCI_Point*, int, const unsigned char*, const VX_Bitonal_Format*) {}
