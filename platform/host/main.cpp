// The host program: loads the plotter driver from the plotters folder beside
// it as the host's plot system does, configures a plotter from the model's
// capability file, plots the sample sheet through the driver's print-time
// device and turns the printer data into pictures.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_line/options.h"
#include "file_commit/run.h"
#include "file_commit/test_hooks.h"
#include "interruption.h"
#include "mapped_file.h"
#include "nivra/exception.h"
#include "nivra/language.h"
#include "plot_job.h"
#include "printer_data.h"
#include "sample_sheet.h"
#include "terminal_progress.h"
#include "win32/dialog_script.h"
#include "win32/files.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"
#include "win32/words.h"
#include "whole_number.h"

namespace {

std::string program_folder() {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::u16string text(path, length);
  return win32::to_utf8(text.substr(0, text.find_last_of(u"\\/") + 1));
}

// User and system time of the process so far.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string counted(std::size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Decodes the printer data left in `files` into a picture of each page and a
// summary, left there too. Answers the result lines, to be printed once the
// files are under their names.
std::vector<std::string> make_pictures(Plot_Output& output, bool full_size, Terminal_Progress& progress) {
  const Output_Names& names = output.names();
  file_commit::File_Set& files = output.files();
  file_commit::Whole_File* data = files.find(names.printer_data.filename().string());
  if (!data) throw Plot_Error{"the plot ended without printer data"};
  const std::string printer_data = names.printer_data.string();
  // A device or a port is not read back: it may give endless data, or none.
  const int descriptor = data->descriptor();
  if (descriptor < 0) {
    return {"printer data: " + printer_data +
            (output.descriptor() ? " (an open descriptor, written as a stream; not decoded)" : " (not a file; not decoded)")};
  }
  const auto file = std::make_shared<const Mapped_File>(descriptor);
  if (!file->mapped()) throw Plot_Error{"the printer data for " + printer_data + " could not be read back"};
  printer_data::Stream stream;
  std::string error;
  progress.decoding();
  if (!printer_data::decode(file, file->data(), file->size(), stream, error)) throw Plot_Error{error};
  std::vector<std::string> lines;
  std::size_t pages = 0;
  for (std::size_t j = 0; j < stream.jobs.size(); ++j) {
    pages += printer_data::page_count(stream, stream.jobs[j]);
    for (std::size_t p = 0; p < stream.jobs[j].pages.size(); ++p) {
      const printer_data::Page& page = stream.jobs[j].pages[p];
      const auto picture = names.picture(j + 1, p + 1);
      const std::int32_t factor =
          full_size ? 1 : printer_data::scale_factor(page.width(), page.height(), printer_data::kPreviewSide);
      const std::string name = picture.filename().string();
      progress.writing(name, 0, 1);
      const bool written = printer_data::write_png(
          picture.string(), page, error, factor,
          [&](std::int32_t done, std::int32_t rows) { progress.writing(name, done, rows); }, &files);
      progress.clear();
      if (!written) throw Plot_Error{error};
      std::string line = "picture:      " + picture.string() + " (" +
                         std::to_string(printer_data::scaled_size(page.width(), factor)) + " x " +
                         std::to_string(printer_data::scaled_size(page.height(), factor)) + " pixels";
      if (factor > 1) {
        line += ", each the mean of " + std::to_string(factor) + " x " + std::to_string(factor) + " of the " +
                std::to_string(page.width()) + " x " + std::to_string(page.height()) + " dots)";
      } else {
        line += ", one a dot)";
      }
      lines.push_back(line);
    }
  }
  if (!printer_data::write_summary(names.summary().string(), stream, error, &files)) throw Plot_Error{error};
  lines.push_back("summary:      " + names.summary().string());
  for (const std::string& repeat : printer_data::repeats(stream)) {
    lines.push_back("repeats:      " + repeat + " (decoded once; no pictures of their own)");
  }
  lines.push_back("printer data: " + printer_data + " (" + std::to_string(stream.bytes) + " bytes, " +
                  counted(stream.jobs.size(), "job") + ", " + counted(pages, "page") + ")");
  return lines;
}

// The files that the driver added to the run's set itself (its copy spool),
// beside the printer data, pictures and summary.
std::vector<std::string> other_files(const Output_Names& names, const file_commit::File_Set& files) {
  std::vector<std::string> paths;
  const file_commit::Whole_File* printer_data = files.find(names.printer_data.filename().string());
  for (const auto& file : files.files()) {
    const std::string name = file->name();
    const bool ours = file.get() == printer_data ||
                      name == names.summary().filename().string() ||
                      (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0);
    if (!ours) paths.push_back(file->path());
  }
  return paths;
}

// Stops the program here, for a test that signals it at this point.
void stop_for_test(const char* point) {
  const char* asked = std::getenv("NIVRA_PLOT_TEST_STOP");
  if (asked && std::strcmp(asked, point) == 0) raise(SIGSTOP);
}

// A test stops the commit at one of its steps ("commit-journal", say).
void stop_at_commit_step(const char* step) { stop_for_test(("commit-" + std::string(step)).c_str()); }

// Puts the run's files under their names as the plot's last step, unless a
// signal cancelled it: once begun, a signal waits until every file is in
// place, and the run ends as a finished plot. A commit that failed part way
// has changed the disk, so a signal no longer ends the run as if nothing had.
void commit(file_commit::File_Set& files) {
  stop_for_test("before-commit");
  const file_commit::Held_Signals held;
  if (interruption::received()) return;
  stop_for_test("commit");
  const bool committed = files.commit();
  if (committed || files.changed()) interruption::finished();
  if (!committed) throw Plot_Error{"the plot's files could not be put in place: " + files.error()};
}

// What the options may name, in a stable plain-text layout.
void print_model(const VX_Plotter_Definition& definition) {
  const auto capabilities = definition.get_plotter_capabilities();
  const auto media = capabilities->get_media_capabilities();
  using command_line::report;
  report("media sizes (--media):\n");
  const auto& sizes = media->get_media_sizes();
  for (std::size_t i = 0; i < sizes.size(); ++i) report("  %s\n", win32::to_utf8(sizes.get(i)->get_name().text()).c_str());
  report("paper sources (--source):\n");
  for (const VX_String& source : media->get_paper_sources()) report("  %s\n", win32::to_utf8(source.text()).c_str());
  const auto entries = capabilities->get_res_color_mem_capabilities();
  report("resolution/colour entries (--entry, --dpi):\n");
  for (int i = 0; i < entries->get_entry_count(); ++i) {
    const auto entry = entries->get_entry(i);
    report("  %d %-24s colour system %d, depth %d, dpi", i, win32::to_utf8(entry->get_name().text()).c_str(),
                entry->get_color_system(), entry->get_depth());
    for (int r = 0; r < entry->get_resolution_count(); ++r) report(" %d", int(entry->get_resolution(r)->dpi_x));
    report("\n");
  }
  const auto items = definition.get_plotter_configuration()->get_custom_configuration();
  const auto largest = capabilities->get_custom_capabilities();
  report("custom items (--item NAME=VALUE):\n");
  for (int i = 0; items && i < items->size(); ++i) {
    const VX_Custom_Item* item = items->at(i);
    const std::string name = win32::to_utf8(item->get_name().text());
    if (const auto* flag = dynamic_cast<const VX_Std_Boolean_Custom_Data*>(item->get_data())) {
      report("  %-32s Boolean  default %d, 0 or 1\n", name.c_str(), flag->get_value() ? 1 : 0);
      continue;
    }
    const auto* value = dynamic_cast<const VX_Std_Long_Custom_Data*>(item->get_data());
    const VX_Custom_Item* capability = largest ? largest->get(item->get_name().text()) : nullptr;
    const auto* most = capability ? dynamic_cast<const VX_Std_Long_Custom_Data*>(capability->get_data()) : nullptr;
    report("  %-32s Long     default %d, ", name.c_str(), value ? value->get_value() : 0);
    if (most) {
      report("largest %d\n", most->get_value());
    } else {
      report("any signed 32-bit value\n");
    }
  }
}

// A message box as one line: "CAPTION: TEXT".
std::string box_line(const win32_test::MessageBoxRecord& box) {
  const std::string caption = win32::to_utf8(box.caption);
  return caption + (caption.empty() ? "" : ": ") + win32::to_utf8(box.text);
}

// Message boxes go to the terminal and are answered OK.
void answer_message_boxes_on_the_terminal() {
  win32_test::set_message_box_handler([](const win32_test::MessageBoxRecord& box) {
    std::fprintf(stderr, "%s\n", box_line(box).c_str());
    return 1;
  });
}

// What the driver says in message boxes while it loads or plots: told with
// the failure that follows, in its one line, else printed once that step
// is done. Any other time message boxes go to the terminal as they come.
class Held_Boxes {
 public:
  ~Held_Boxes() { tell(); }
  void hold() {
    m_said.clear();
    win32_test::set_message_box_handler([this](const win32_test::MessageBoxRecord& box) {
      m_said.push_back(box_line(box));
      return 1;
    });
  }
  void tell() {
    answer_message_boxes_on_the_terminal();
    for (const std::string& line : m_said) std::fprintf(stderr, "%s\n", line.c_str());
    m_said.clear();
  }
  Plot_Error told_with(std::string message, bool usage = false) {
    answer_message_boxes_on_the_terminal();
    for (const std::string& line : m_said) message += " (" + line + ")";
    m_said.clear();
    return Plot_Error{message, usage};
  }

