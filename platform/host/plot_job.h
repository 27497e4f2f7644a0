// One plot as the host runs it: a definition configured from the model's
// capability file with the user's choices, the print-time device driven in
// the host's order of calls, and the printer data turned into pictures.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nivra/exception.h"
#include "nivra/plotter_definition.h"
#include "nivra/plotter_device_data.h"
#include "plotter_driver.h"
#include "terminal_progress.h"
#include "file_commit/file_set.h"
#include "file_commit/made_folders.h"

struct Plot_Options {
  std::string media = "A4_Roll_Paper_Portrait";
  std::string source;  // chosen from the media name when empty
  int entry = 0;       // resolution/colour entry of the capability file
  int dpi = 360;
  int copies = 1;
  std::filesystem::path output = "out";  // a folder (a printer port) or a file
  // The open descriptor that the output names ("-", /dev/stdout, /dev/fd/N),
  // which takes the printer data as a stream; -1 for a folder or a file.
  int output_descriptor = -1;
  std::vector<std::pair<std::string, std::string>> items;  // custom items, NAME=VALUE
  bool full_size = false;  // pictures of every dot rather than previews that fit a screen
};

// What stops a plot, as one line.
struct Plot_Error {
  std::string message;
  bool usage = false;  // the command line is at fault, not the work
};

// A value of the command line that names nothing the program can use.
inline Plot_Error usage_error(std::string message) { return Plot_Error{std::move(message), true}; }

// The open descriptor that an output name stands for: "-" (the standard
// output), /dev/stdout, /dev/fd/N, /proc/self/fd/N; -1 for any other name.
int output_descriptor(const std::filesystem::path& output);
// The output name as the user reads it: "standard output" for "-".
std::string output_shown(const std::filesystem::path& output);

// Where a plot's files go: its printer data, a picture of each page and a
// summary. In a folder (a printer port) they are "printer-port.prn",
// "page-<job>-<page>.png" and "printer-data.txt"; beside a named file
// "a.prn" they take its name: "a-<job>-<page>.png" and "a.txt".
struct Output_Names {
  std::filesystem::path printer_data;
  std::filesystem::path folder;
  bool to_folder = true;
  std::filesystem::path picture(std::size_t job, std::size_t page) const;
  std::filesystem::path summary() const;
};
Output_Names output_names(const Plot_Options& options);

// Where a plot's files go, made ready before anything is sent: the folder is
// made where missing and opened once (every file of the plot is made through
// that descriptor), a commit that an earlier run left part way is finished,
// and a file that could not be written is refused. The folders made for the
// plot go again when it ends without its files, unless kept.
class Plot_Output {
 public:
  explicit Plot_Output(const Plot_Options& options);
  const Output_Names& names() const { return m_names; }
  file_commit::File_Set& files() { return m_files; }
  // Whether the printer data go to a device, a pipe or an open descriptor,
  // which have no pictures or summary.
  bool stream() const { return m_stream != file_commit::Stream::none || descriptor(); }
  // Whether they go to an open descriptor that the output names.
  bool descriptor() const { return m_descriptor; }
  file_commit::Stream stream_kind() const { return m_stream; }
  void keep_folders() { m_made.keep(); }

 private:
  void bind_descriptor(const Plot_Options& options);

  Output_Names m_names;
  bool m_descriptor = false;
  file_commit::Stream m_stream = file_commit::Stream::none;
  file_commit::Made_Folders m_made;
  file_commit::File_Set m_files;
};

using Drawing = std::function<void(VX_Plotter_Device_Data& device)>;

// The definition of the driver's model with its capabilities loaded.
VX_Smart_Pointer<VX_Plotter_Definition> load_model(const Plotter_Driver& driver,
                                                   const VX_Smart_Pointer<VX_Error_Handler>& handler);
// What the options are checked for: a listing of the model (--info) uses
// none of them, a run that stops before the plot (--no-plot) takes them
// into the configuration, a plot into its shoebox too.
enum class Purpose { list, configure, plot };
// Applies the options to the definition's configuration and shoebox.
void configure(VX_Plotter_Definition& definition, const Plot_Options& options, Purpose purpose);
// Runs one picture through a new device, told to the progress object, when
// there is one, as it goes. The printer data go into the output's files,
// for the caller to put under their names with the pictures.
void plot(const Plotter_Driver& driver, const VX_Smart_Pointer<VX_Error_Handler>& handler,
          VX_Plotter_Definition& definition, const Plot_Options& options, const Drawing& draw,
          Terminal_Progress* progress, Plot_Output& output);
// A VX_Exception as one line, while the driver's language resources are loaded.
std::string describe(const VX_Exception& error);
