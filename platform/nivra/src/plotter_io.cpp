#include "nivra/plotter_io.h"

#include "nivra/plotter_definition.h"
#include "plotcfg_hooks.h"
#include "win32/crt.h"
#include "win32/modules.h"
#include "file_commit/file_set.h"

namespace {

// The file a job writes to: the output name itself when it names a file,
// else the host's spool file in the named folder, as for a printer port.
std::string output_file(const VX_String& output_name) {
  const std::size_t size = output_name.length() + 1;
  std::u16string drive(size, 0), folder(size, 0), name(size, 0);
  _wsplitpath_s(output_name, drive.data(), size, folder.data(), size, name.data(), size, nullptr, 0);
  std::string path = win32::native_path(output_name);
  if (name[0] != 0) return path;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + VX_Plotter_IO::port_file_name;
}

std::string file_name(const std::string& path) {
  std::string folder, name;
  file_commit::split_path(path, folder, name);
  return name;
}

// The product shoebox of the definition: the output name and the progress object.
VX_Smart_Pointer<VX_Planora_Shoebox> product_of(const VX_Plotter_Definition* definition) {
  const auto shoebox = definition ? definition->get_shoebox() : VX_Smart_Pointer<VX_Shoebox>();
  return shoebox ? shoebox->get_product_shoebox() : VX_Smart_Pointer<VX_Planora_Shoebox>();
}

VX_Progress* progress_of(const VX_Plotter_Definition* definition) {
  const auto product = product_of(definition);
  return product ? product->get_progress() : nullptr;
}

}  // namespace

VX_Plotter_IO::VX_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler) : m_error_handler(handler) {}

// A job that was never ended is dropped: the definition may be gone by now,
// and the file keeps what it held.
VX_Plotter_IO::~VX_Plotter_IO() = default;

void VX_Plotter_IO::set_plotter_definition(const VX_Plotter_Definition* definition) { m_definition = definition; }

bool VX_Plotter_IO::begin_job(const VX_Document_Info*) {
  end_job();
  const auto product = product_of(m_definition);
  if (!product || product->get_output_name().empty()) return false;
  m_path = output_file(product->get_output_name());
  m_cut_short = false;
  // In the host's set, the file is made through the folder it opened.
  const file_commit::File_Set* files = product->get_output_files();
  auto file = files && files->folder() ? files->make(file_name(m_path)) : std::make_unique<file_commit::Whole_File>(m_path);
  if (!file->ok()) {
    // The device tells only that the output cannot be used; the reason is the host's to tell.
    if (VX_Progress* progress = progress_of(m_definition)) progress->output_failed(file->error().c_str());
    return false;
  }
  m_file = std::move(file);
  return true;
}

bool VX_Plotter_IO::is_usable() const { return m_file != nullptr && !nivra_plotcfg::output_refused(); }

// The device has heard of a write that fell short already; a commit that
// fails loses the job as such a write would, and is reported the same way.
void VX_Plotter_IO::end_job() {
  if (!m_file) return;
  std::unique_ptr<file_commit::Whole_File> file = std::move(m_file);
  VX_Progress* progress = progress_of(m_definition);
  if (m_cut_short || (progress && progress->cancelled())) {
    file->abandon();
    return;
  }
  const auto product = product_of(m_definition);
  file_commit::File_Set* files = product ? product->get_output_files() : nullptr;
  if (!(files ? files->add(std::move(file)) : file->commit()) && progress) {
    progress->output_failed((files ? files->error() : file->error()).c_str());
    progress->status(2);
  }
}

DWORD VX_Plotter_IO::write(const void* data, DWORD length) {
  if (!m_file || !data) return 0;
  const DWORD wanted = nivra_plotcfg::output_accepts(length);
  const DWORD taken = m_file->write(data, wanted) ? wanted : 0;
  if (taken != length) m_cut_short = true;
  VX_Progress* progress = progress_of(m_definition);
  if (!m_file->ok() && progress) progress->output_failed(m_file->error().c_str());
  return taken;
}
