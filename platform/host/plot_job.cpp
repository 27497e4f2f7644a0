#include "plot_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "command_line/options.h"
#include "nivra/caps_loader.h"
#include "nivra/exception.h"
#include "near_name.h"
#include "nivra/language.h"
#include "nivra/pm_caps_loader.h"
#include "nivra/property_file.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/text.h"
#include "whole_number.h"

namespace {

std::string utf8(const char16_t* text) { return win32::to_utf8(text ? text : u""); }

// The paper source that a media name of the model implies.
std::string source_of(const std::string& media) {
  if (media.find("Save_Roll") != std::string::npos) return "P1";
  if (media.find("Borderless") != std::string::npos) return "P2";
  if (media.find("Manual_Feed") != std::string::npos) return "P3";
  return "P0";
}

// The chosen paper source, one that the model offers.
VX_String paper_source(const VX_Media_Capabilities& media, const Plot_Options& options) {
  const VX_String source(win32::to_wide(options.source.empty() ? source_of(options.media) : options.source).c_str());
  std::vector<std::string> offered;
  for (const VX_String& paper_source : media.get_paper_sources()) {
    if (paper_source == source) return source;
    offered.push_back(utf8(paper_source.text()));
  }
  throw usage_error("--source: the model has no paper source \"" + utf8(source) + "\"" +
                    choices_hint(utf8(source), offered, "paper sources"));
}

// The output name from the root, as the plug-in is given it.
std::filesystem::path absolute_output(const std::filesystem::path& output) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(output, error);
  if (error) throw Plot_Error{"--output: " + output.string() + ": " + error.message()};
  return path;
}

