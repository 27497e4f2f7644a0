// Base of the host's renderers: action table, renderer options and the
// picture operations the host drives.
#pragma once

#include "nivra/action_table.h"
#include "nivra/counted.h"
#include "nivra/int_types.h"
#include "nivra/renderer_options.h"

class VX_Document_Info;
class VX_Option_Table;

class VX_Renderer_Data : public VX_Counted {
 public:
  VX_Renderer_Data() = default;
  VX_Renderer_Data(const VX_Renderer_Data&) = delete;
  VX_Renderer_Data& operator=(const VX_Renderer_Data&) = delete;
  ~VX_Renderer_Data() override;

  // Host queries; a plain renderer has no object to answer with and no
  // renderer options or option table of its own.
  virtual VX_Object* query(int what);
  virtual VX_Renderer_Options* get_renderer_options();
  virtual VX_Renderer_Options* get_default_renderer_options();
  virtual VX_Option_Table* get_option_table();

  // The renderer's own steps, called by the host through the *_all forms.
  virtual int establish_configuration() { return 0; }
  virtual void begin_picture(VX_Document_Info*) {}
  virtual void end_picture() {}
  virtual void update(const VX_Int_Rectangle&) {}
  virtual void flush() {}

  virtual void establish_all() { establish_configuration(); }
  virtual void begin_picture_all(VX_Document_Info* info) { begin_picture(info); }
  virtual void end_picture_all() { end_picture(); }
  virtual void update_all(const VX_Int_Rectangle& area) { update(area); }

  // Installs an action owned by this renderer; a null function clears it.
  void set_action(int index, VX_Action_Function function) { m_actions.install(index, this, function); }
  const VX_Action_Entry& action(int index) const { return m_actions.entry(index); }
  // Puts the host's standard action in every entry, or only in the entries
  // not set yet when keep_installed is true.
  void set_standard_actions(bool keep_installed);

  VX_Renderer_Options& current_renderer_options() noexcept { return m_current_options; }
  const VX_Renderer_Options& current_renderer_options() const noexcept { return m_current_options; }
  VX_Renderer_Options& device_renderer_options() noexcept { return m_device_options; }
  const VX_Renderer_Options& device_renderer_options() const noexcept { return m_device_options; }

 private:
  VX_Action_Table m_actions;
  VX_Renderer_Options m_current_options;
  VX_Renderer_Options m_device_options;
};
