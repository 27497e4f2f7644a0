// The host program: loads the plotter driver from the plotters folder beside
// it, as the host's plot system does, configures a plotter with it and
// reports what the driver told.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nivra/caps_loader.h"
#include "nivra/exception.h"
#include "nivra/language.h"
#include "nivra/palette.h"
#include "plotter_driver.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/test_hooks.h"
#include "win32/text.h"

namespace {

std::string utf8(const char16_t* text) { return win32::to_utf8(text ? text : u""); }

std::string program_folder() {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::u16string text(path, length);
  return win32::to_utf8(text.substr(0, text.find_last_of(u"\\/") + 1));
}

void report(const VX_Exception& error) {
  WCHAR message[512];
  LoadStringW(error.module(), static_cast<UINT>(error.message_id()), message, 512);
  std::fprintf(stderr, "error %d (severity %d) in %s: %s - %s\n", error.message_id(), error.severity(),
               error.where_ansi(), utf8(message).c_str(), utf8(error.second_text()).c_str());
}

void print_received(const char* title, const VX_Recording& object) {
  std::printf("%s:\n", title);
  for (const VX_Received& value : object.received()) {
    if (value.operation.rfind("set_", 0) == 0 && !value.text.empty()) {
      std::printf("  %-16s %s\n", value.operation.c_str() + 4, win32::to_utf8(value.text).c_str());
    }
  }
}

void print_capabilities(const VX_Plotter_Definition& definition) {
  const auto capabilities = definition.get_plotter_capabilities();
  const auto configuration = definition.get_plotter_configuration();
  if (!capabilities || !configuration) return;
  if (const auto media = capabilities->get_media_capabilities()) {
    std::printf("media sizes (%zu):\n", media->get_media_sizes().size());
    for (std::size_t i = 0; i < media->get_media_sizes().size(); ++i) {
      const auto size = media->get_media_sizes().get(i);
      const VX_Media_Area& area = size->get_printable_area();
      std::printf("  %-34s %7.2f x %7.2f  printable %.2f..%.2f x %.2f..%.2f\n", utf8(size->get_name()).c_str(),
                  size->get_width(), size->get_height(), area.x_from, area.x_to, area.y_from, area.y_to);
    }
  }
  if (const auto entries = capabilities->get_res_color_mem_capabilities()) {
    std::printf("resolution/colour entries:\n");
    for (int i = 0; i < entries->get_entry_count(); ++i) {
      const auto entry = entries->get_entry(i);
      std::printf("  %d %-28s colour system %d, depth %4d, dpi", i, utf8(entry->get_name()).c_str(),
                  entry->get_color_system(), entry->get_depth());
      for (int r = 0; r < entry->get_resolution_count(); ++r) std::printf(" %g", entry->get_resolution(r)->dpi_x);
      std::printf("\n");
    }
  }
  if (const auto items = configuration->get_custom_configuration()) {
    std::printf("custom items (%d):\n", items->size());
    for (int i = 0; i < items->size(); ++i) {
      const VX_Custom_Item* item = items->at(i);
      if (const auto* value = dynamic_cast<const VX_Std_Long_Custom_Data*>(item->get_data())) {
        std::printf("  %-32s %d\n", utf8(item->get_name()).c_str(), value->get_value());
      } else if (const auto* flag = dynamic_cast<const VX_Std_Boolean_Custom_Data*>(item->get_data())) {
        std::printf("  %-32s %s\n", utf8(item->get_name()).c_str(), flag->get_value() ? "on" : "off");
      }
    }
  }
}

// Sets up the print-time device in the host's order of calls, once for
// every resolution/colour entry and resolution the model offers.
int set_up_device(const Plotter_Driver& driver, const VX_Smart_Pointer<VX_Error_Handler>& handler,
                  VX_Plotter_Definition& definition) {
  std::unique_ptr<VX_Plotter_Device_Data> device(driver.create_device());
  if (!device) {
    std::fprintf(stderr, "the driver made no device\n");
    return 1;
  }
  device->set_error_handler(handler);
  const auto entries = definition.get_plotter_capabilities()->get_res_color_mem_capabilities();
  const auto selection = definition.get_plotter_configuration()->get_res_color_mem_configuration();
  std::printf("print-time device:\n");
  for (int entry = 0; entry < entries->get_entry_count(); ++entry) {
    for (int resolution = 0; resolution < entries->get_entry(entry)->get_resolution_count(); ++resolution) {
      selection->set_selected_entry(entry);
      selection->set_selected_resolution(resolution);
      device->set_plotter_definition(&definition);
      device->establish_configuration();
      const VX_Renderer_Options& options = device->current_renderer_options();
      std::printf("  %-24s %4g dpi  raster %5d x %5d  colour system %d\n",
                  utf8(entries->get_entry(entry)->get_name()).c_str(), options.pattern_scale() * 2,
                  options.window_size().x + 1, options.window_size().y + 1, int(options.color_system()));
    }
  }
  return 0;
}

int configure(const Plotter_Driver& driver) {
  std::unique_ptr<VX_Plotter_Class_Factory> factory(driver.create_class_factory());
  if (!factory) {
    std::fprintf(stderr, "the driver exports no class factory\n");
    return 1;
  }
  const VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
  VX_Smart_Pointer<VX_Plotter_Definition> definition(factory->VK_Create_Plotter_Definition(handler));
  std::unique_ptr<VX_Caps_Loader> loader(factory->VK_Create_Caps_Loader(handler));
  if (!definition || !loader) {
    std::fprintf(stderr, "the driver made no definition or caps loader\n");
    return 1;
  }
  if (!loader->Load(definition, VX_Caps_Loader::Load_All)) {
    std::fprintf(stderr, "the capabilities could not be loaded\n");
    return 1;
  }
  const auto meta = definition->get_meta_capabilities();
  print_received("meta capabilities", *meta);
  print_received("family", *meta->get_family());
  print_received("model", *meta->get_model());
  print_capabilities(*definition);

  VX_String help_file, topic;
  definition->get_driver_hints_helpfile(help_file, topic);
  std::printf("help: %s (%s)\n", utf8(help_file).c_str(), utf8(topic).c_str());
  std::printf("custom configuration dialog: %s\n", definition->Custom_Config_UI_Available() ? "yes" : "no");
  const VX_Smart_Pointer<VX_Palette> palette(new VX_Palette);
  std::printf("true device colours: %s\n", definition->get_true_device_colors(palette) ? "yes" : "no");
  return set_up_device(driver, handler, *definition);
}

int usage() {
  std::fprintf(stderr, "usage: nivra-plot [--language NAME] [--plugin PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin = program_folder() + "plotters/" PLUGIN_NAME ".nvd";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
      SetLanguage(win32::to_wide(argv[++i]).c_str());
    } else if (!std::strcmp(argv[i], "--plugin") && i + 1 < argc) {
      plugin = argv[++i];
    } else {
      return usage();
    }
  }
  win32_test::set_message_box_handler([](const win32_test::MessageBoxRecord& box) {
    std::fprintf(stderr, "[message box] %s\n", win32::to_utf8(box.text).c_str());
    return 1;
  });

  Plotter_Driver driver(win32::to_wide(plugin));
  if (!driver.loaded()) {
    std::fprintf(stderr, "cannot load the plotter driver %s\n", plugin.c_str());
    return 1;
  }
  std::printf("plotter driver: %s\n", plugin.c_str());
  try {
    return configure(driver);
  } catch (const VX_Exception& error) {
    report(error);
  } catch (VX_Exception* error) {
    report(*error);
    delete error;
  }
  return 1;
}