// An existing folder, or a new name without an extension, is a folder.
bool is_folder(const std::filesystem::path& output) {
  struct stat status {};
  if (stat(output.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  // A folder on the way that is missing, or no folder, is told as the folder is made.
  if (errno != ENOENT && errno != ENOTDIR) throw Plot_Error{"--output: " + output.string() + ": " + std::strerror(errno)};
  return !output.has_extension();
}

// An open descriptor by a path the plug-in can be given.
std::string descriptor_path(const std::filesystem::path& output) {
  return output == "-" ? "/dev/stdout" : absolute_output(output).lexically_normal().string();
}

// Refuses an output name that the wide names of the plug-in's platform
// would not carry unchanged.
void check_driver_name(const std::string& name) {
  if (!win32::is_utf8(name)) {
    throw usage_error("--output: " + name + ": not UTF-8 text, which the plotter driver's names must be");
  }
  if (name.find('\\') != std::string::npos) {
    throw usage_error("--output: " + name + ": a \"\\\" in the name, which the plotter driver takes for a folder separator");
  }
}

// The output name the plug-in is given, from the root.
std::u16string driver_output_name(const Plot_Options& options) {
  if (output_descriptor(options.output) >= 0) return win32::to_wide(descriptor_path(options.output));
  const std::filesystem::path output = absolute_output(options.output);
  const std::string name = is_folder(output) ? (output / "").string() : output.string();
  check_driver_name(name);
  return win32::to_wide(name);
}

// A value beyond what the dialog offers is passed on, and said before the plot.
void tell_beyond_the_dialog(const VX_Custom_Capabilities* largest, const std::string& name, std::int32_t value) {
  const VX_Custom_Item* capability = largest ? largest->get(win32::to_wide(name).c_str()) : nullptr;
  const auto* most = capability ? dynamic_cast<const VX_Std_Long_Custom_Data*>(capability->get_data()) : nullptr;
  if (!most || value <= most->get_value()) return;
  std::fprintf(stderr, "nivra-plot: --item %s=%d: above %d, the largest value the dialog offers; passed on as it is\n",
               name.c_str(), value, most->get_value());
}

void set_items(VX_Custom_Configurations& items, const VX_Custom_Capabilities* largest, const Plot_Options& options,
               Purpose purpose) {
  for (const auto& [name, value] : options.items) {
    VX_Custom_Item* item = items.get(win32::to_wide(name).c_str());
    if (!item) {
      std::vector<std::string> names;
      for (int i = 0; i < items.size(); ++i) names.push_back(utf8(items.at(i)->get_name().text()));
      throw usage_error("--item: no custom item \"" + name + "\"" + choices_hint(name, names, "custom items"));
    }
    // A Long value beyond its capability's largest is passed on: the device and the dialogs define what it does.
    const std::string option = "--item " + name;
    if (dynamic_cast<const VX_Std_Boolean_Custom_Data*>(item->get_data())) {
      const VX_Std_Boolean_Custom_Data flag(option_number(option, value, 0, 1) != 0);
      if (purpose != Purpose::list) item->set_data(&flag);
    } else {
      const VX_Std_Long_Custom_Data data(option_number(option, value, INT32_MIN, INT32_MAX));
      if (purpose == Purpose::plot) tell_beyond_the_dialog(largest, name, data.get_value());
      if (purpose != Purpose::list) item->set_data(&data);
    }
  }
}

// Refuses, before anything is sent, a file of the plot that could not be
// put under its name: a read-only one, one in a folder that takes no new
// file, another user's link, or another user's device or pipe at a name the
// program chose in a folder that others may write. A device or a pipe is
// otherwise written as it comes.
void check_writable(const file_commit::File_Set& files, const std::filesystem::path& file, const char* what) {
  const std::string name = file.filename().string();
  file_commit::Whole_File::Options options;
  options.named = files.named_outright(name);
  const std::string refusal = file_commit::Whole_File::refusal(files.folder(), name, options);
  if (!refusal.empty()) throw Plot_Error{std::string("the ") + what + " cannot be written: " + refusal};
}

// Whether `folder` lies in /proc or /dev, whose names stand for processes,
// descriptors and devices: no file or folder of a plot is made there. A
// memory file system mounted in /dev/shm is an ordinary folder; something
// there that is no folder is told as such when the folder is made.
bool system_folder(const std::filesystem::path& folder) {
  const auto within = [](const std::string& path, const std::string& top) {
    return path == top || path.rfind(top + "/", 0) == 0;
  };
  std::error_code unknown;
  if (std::filesystem::exists(folder, unknown) && !std::filesystem::is_directory(folder, unknown)) return false;
  for (const std::filesystem::path& path : {folder.lexically_normal(), std::filesystem::weakly_canonical(folder, unknown)}) {
    const std::string text = path.string();
    if (within(text, "/proc") || (within(text, "/dev") && !within(text, "/dev/shm"))) return true;
  }
  return false;
}

// The output folder, made where missing and opened once. An open
// descriptor has none: a folder that takes no file stands in for it, so
// that nothing is made anywhere.
std::shared_ptr<file_commit::Folder> output_folder(const Output_Names& names, bool descriptor,
                                                   file_commit::Stream stream, file_commit::Made_Folders& made) {
  if (descriptor) {
    const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) throw Plot_Error{std::string("--output: /: ") + std::strerror(errno)};
    return std::make_shared<file_commit::Folder>(root, "/");
  }
  if (stream == file_commit::Stream::none && system_folder(names.folder)) {
    const std::filesystem::path& named = names.to_folder ? names.folder : names.printer_data;
    throw Plot_Error{"--output: " + named.string() +
                     ": no device, pipe or open descriptor of this program, and no file is made in /dev or /proc"};
  }
  std::string reason;
  std::shared_ptr<file_commit::Folder> folder = made.make(names.folder.string(), reason);
  if (!folder) throw Plot_Error{"--output: " + reason};
  // A run that made the folder removes it should it fail, unless another run writes there.
  if (!made.made()) folder->mark_in_use();
  return folder;
}

std::filesystem::path driver_file(const Plotter_Driver& driver) {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(driver.module(), path, MAX_PATH * 4);
  return win32::to_utf8(std::u16string(path, length));
}

// The model's capability file, where the definition reads it: in the
// language's folder beside the driver, under the driver's own name.
std::filesystem::path capability_file(const Plotter_Driver& driver) {
  const std::filesystem::path plugin = driver_file(driver);
  return plugin.parent_path() / win32::to_utf8(GetLanguage().str()) / (plugin.stem().string() + ".DRC");
}

// What the host finds wrong with a capability file that the definition
// refused without naming it: after the file's name, what is wrong with it;
// empty when the definition's own words say it.
std::string capability_file_fault(const std::filesystem::path& file) {
  std::error_code unknown;
  const std::string named = "the capability file " + file.string();
  if (!std::filesystem::exists(file, unknown)) return named + " is missing";
  if (!std::filesystem::is_regular_file(file, unknown)) return named + " is not a regular file";
  if (std::filesystem::file_size(file, unknown) == 0) return named + " is empty";
  PM_Object content(nullptr);
  try {
    content.load(win32::to_wide(file.string()).c_str(), PM_File_Type_Capabilities, u"\\");
  } catch (VX_Exception* error) {
    const std::unique_ptr<VX_Exception> owned(error);
    return "the capability file " + utf8(error->second_text());  // the loader's words: its path, then the line or the system's reason
  }
  // The definition takes the first entry under the directory as the printer.
  const std::unique_ptr<PM_Iterator> nodes(content.newIterator(u"\\DPIA_directory", 1));
  int type = 0;
  if (!nodes || !nodes->nextNode(type) || type != PM_Node_Type_Node) return named + " has no printer node";
  return "";
}

}  // namespace

