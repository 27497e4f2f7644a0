// The host program: loads the plotter driver from the plotters folder beside
// it as the host's plot system does, configures a plotter from the model's
// capability file, plots the sample sheet through the driver's print-time
// device and turns the printer data into pictures.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "nivra/exception.h"
#include "nivra/language.h"
#include "plot_job.h"
#include "printer_data.h"
#include "sample_sheet.h"
#include "win32/dialog_script.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"

namespace {

std::string program_folder() {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::u16string text(path, length);
  return win32::to_utf8(text.substr(0, text.find_last_of(u"\\/") + 1));
}

// Polled by the device while it draws and sends; shows that a long plot is moving.
class Terminal_Progress : public VX_Progress {
 public:
  int status(int code) override {
    if (code == 0 && m_terminal && ++m_polls % 4096 == 0) std::fprintf(stderr, "\rplotting (%ld)", m_polls);
    return VX_Progress::status(code);
  }
  ~Terminal_Progress() override {
    if (m_terminal && m_polls >= 4096) std::fprintf(stderr, "\n");
  }

 private:
  bool m_terminal = isatty(STDERR_FILENO);
  long m_polls = 0;
};

void report(const Plot_Result& result) {
  std::ifstream file(result.printer_data, std::ios::binary);
  if (!file) throw Plot_Error{"no printer data in " + result.printer_data.string()};
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  printer_data::Stream stream;
  std::string error;
  if (!printer_data::decode(data, stream, error)) throw Plot_Error{error};
  std::size_t pages = 0;
  for (std::size_t j = 0; j < stream.jobs.size(); ++j) {
    for (std::size_t p = 0; p < stream.jobs[j].pages.size(); ++p, ++pages) {
      const printer_data::Page& page = stream.jobs[j].pages[p];
      const auto picture = result.folder / ("page-" + std::to_string(j + 1) + "-" + std::to_string(p + 1) + ".png");
      if (!printer_data::write_png(picture.string(), page, error)) throw Plot_Error{error};
      std::printf("picture:      %s (%d x %d dots)\n", picture.string().c_str(), page.width(), page.height());
    }
  }
  std::ofstream(result.folder / "printer-data.txt") << printer_data::summary(stream);
  std::printf("printer data: %s (%llu bytes, %zu job(s), %zu page(s))\n", result.printer_data.string().c_str(),
              static_cast<unsigned long long>(stream.bytes), stream.jobs.size(), pages);
}

void print_model(const VX_Plotter_Definition& definition) {
  const auto capabilities = definition.get_plotter_capabilities();
  const auto& sizes = capabilities->get_media_capabilities()->get_media_sizes();
  std::printf("media sizes:\n");
  for (std::size_t i = 0; i < sizes.size(); ++i) std::printf("  %s\n", win32::to_utf8(sizes.get(i)->get_name().text()).c_str());
  const auto entries = capabilities->get_res_color_mem_capabilities();
  std::printf("resolution/colour entries (--entry):\n");
  for (int i = 0; i < entries->get_entry_count(); ++i) {
    const auto entry = entries->get_entry(i);
    std::printf("  %d %-24s colour system %d, depth %d\n", i, win32::to_utf8(entry->get_name().text()).c_str(),
                entry->get_color_system(), entry->get_depth());
  }
}

// Message boxes go to the terminal and are answered OK.
void answer_message_boxes_on_the_terminal() {
  win32_test::set_message_box_handler([](const win32_test::MessageBoxRecord& box) {
    const std::string caption = win32::to_utf8(box.caption);
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", win32::to_utf8(box.text).c_str());
    return 1;
  });
}

// Opens the custom-properties dialog on the definition for each opening the
// script asks for, and runs the script on it.
void run_dialog_script(VX_Plotter_Definition& definition, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Plot_Error{"cannot read the dialog script " + path};
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  try {
    win32_dialogs::Dialog_Script script = win32_dialogs::Dialog_Script::parse(text);
    std::ostringstream out;
    script.run(
        [&] {
          const bool ok = definition.CustomConfigure(nullptr);
          std::printf("%sdialog: %s\n", out.str().c_str(), ok ? "OK" : "cancelled");
          out.str("");
        },
        out);
    std::fputs(out.str().c_str(), stdout);
  } catch (const win32_dialogs::Script_Error& error) {
    answer_message_boxes_on_the_terminal();
    throw Plot_Error{path + ": " + error.what()};
  }
  answer_message_boxes_on_the_terminal();
}

struct Run_Options {
  std::string plugin;
  bool info = false;
  std::string dialog_script;
  bool plot = true;
};

int run(const Plot_Options& options, const Run_Options& run_options, const Drawing& drawing) {
  const std::string& plugin = run_options.plugin;
  const bool info = run_options.info;
  Plotter_Driver driver(win32::to_wide(plugin));
  if (!driver.loaded()) throw Plot_Error{"cannot load the plotter driver " + plugin};
  // The driver's errors are described while its language resources are loaded.
  try {
    const VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
    VX_Smart_Pointer<VX_Plotter_Definition> definition = load_model(driver, handler);
    if (info) {
      print_model(*definition);
      return 0;
    }
    configure(*definition, options);
    if (!run_options.dialog_script.empty()) run_dialog_script(*definition, run_options.dialog_script);
    if (!run_options.plot) return 0;
    Terminal_Progress progress;
    const auto start = std::chrono::steady_clock::now();
    const Plot_Result result = plot(driver, handler, *definition, options, drawing, &progress);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabytes = static_cast<double>(std::filesystem::file_size(result.printer_data)) / 1e6;
    std::printf("plotted in    %.2f s (%.1f MB/s of printer data, peak memory %.0f MB)\n", elapsed.count(),
                megabytes / elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024);
    report(result);
    return 0;
  } catch (const VX_Exception& error) {
    throw Plot_Error{describe(error)};
  } catch (VX_Exception* error) {
    const std::unique_ptr<VX_Exception> owned(error);
    throw Plot_Error{describe(*error)};
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: nivra-plot [--media NAME] [--source P0..P3] [--entry N] [--dpi 360|720] [--copies N]\n"
               "                  [--output FOLDER-OR-FILE] [--item NAME=VALUE]... [--language NAME]\n"
               "                  [--plugin PATH] [--drawing sample|lines] [--info]\n"
               "                  [--configure SCRIPT] [--no-plot]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Plot_Options options;
  Run_Options run_options;
  run_options.plugin = program_folder() + "plotters/" PLUGIN_NAME ".nvd";
  Drawing drawing = draw_sample_sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--info" || option == "--no-plot") {
      (option == "--info" ? run_options.info : run_options.plot) = option == "--info";
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (option == "--media") {
      options.media = value;
    } else if (option == "--source") {
      options.source = value;
    } else if (option == "--entry") {
      options.entry = std::atoi(value.c_str());
    } else if (option == "--dpi") {
      options.dpi = std::atoi(value.c_str());
    } else if (option == "--copies") {
      options.copies = std::atoi(value.c_str());
    } else if (option == "--output") {
      options.output = value;
    } else if (option == "--item" && value.find('=') != std::string::npos) {
      options.items.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
    } else if (option == "--language") {
      SetLanguage(win32::to_wide(value).c_str());
    } else if (option == "--plugin") {
      run_options.plugin = value;
    } else if (option == "--configure") {
      run_options.dialog_script = value;
    } else if (option == "--drawing" && (value == "sample" || value == "lines")) {
      drawing = value == "lines" ? Drawing(draw_line_drawing) : Drawing(draw_sample_sheet);
    } else {
      return usage();
    }
  }
  answer_message_boxes_on_the_terminal();
  try {
    return run(options, run_options, drawing);
  } catch (const Plot_Error& error) {
    std::fflush(stdout);  // what came before the error stands before it
    std::fprintf(stderr, "nivra-plot: %s\n", error.message.c_str());
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "nivra-plot: %s\n", error.what());
  }
  return 1;
}
