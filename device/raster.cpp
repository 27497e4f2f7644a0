/*
 * Sets up and tears down the print device and passes printer data on to the host's output object.
 * The exported function creates the device, whose constructor registers the drawing actions.
 * set_error_handler must run before data is written, since it creates the output object, and
 * without one the data is dropped. One file-level pointer, reached through active_driver and
 * set_active_driver, names the device that receives engine data.
 */
#include "raster.h"

#include "application.h"
#include "device_globals.h"
#include "exports.h"
#include "nivra/exception.h"
#include "nivra/plotter_class_factory.h"
#include "owning_holder.h"
#include "rasterdraw.h"
#include "rasterpldef.h"
#include "win32/modules.h"

namespace {

RASTER_Driver* g_active_driver = nullptr;

using Image_At_Point = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*,
                            const VX_Shared_Image*);
using Image_At_Float_Point = void(const VX_Renderer_Data*, const VX_Rendition*, const float*,
                                  const VX_Shared_Image*);

}  // namespace

// Folder and file name are joined without a separator, so the folder must end with one. Each
// successful load adds a reference that FreeLibrary has to give back.
HMODULE load_engine_library() {
  if (engine_folder().empty()) return nullptr;
  return LoadLibraryW((engine_folder() + kEngineLibraryFile).c_str());
}

RASTER_Driver* active_driver() { return g_active_driver; }

extern "C" PLUGIN_EXPORT VX_Plotter_Device_Data* VK_Create_Plotter_Device() { return new RASTER_Driver; }

RASTER_Driver::RASTER_Driver() {
  VX_Renderer_Options& options = device_renderer_options();
  options.set_buffer_depth(8);
  options.set_pixel_aspect(1.0f);
  options.set_window_origin(VX_Int_XY(0, 0));
  options.set_window_size(VX_Int_XY(32767, 32767));
  set_standard_actions(false);
  set_action(kActionDot, as_action(raster_plotter_draw_dci_dot));
  set_action(kActionPolytriangle, as_action(raster_plotter_draw_dci_polytriangle));
  // The function name is overloaded for float and integer points; the cast picks the version that
  // fits the action.
  set_action(kActionImageAtFloatPoint, as_action(static_cast<Image_At_Float_Point*>(raster_plotter_draw_dci_image)));
  set_action(kActionImageAtPoint, as_action(static_cast<Image_At_Point*>(raster_plotter_draw_dci_image)));
  set_action(kActionClear, as_action(raster_plotter_clear_drawing_buffer));
}

RASTER_Driver::~RASTER_Driver() {
  delete m_definition;
  // Raster_Buffer's destructor calls release again; by then the pointers are null, so nothing is
  // freed twice.
  m_raster.release();
  // No engine data may reach a deleted device.
  if (g_active_driver == this) g_active_driver = nullptr;
}

VX_Object* RASTER_Driver::query(int) { return nullptr; }
VX_Renderer_Options* RASTER_Driver::get_renderer_options() { return &device_renderer_options(); }
VX_Renderer_Options* RASTER_Driver::get_default_renderer_options() { return &device_renderer_options(); }
VX_Option_Table* RASTER_Driver::get_option_table() { return &option_table(); }
void RASTER_Driver::update(const VX_Int_Rectangle&) {}
void RASTER_Driver::flush() {}

void RASTER_Driver::set_error_handler(VX_Smart_Pointer<VX_Error_Handler> handler) {
  // Stored first because the output object is created with it; if that fails, the new handler
  // stays alongside the old output.
  m_error_handler = handler;
  Owning_Holder<VX_Std_Plotter_Class_Factory> factory(new VX_Std_Plotter_Class_Factory);
  if (!factory) throw VX_Error(GetResourceInstance(), 100, u"raster", u"pCF", kRasterRevision);
  // The previous output object stays until a new one exists.
  VX_Plotter_IO* output = factory->VK_Create_Plotter_IO(m_error_handler);
  if (!output) throw VX_Error(GetResourceInstance(), 100, u"raster", u"m_plotter_io", kRasterRevision);
  m_plotter_io.reset(output);
}

VX_Plotter_Definition* RASTER_Driver::get_plotter_definition() {
  VX_Plotter_Definition* definition = new VX_RASTER_Plotter_Definition(m_error_handler);
  if (!definition) {
    throw VX_Error(GetResourceInstance(), 101, u"RASTER_Driver::get_plotter_definition", u"raster",
                   kRasterRevision);
  }
  return definition;
}

// Without a progress object the plot counts as not aborted.
bool RASTER_Driver::is_plot_aborted() { return m_progress && m_progress->status(0) != 0; }

// Stores the argument, not this device, so null leaves none active.
void RASTER_Driver::set_active_driver(RASTER_Driver* device) { g_active_driver = device; }

void RASTER_Driver::write_plotter_data(const void* data, int length) {
  if (m_write_failed || !m_plotter_io) return;
  const DWORD taken = m_plotter_io->write(data, static_cast<DWORD>(length));
  // A short write sets m_write_failed, and while that is set further data is dropped, so the
  // output does not go on after a gap and status(2) is not repeated.
  if (taken != static_cast<DWORD>(length)) {
    if (m_progress) m_progress->status(2);
    m_write_failed = 1;
  }
}