std::string describe(const VX_Exception& error) {
  WCHAR message[512] = {};
  const int length = LoadStringW(error.module(), static_cast<UINT>(error.message_id()), message, 512);
  // The host's own libraries throw without a module: their second text is the whole message.
  if (length <= 0) return utf8(error.second_text()) + std::string(" (in ") + error.where_ansi() + ")";
  const std::string second = utf8(error.second_text());
  return utf8(message) + " (" + (second.empty() ? "" : second + ", ") + "in " + error.where_ansi() + ")";
}

VX_Smart_Pointer<VX_Plotter_Definition> load_model(const Plotter_Driver& driver,
                                                   const VX_Smart_Pointer<VX_Error_Handler>& handler) {
  std::unique_ptr<VX_Plotter_Class_Factory> factory(driver.create_class_factory());
  if (!factory) throw Plot_Error{"the plotter driver " + driver_file(driver).string() + " exports no class factory"};
  // A device or a pipe could keep the definition's read waiting for ever.
  const std::filesystem::path file = capability_file(driver);
  std::error_code unknown;
  if (std::filesystem::exists(file, unknown) && !std::filesystem::is_regular_file(file, unknown)) {
    throw Plot_Error{"the capability file " + file.string() + " is not a regular file"};
  }
  const auto create_definition = [&] {
    try {
      return factory->VK_Create_Plotter_Definition(handler);
    } catch (const VX_Exception& error) {
      const std::string fault = capability_file_fault(file);
      if (fault.empty()) throw;
      throw Plot_Error{describe(error) + ": " + fault};
    }
  };
  VX_Smart_Pointer<VX_Plotter_Definition> definition(create_definition());
  std::unique_ptr<VX_Caps_Loader> loader(factory->VK_Create_Caps_Loader(handler));
  if (!definition || !loader) {
    throw Plot_Error{"the plotter driver " + driver_file(driver).string() + " made no definition or caps loader"};
  }
  if (!loader->Load(definition, VX_Caps_Loader::Load_All)) {
    const auto* host_loader = dynamic_cast<const PM_DRC_Caps_Loader*>(loader.get());
    const bool told = host_loader && !host_loader->refusal().empty();
    throw Plot_Error{"the capability file could not be read" + (told ? " (" + utf8(host_loader->refusal().c_str()) + ")" : "")};
  }
  return definition;
}

