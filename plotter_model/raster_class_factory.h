// The plug-in's class factory: the host's standard one, making the plug-in's
// capabilities, configuration, definition and caps loader.
#pragma once

#include "exports.h"
#include "nivra/plotter_class_factory.h"

// Overrides four creations and inherits the others, such as those for media, pens and custom
// parts. The capabilities and configuration constructors each make a temporary instance just to
// call the inherited ones, so a change to those creations also changes the default parts.
class VX_RASTER_Plotter_Class_Factory : public VX_Std_Plotter_Class_Factory {
 public:
  PLUGIN_EXPORT VX_RASTER_Plotter_Class_Factory();
  PLUGIN_EXPORT ~VX_RASTER_Plotter_Class_Factory() override;

  PLUGIN_EXPORT VX_Caps_Loader* VK_Create_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler) const override;
  PLUGIN_EXPORT VX_Plotter_Capabilities* VK_Create_Plotter_Capabilities(const char16_t*, const char16_t*,
                                                                        const char16_t*) const override;
  PLUGIN_EXPORT VX_Plotter_Configuration* VK_Create_Plotter_Configuration(const char16_t*, const char16_t*,
                                                                          const char16_t*) const override;
  // The handler is passed on to the new definition's constructor.
  PLUGIN_EXPORT VX_Plotter_Definition* VK_Create_Plotter_Definition(
      VX_Smart_Pointer<VX_Error_Handler> handler) const override;
};
