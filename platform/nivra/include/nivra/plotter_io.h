// The plotter output object: where a device's printer data go. It writes to
// the output named in the definition's shoebox: that file when the name has a
// file-name part, otherwise a file of its own in that folder, as the host
// spools data for a printer port. A file is replaced only by a whole job: one
// cut short or cancelled leaves what the file held before. Where the host
// gives the product shoebox a file set, a whole job goes there instead, for
// the host to put under its name once the plot has succeeded.
#pragma once

#include <memory>
#include <string>

#include "nivra/error_handler.h"
#include "nivra/object.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"
#include "win32/types.h"

class VX_Plotter_Definition;
namespace file_commit {
class Whole_File;
}

// What the host tells a device about the document being plotted.
class VX_Document_Info {
 public:
  explicit VX_Document_Info(const char16_t* name = u"") : m_name(name) {}
  const VX_String& get_name() const { return m_name; }

 private:
  VX_String m_name;
};

class VX_Plotter_IO : public VX_Object {
 public:
  // The file that stands for the printer port in an output folder.
  static constexpr const char* port_file_name = "printer-port.prn";

  explicit VX_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler);
  VX_Plotter_IO(const VX_Plotter_IO&) = delete;
  VX_Plotter_IO& operator=(const VX_Plotter_IO&) = delete;
  ~VX_Plotter_IO() override;

  // Remembers the definition (not owned) whose shoebox names the output.
  virtual void set_plotter_definition(const VX_Plotter_Definition* definition);
  // Opens the output; false when it cannot be opened.
  virtual bool begin_job(const VX_Document_Info* info);
  // Whether the output can take data.
  virtual bool is_usable() const;
  // Puts the job's data under the file's name, or into the host's file set,
  // unless a write fell short or the user cancelled the plot.
  virtual void end_job();
  // Answers how many bytes were taken.
  virtual DWORD write(const void* data, DWORD length);

  // The file of the current or last job.
  const std::string& output_path() const { return m_path; }

 private:
  VX_Smart_Pointer<VX_Error_Handler> m_error_handler;
  const VX_Plotter_Definition* m_definition = nullptr;
  std::unique_ptr<file_commit::Whole_File> m_file;
  bool m_cut_short = false;  // a write of this job took less than it was given
  std::string m_path;
};