void configure(VX_Plotter_Definition& definition, const Plot_Options& options, Purpose purpose) {
  if (options.output.empty()) throw usage_error("--output: an empty name names no folder or file");
  const auto capabilities = definition.get_plotter_capabilities();
  const auto configuration = definition.get_plotter_configuration();
  const auto size = capabilities->get_media_capabilities()->get_media_size(win32::to_wide(options.media).c_str());
  if (!size) {
    const auto& sizes = capabilities->get_media_capabilities()->get_media_sizes();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sizes.size(); ++i) names.push_back(utf8(sizes.get(i)->get_name().text()));
    throw usage_error("--media: unknown media size \"" + options.media + "\"" +
                      choices_hint(options.media, names, "media sizes"));
  }
  const auto media = configuration->get_media_configuration();
  media->set_media_size_name(size->get_name());
  media->set_printable_area(size->get_printable_area());
  media->set_paper_source(paper_source(*capabilities->get_media_capabilities(), options));
  media->set_copies(options.copies);

  const auto entry = capabilities->get_res_color_mem_capabilities()->get_entry(options.entry);
  if (!entry) {
    throw usage_error("--entry: no resolution/colour entry " + std::to_string(options.entry) +
                      " (nivra-plot --info lists the entries)");
  }
  int resolution = -1;
  std::string offered;
  for (int r = 0; r < entry->get_resolution_count(); ++r) {
    const int dpi = int(entry->get_resolution(r)->dpi_x);
    if (dpi == options.dpi) resolution = r;
    offered += (offered.empty() ? "" : ", ") + std::to_string(dpi);
  }
  if (resolution < 0) {
    throw usage_error("--dpi: entry " + std::to_string(options.entry) + " has no " + std::to_string(options.dpi) +
                      " dpi; it has " + offered);
  }
  const auto selection = configuration->get_res_color_mem_configuration();
  selection->set_selected_entry(options.entry);
  selection->set_selected_resolution(resolution);
  selection->set_current_settings({entry->get_depth(), *entry->get_resolution(resolution)});
  const auto items = configuration->get_custom_configuration();
  if (!items && !options.items.empty()) throw usage_error("--item: the model has no custom items");
  if (items) set_items(*items, capabilities->get_custom_capabilities().get(), options, purpose);

  VX_Planora_Shoebox product;
  // A run that sends nothing needs no working folder to name its output from the root.
  if (purpose == Purpose::plot) {
    product.set_output_name(driver_output_name(options).c_str());
  } else {
    check_driver_name(options.output.string());
  }
  VX_Shoebox shoebox;
  shoebox.set_product_shoebox(&product);
  definition.set_shoebox(&shoebox);
}

std::filesystem::path Output_Names::picture(std::size_t job, std::size_t page) const {
  const std::string stem = to_folder ? "page" : printer_data.stem().string();
  return folder / (stem + "-" + std::to_string(job) + "-" + std::to_string(page) + ".png");
}

std::filesystem::path Output_Names::summary() const {
  if (to_folder) return folder / "printer-data.txt";
  const std::filesystem::path text = folder / (printer_data.stem().string() + ".txt");
  return text == printer_data ? folder / (printer_data.stem().string() + "-summary.txt") : text;
}

int output_descriptor(const std::filesystem::path& output) {
  if (output == "-") return STDOUT_FILENO;
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(output, error);
  return error ? -1 : command_line::named_descriptor(path.string()).value_or(-1);
}

std::string output_shown(const std::filesystem::path& output) {
  return output == "-" ? "standard output" : output.string();
}

Output_Names output_names(const Plot_Options& options) {
  Output_Names names;
  if (output_descriptor(options.output) >= 0) {
    names.to_folder = false;
    names.printer_data = output_shown(options.output);
    return names;
  }
  const std::filesystem::path output = absolute_output(options.output);
  names.to_folder = is_folder(output);
  names.folder = names.to_folder ? output : output.parent_path();
  names.printer_data = names.to_folder ? output / VX_Plotter_IO::port_file_name : output;
  return names;
}