 private:
  std::vector<std::string> m_said;
};

// The text of a dialog script, else one line with the system's reason. Only
// a regular file is read: a device or a pipe could give endless text, or
// none and never end.
std::string dialog_script_text(const std::string& path) {
  constexpr off_t kLargestScript = 1 << 20;
  const auto failed = [&](int error) { return Plot_Error{path + ": " + std::strerror(error)}; };
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw failed(errno);
  if (!S_ISREG(status.st_mode)) throw Plot_Error{path + ": a dialog script must be a file"};
  if (status.st_size > kLargestScript) throw Plot_Error{path + ": a dialog script holds at most 1 MiB"};
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) throw failed(errno);
  std::string text;
  int error = fstat(file, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : -1;  // swapped meanwhile
  char buffer[1 << 16];
  while (error == 0 && text.size() <= static_cast<std::size_t>(kLargestScript)) {
    const ssize_t got = read(file, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  if (error < 0) throw Plot_Error{path + ": a dialog script must be a file"};
  if (error > 0) throw failed(error);
  if (text.size() > static_cast<std::size_t>(kLargestScript)) throw Plot_Error{path + ": a dialog script holds at most 1 MiB"};
  return text;
}

// Opens the custom-properties dialog on the definition for each opening the
// script asks for, and runs the script on it.
void run_dialog_script(VX_Plotter_Definition& definition, const std::string& path) {
  const std::string text = dialog_script_text(path);
  try {
    win32_dialogs::Dialog_Script script = win32_dialogs::Dialog_Script::parse(text);
    std::ostringstream out;
    script.run(
        [&] {
          const bool ok = definition.CustomConfigure(nullptr);
          // A failed script closed the dialog itself: nobody cancelled it.
          command_line::report("%s%s", out.str().c_str(), script.failed() ? "" : ok ? "dialog: OK\n" : "dialog: cancelled\n");
          out.str("");
        },
        out);
    command_line::report_text(out.str());
  } catch (const win32_dialogs::Script_Error& error) {
    answer_message_boxes_on_the_terminal();
    throw Plot_Error{path + ": " + error.what()};
  }
  answer_message_boxes_on_the_terminal();
}

// The plot, which Ctrl-C or SIGTERM cancels; the progress line is erased
// before anything else is said.
void plot_until_cancelled(const Plotter_Driver& driver, const VX_Smart_Pointer<VX_Error_Handler>& handler,
                          VX_Plotter_Definition& definition, const Plot_Options& options, const Drawing& drawing,
                          Terminal_Progress& progress, Plot_Output& output) {
  struct Cleared {
    Terminal_Progress& progress;
    ~Cleared() { progress.clear(); }
  } cleared{progress};
  const interruption::Plot_Running running;
  plot(driver, handler, definition, options, drawing, &progress, output);
}

struct Run_Options {
  std::string plugin;
  std::string language;  // empty: the host's own
  bool info = false;
  std::string dialog_script;
  bool plot = true;
};

// The plug-in finds its language resources in a folder of the language's
// name beside it, else beside it: a language it has neither way is named
// with those it has, before the driver's own refusal to load.
void check_language(const std::string& plugin, const std::string& language) {
  const std::filesystem::path folder = std::filesystem::path(plugin).parent_path();
  const std::string resources = std::filesystem::path(plugin).stem().string() + "Res.dll";
  std::error_code none;
  if (!std::filesystem::is_regular_file(plugin, none)) return;  // the load says so
  if (std::filesystem::is_regular_file(folder / language / resources, none) ||
      std::filesystem::is_regular_file(folder / resources, none)) {
    return;
  }
  std::string languages;
  for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
    if (!std::filesystem::is_regular_file(entry.path() / resources, none)) continue;
    languages += (languages.empty() ? "" : ", ") + entry.path().filename().string();
  }
  throw usage_error("--language: the plotter driver has no language \"" + language + "\"" +
                    (languages.empty() ? std::string() : "; it has " + languages));
}

// Why a plotter driver did not load, as far as the host can tell.
std::string load_failure(const std::string& plugin, const Plotter_Driver& driver) {
  struct stat status {};
  if (stat(plugin.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (faccessat(AT_FDCWD, plugin.c_str(), R_OK, AT_EACCESS) != 0) return std::strerror(errno);
  if (driver.load_error() == ERROR_DLL_INIT_FAILED) return "its start-up failed";
  return "it is no library this system can load";
}

// The libraries a driver's failed start-up looked for, after what it said.
std::string looked_for(const Plotter_Driver& driver) {
  std::string paths;
  for (const std::string& path : driver.start_up_requests()) paths += (paths.empty() ? "; tried " : ", ") + path;
  return paths;
}

// What a named output is, for the line that tells why one copy went to it.
std::string named_output(const Plot_Output& output) {
  if (output.descriptor()) return output.names().printer_data.string();
  switch (output.stream_kind()) {
    case file_commit::Stream::none:
      return "a file";
    case file_commit::Stream::pipe:
      return "a pipe";
    case file_commit::Stream::device:
      break;
  }
  return "a device";
}

// The end of a run whose work was done: a failed save of the settings (or
// an Export), which the dialog told, fails the run all the same.
int done(bool settings_saved) {
  if (settings_saved) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "nivra-plot: the settings were not all saved (the dialog's messages say which)\n");
  return 1;
}

// Whether two descriptors lead to one file or pipe, whatever their numbers.
bool same_file(int one, int other) {
  struct stat a {}, b {};
  return fstat(one, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An output that names an open descriptor gets a copy of it, taken before
// anything else is opened under a free number. Printer data that go where
// the standard output goes have it to themselves: what the program prints
// there from now on goes to the standard error.
void take_output_descriptor(Plot_Options& options) {
  const int named = output_descriptor(options.output);
  if (named < 0) return;
  const int data = fcntl(named, F_DUPFD_CLOEXEC, 3);
  if (data < 0) throw Plot_Error{"--output: " + output_shown(options.output) + ": " + std::strerror(errno)};
  options.output_descriptor = data;
  if (!same_file(data, STDOUT_FILENO)) return;
  std::fflush(stdout);
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    // Without a standard error nothing is shown, and nothing reaches the data.
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
}

int run(const Plot_Options& options, const Run_Options& run_options, const Drawing& drawing) {
  const std::string& plugin = run_options.plugin;
  const bool info = run_options.info;
  if (!run_options.language.empty()) check_language(plugin, run_options.language);
  Held_Boxes boxes;
  boxes.hold();
  Plotter_Driver driver(win32::to_wide(plugin));
  if (!driver.loaded()) {
    Plot_Error error = boxes.told_with("cannot load the plotter driver " + plugin + ": " + load_failure(plugin, driver));
    error.message += looked_for(driver);
    throw error;
  }
  boxes.tell();
  // The driver's errors are described while its language resources are loaded.
  try {
    const VX_Smart_Pointer<VX_Error_Handler> handler(new VX_Error_Handler);
    VX_Smart_Pointer<VX_Plotter_Definition> definition = load_model(driver, handler);
    configure(*definition, options, info ? Purpose::list : run_options.plot ? Purpose::plot : Purpose::configure);
    if (info) {
      print_model(*definition);
      return 0;
    }
    const DWORD failed_saves = GetFailedSaveCount();
    if (!run_options.dialog_script.empty()) run_dialog_script(*definition, run_options.dialog_script);
    // The run goes on with the settings in memory.
    const bool settings_saved = GetFailedSaveCount() == failed_saves;
    if (!run_options.plot) return done(settings_saved);
    const double cpu_before = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    Terminal_Progress progress;
    Plot_Output output(options);
    const Output_Names& names = output.names();
    file_commit::File_Set& files = output.files();
    boxes.hold();
    plot_until_cancelled(driver, handler, *definition, options, drawing, progress, output);
    boxes.tell();
    if (interruption::received()) return interruption::interrupted();
    if (progress.write_failed()) {
      const std::string& reason = progress.write_error();
      throw Plot_Error{"the printer data could not be written: " + (reason.empty() ? names.printer_data.string() : reason)};
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = cpu_seconds() - cpu_before;
    const std::vector<std::string> lines = make_pictures(output, options.full_size, progress);
    const std::vector<std::string> driver_files = other_files(names, files);
    commit(files);
    if (interruption::received()) return interruption::interrupted();
    output.keep_folders();
    command_line::report("plotted in    %.2f s (CPU %.2f s, peak memory %.0f MB)\n", elapsed.count(), cpu,
                         static_cast<double>(usage.ru_maxrss) / 1024);
    for (const std::string& line : lines) command_line::report("%s\n", win32::escaped(line).c_str());
    for (const std::string& file : driver_files) command_line::report("driver file:  %s\n", win32::escaped(file).c_str());
    if (!names.to_folder && options.copies > 1) {
      command_line::report("copies:       one copy is written to %s; %d are sent to a folder (a printer port)\n",
                           win32::escaped(named_output(output)).c_str(), options.copies);
    }
    return done(settings_saved);
  } catch (const VX_Exception& error) {
    throw boxes.told_with(describe(error));
  } catch (VX_Exception* error) {
    const std::unique_ptr<VX_Exception> owned(error);
    throw boxes.told_with(describe(*error));
  } catch (const Plot_Error& error) {
    throw boxes.told_with(error.message, error.usage);
  }
}

constexpr const char* kUsage =
    "usage: nivra-plot [--media NAME] [--source P0..P3] [--entry N] [--dpi 360|720] [--copies N]\n"
    "                  [--output FOLDER-OR-FILE] [--item NAME=VALUE]... [--language NAME]\n"
    "                  [--plugin PATH] [--drawing sample|lines] [--full-size] [--info]\n"
    "                  [--configure SCRIPT] [--no-plot] [--help] [--version]\n"
    "Plots a drawing through the plotter driver and turns the printer data into pictures.\n"
    "A value may follow its option after \"=\" (--media=NAME); -- ends the options.\n"
    "  --media NAME             media size (A4_Roll_Paper_Portrait; --info lists them)\n"
    "  --source P0..P3          paper source (the one the media size implies)\n"
    "  --entry N                resolution/colour entry (0; --info lists them)\n"
    "  --dpi 360|720            resolution of the entry (360)\n"
    "  --copies N               copies (1)\n"
    "  --output FOLDER-OR-FILE  where the printer data go (out)\n"
    "  --item NAME=VALUE        a custom configuration item, as often as needed (--info lists them)\n"
    "  --language NAME          language of the driver's resources (en)\n"
    "  --plugin PATH            the plotter driver (plotters/" PLUGIN_NAME ".nvd beside the program)\n"
    "  --drawing sample|lines   the drawing (sample)\n"
    "  --full-size              pictures of every dot, not previews\n"
    "  --info                   lists what the options may name, after checking them; no plot\n"
    "  --configure SCRIPT       runs the custom-properties dialog from a script first\n"
    "  --no-plot                stops before the plot\n"
    "  -h, --help               this text\n"
    "  --version                the program's name and version\n"
    "Exit status: 0 done, 1 failed, 2 a usage error, 128+N at signal N.\n";

// Every option; those before kFirstFlag take a value.
const std::vector<std::string> kOptions = {"--media",   "--source",    "--entry",     "--dpi",     "--copies",
                                           "--output",  "--item",      "--language",  "--plugin",  "--configure",
                                           "--drawing", "--info",      "--full-size", "--no-plot", "--help",
                                           "--version"};
constexpr std::size_t kFirstFlag = 11;

enum class Asked { plot, help, version };

// The value of the option just read: after its "=", else the next word,
// unless that is an option, which means the value was left out.
std::string option_value(command_line::Words& words) {
  if (words.glued()) return *words.glued();
  const char* next = words.following();
  const std::string following = next ? next : "";
  const std::string next_name = following.substr(0, following.find('='));
  if (!next || following == "--" || std::find(kOptions.begin(), kOptions.end(), next_name) != kOptions.end()) {
    throw usage_error(words.name() + " needs a value" + (next ? " before " + following : ""));
  }
  return words.take_following();
}

// The options of a command line; a mistake throws a Plot_Error that names it.
Asked read_options(int argc, char** argv, Plot_Options& options, Run_Options& run_options, Drawing& drawing) {
  command_line::Words words(argc, argv);
  while (words.next()) {
    const std::string& word = words.word();
    if (!words.option()) {
      throw usage_error("unexpected argument \"" + word + "\": nivra-plot takes options alone (nivra-plot --help lists them)");
    }
    if (word == "--help" || word == "-h") return Asked::help;
    if (word == "--version") return Asked::version;
    if (word == "--info") {
      run_options.info = true;
      continue;
    }
    if (word == "--full-size") {
      options.full_size = true;
      continue;
    }
    if (word == "--no-plot") {
      run_options.plot = false;
      continue;
    }
    const std::string option = words.name();
    if (std::find(kOptions.begin(), kOptions.begin() + kFirstFlag, option) == kOptions.begin() + kFirstFlag) {
      throw usage_error(command_line::unknown_option("nivra-plot", word, kOptions, kFirstFlag));
    }
    const std::string value = option_value(words);
    if (value.empty()) throw usage_error(option + ": the value is empty");
    if (option == "--media") {
      options.media = value;
    } else if (option == "--source") {
      options.source = value;
    } else if (option == "--entry") {
      options.entry = option_number(option, value, 0, INT32_MAX);
    } else if (option == "--dpi") {
      options.dpi = option_number(option, value, 1, INT32_MAX);
    } else if (option == "--copies") {
      options.copies = option_number(option, value, 1, INT32_MAX);
    } else if (option == "--output") {
      options.output = value;
    } else if (option == "--item") {
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) throw usage_error("--item: \"" + value + "\" is not NAME=VALUE");
      options.items.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (option == "--language") {
      // The plug-in takes it for one folder's name.
      if (value.find_first_of("/\\") != std::string::npos || value == "." || value == "..") {
        throw usage_error("--language: \"" + value + "\" is not a language's name (a folder's name, such as en)");
      }
      SetLanguage(win32::to_wide(value).c_str());
      run_options.language = value;
    } else if (option == "--plugin") {
      run_options.plugin = value;
    } else if (option == "--configure") {
      run_options.dialog_script = value;
    } else if (value == "sample" || value == "lines") {
      drawing = value == "lines" ? Drawing(draw_line_drawing) : Drawing(draw_sample_sheet);
    } else {
      const std::string near = win32::near_name(value, {"sample", "lines"});
      throw usage_error("--drawing: \"" + value + "\" is neither sample nor lines" +
                        (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
    }
  }
  return Asked::plot;
}

int finish(int status, const char* report = "report") { return command_line::finish("nivra-plot", report, status); }

// One line on the standard error, after what came before it on the standard
// output; a cancelled plot has failed for that reason alone.
int fail(const std::string& message, bool usage = false) {
  std::fflush(stdout);
  if (interruption::received()) return interruption::interrupted();
  std::fprintf(stderr, "nivra-plot: %s\n", win32::escaped(message).c_str());
  return usage ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Plot_Options options;
  Run_Options run_options;
  run_options.plugin = program_folder() + "plotters/" PLUGIN_NAME ".nvd";
  Drawing drawing = draw_sample_sheet;
  interruption::install();
  file_commit_test::set_commit_hook(stop_at_commit_step);
  // A test keeps the run waiting for a lock until it signals, never ended by the bound.
  if (const char* wait = std::getenv("NIVRA_PLOT_TEST_LOCK_WAIT_MS")) file_commit_test::set_lock_wait(std::atol(wait));
  file_commit::set_notice([](const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "nivra-plot: %s\n", win32::escaped(text).c_str());
  });
  // What was printed stays printed when a signal ends the program.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  answer_message_boxes_on_the_terminal();
  try {
    const Asked asked = read_options(argc, argv, options, run_options, drawing);
    if (asked == Asked::help) command_line::report_text(kUsage);
    if (asked == Asked::version) command_line::report_text(command_line::version_line("nivra-plot") + "\n");
    if (asked != Asked::plot) return finish(0, asked == Asked::help ? "help" : "version");
    if (run_options.plot && !run_options.info) take_output_descriptor(options);
    return finish(run(options, run_options, drawing));
  } catch (const Plot_Error& error) {
    return fail(error.message, error.usage);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}
