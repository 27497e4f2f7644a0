// The custom-properties entry of the printer-model definition.
#include "dlg_custom_settings.h"
#include "nivra/smart_pointer_pool.h"
#include "rasterpldef.h"

namespace {

// A counted reference that is given up without deleting its object: the
// caller decides the definition's life, whether or not it holds a counted
// reference of its own.
class Uncounted_Hold {
 public:
  explicit Uncounted_Hold(const VX_Object* object) : m_object(object) { SPMP().add_reference(object); }
  ~Uncounted_Hold() { SPMP().release(m_object); }
  Uncounted_Hold(const Uncounted_Hold&) = delete;
  Uncounted_Hold& operator=(const Uncounted_Hold&) = delete;

 private:
  const VX_Object* m_object;
};

}  // namespace

bool VX_RASTER_Plotter_Definition::Custom_Config_UI_Available() { return true; }

bool VX_RASTER_Plotter_Definition::CustomConfigure(HWND parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd parent_window;
  parent_window.Attach(parent);
  // Held until the dialog has released its own reference, so that the
  // dialog never deletes a definition that no counted reference holds.
  const Uncounted_Hold hold(this);
  INT_PTR result = 0;
  {
    CDlgCustomSettings dialog(VX_Smart_Pointer<VX_Plotter_Definition>(this), &parent_window);
    result = dialog.DoModal();
  }
  parent_window.Detach();
  return result == IDOK;
}
