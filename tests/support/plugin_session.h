// The staged plug-in in a temporary folder with its language resources and
// capability file, loaded and bound as the host binds it.
#pragma once

#include <memory>

#include "nivra/plotter_class_factory.h"
#include "nivra/plotter_definition.h"
#include "nivra/test_hooks.h"
#include "plotter_driver.h"
#include "staged_plugin.h"
#include "wide.h"
#include "win32/test_hooks.h"

class PluginSession {
 public:
  explicit PluginSession(const std::filesystem::path& folder = "plotters",
                         const std::filesystem::path& plugin = StagedPlugin::stage() / "plotters" /
                                                               (PLUGIN_NAME ".nvd"))
      : staged(folder, plugin) {
    staged.add_resources("en");
    capability_file = staged.add_capability_file("en");
  }

  // Loads the plug-in (after the test laid out its files) and makes a factory.
  VX_Plotter_Class_Factory& factory() {
    if (!factory_) {
      driver_ = std::make_unique<Plotter_Driver>(wide(staged.plugin()));
      factory_.reset(driver_->loaded() ? driver_->create_class_factory() : nullptr);
    }
    return *factory_;
  }
  bool bound() {
    factory();
    return factory_ != nullptr;
  }
  const Plotter_Driver& driver() {
    factory();
    return *driver_;
  }

  StagedPlugin staged;
  std::filesystem::path capability_file;
  VX_Smart_Pointer<VX_Error_Handler> handler{new VX_Error_Handler};

 private:
  // Declared so that the factory goes before the library that made it.
  std::unique_ptr<Plotter_Driver> driver_;
  std::unique_ptr<VX_Plotter_Class_Factory> factory_;
};
