/*
 * Checks which symbols the built plug-in offers to whoever loads it. The helper runs nm on the
 * staged library and gathers the names it prints; the test compares them with a fixed list. The
 * two sets must be equal, so a symbol added to the interface or dropped from it needs a change to
 * the list.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "staged_plugin.h"

namespace {

// The plug-in's dynamic symbols, demangled.
std::set<std::string> exported_names(const std::filesystem::path& library) {
  std::set<std::string> names;
  const std::string command = "nm -D -C --defined-only '" + library.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  // Without nm's output the set stays empty, and the comparison with the non-empty list fails.
  if (!pipe) return names;
  char line[1024];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // A line reads address, type letter, name. In "0000000000001139 T DllMain" the spaces are at
    // 16 and 18, so the name starts at 19; later spaces, as in "char16_t const*", stay part of the
    // name.
    const std::size_t name = text.find(' ', text.find(' ') + 1);
    if (name == std::string::npos) continue;
    text = text.substr(name + 1);
    text.erase(text.find_last_not_of("\r\n") + 1);
    // Constructor variants of one class demangle to the same text, and the set holds it once.
    names.insert(text);
  }
  pclose(pipe);
  return names;
}

TEST(Exports, ThePlugInExportsItsHostInterfaceAndNothingElse) {
  const std::set<std::string> expected = {
      "VX_RASTER_Plotter_Class_Factory::VX_RASTER_Plotter_Class_Factory()",
      "VX_RASTER_Plotter_Class_Factory::~VX_RASTER_Plotter_Class_Factory()",
      "RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader()",
      "RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler>)",
      "VX_RASTER_Plotter_Class_Factory::VK_Create_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler>) const",
      "VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Capabilities(char16_t const*, char16_t const*, "
      "char16_t const*) const",
      "VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Configuration(char16_t const*, char16_t const*, "
      "char16_t const*) const",
      "VX_RASTER_Plotter_Class_Factory::VK_Create_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>) const",
      "RASTER_DRC_Caps_Loader::Load(VX_Smart_Pointer<VX_Plotter_Definition>, VX_Caps_Loader::Load_Policy)",
      "VX_RASTER_Plotter_Definition::Custom_Config_UI_Available()",
      "VX_RASTER_Plotter_Definition::CustomConfigure(WindowRecord*)",
      "VX_RASTER_Plotter_Definition::get_driver_hints_helpfile(VX_String&, VX_String&)",
      "VX_RASTER_Plotter_Definition::get_true_device_colors(VX_Smart_Pointer<VX_Palette>) const",
      "VK_Create_Plotter_Device",
      // The platform's: the library entry point and the resource table.
      "DllMain",
      "ModuleResources",
  };
  EXPECT_EQ(expected, exported_names(StagedPlugin::stage() / "plotters" / (PLUGIN_NAME ".nvd")));
}

}  // namespace
