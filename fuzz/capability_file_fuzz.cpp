// Any bytes as a model's capability file, read by the host's caps loader
// into a definition.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nivra/pm_caps_loader.h"
#include "nivra/plotter_definition.h"
#include "win32/text.h"

namespace {

// <folder>/plotters/model.nvd, whose capability file is <folder>/plotters/en/model.DRC.
struct Layout {
  std::string driver, capability_file;
  Layout() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/capability-file-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string plotters = std::string(folder) + "/plotters";
    const std::string language = plotters + "/en";
    if (mkdir(plotters.c_str(), 0700) != 0 || mkdir(language.c_str(), 0700) != 0) std::abort();
    driver = plotters + "/model.nvd";
    capability_file = language + "/model.DRC";
  }
};

// Built on the first call, so one process makes its folders once and all inputs reuse the same
// file path.
const Layout& layout() {
  static const Layout instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Mode "wb" empties the file, so no bytes of a longer earlier input remain; an input of size 0
  // leaves an empty file.
  std::FILE* file = std::fopen(layout().capability_file.c_str(), "wb");
  if (!file) std::abort();
  // Closing flushes the buffered bytes, so it has to succeed before the loader reads the file.
  if (std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();

  VX_Smart_Pointer<VX_Plotter_Definition> definition(new VX_Std_Plotter_Definition(VX_Smart_Pointer<VX_Error_Handler>()));
  definition->set_meta_capabilities(new VX_Meta_Capabilities);
  // Only the driver's path is given; no model.nvd is written here.
  definition->get_meta_capabilities()->set_driver_path(win32::to_wide(layout().driver).c_str());
  definition->set_plotter_capabilities(new VX_Std_Plotter_Capabilities);
  definition->set_plotter_configuration(new VX_Std_Plotter_Configuration);
  PM_DRC_Caps_Loader loader;
  // Nothing is caught here, so an exception leaving Load ends the run as a finding.
  loader.Load(definition, VX_Caps_Loader::Load_All);
  return 0;
}