Plot_Output::Plot_Output(const Plot_Options& options)
    : m_names(output_names(options)),
      m_descriptor(output_descriptor(options.output) >= 0),
      m_stream(m_names.to_folder || m_descriptor ? file_commit::Stream::none
                                                 : file_commit::Whole_File::stream_at(m_names.printer_data.string())),
      m_files(output_folder(m_names, m_descriptor, m_stream, m_made)) {
  if (m_descriptor) {
    bind_descriptor(options);
    return;
  }
  if (!m_names.to_folder) m_files.name_outright(m_names.printer_data.filename().string());
  const std::shared_ptr<file_commit::Folder>& folder = m_files.folder();
  if (!stream()) {
    const std::string refusal = file_commit::set_refusal(*folder);
    if (!refusal.empty()) throw Plot_Error{"the plot's files cannot be put in place: " + refusal};
  }
  check_writable(m_files, m_names.printer_data, "printer data");
  if (stream()) return;  // nothing is made beside a device or a pipe
  file_commit::recover(*folder);
  // Copies repeat the first job, which alone has a picture.
  check_writable(m_files, m_names.picture(1, 1), "picture");
  check_writable(m_files, m_names.summary(), "summary");
}

// The printer data go to the descriptor as they come; it must be open for writing.
void Plot_Output::bind_descriptor(const Plot_Options& options) {
  const int fd = options.output_descriptor >= 0 ? options.output_descriptor : output_descriptor(options.output);
  const std::string shown = output_shown(options.output);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) throw Plot_Error{"--output: " + shown + ": " + std::strerror(errno)};
  if ((flags & O_ACCMODE) == O_RDONLY) throw Plot_Error{"--output: " + shown + ": not open for writing"};
  m_files.bind_stream(std::filesystem::path(descriptor_path(options.output)).filename().string(), fd, shown);
}

void plot(const Plotter_Driver& driver, const VX_Smart_Pointer<VX_Error_Handler>& handler,
          VX_Plotter_Definition& definition, const Plot_Options& options, const Drawing& draw,
          Terminal_Progress* progress, Plot_Output& output) {
  const Output_Names& names = output.names();
  const int jobs = names.to_folder ? std::max(options.copies, 1) : 1;
  const auto product = definition.get_shoebox()->get_product_shoebox();
  product->set_progress(progress);
  product->set_output_files(&output.files());

  std::unique_ptr<VX_Plotter_Device_Data> device(driver.create_device());
  if (!device) throw Plot_Error{"the driver made no device"};
  device->set_error_handler(handler);
  device->set_plotter_definition(&definition);
  device->establish_configuration();
  VX_Document_Info info(u"plot");
  device->begin_picture(&info);
  if (progress) progress->drawing();
  draw(*device);
  // The device polls once a row of its page as it sends it, and once a
  // recorded row for each further copy (to a folder; a file gets one).
  const long rows = device->current_renderer_options().window_size().y;
  if (progress) progress->sending(rows * jobs);
  try {
    device->end_picture();
  } catch (const VX_Error& error) {
    // A failure that names its file or folder (the copies') says what
    // happened by itself; error 104's text would tell of a library that did
    // not load. The engine's codes name none and keep that frame.
    const std::string facts = utf8(error.second_text());
    if (facts.find('/') != std::string::npos) throw Plot_Error{facts};
    // The output object only says that it cannot be used; which file, and
    // why, is the host's to tell.
    if (facts != "m_plotter_io") throw;
    // The reason it could not be opened, else what stands there now (a pipe, say, that nothing reads now).
    if (progress && !progress->write_error().empty()) {
      throw Plot_Error{"the printer data cannot be written: " + progress->write_error()};
    }
    const auto probe = output.files().make(names.printer_data.filename().string());
    if (probe->ok()) throw;
    throw Plot_Error{"the printer data cannot be written: " + probe->error()};
  }
}
