#include "nivra/plotter_io.h"

#include "nivra/plotter_definition.h"
#include "plotcfg_hooks.h"
#include "win32/crt.h"
#include "win32/modules.h"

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

// The product shoebox of the definition: the output name and the progress object.
VX_Smart_Pointer<VX_Planora_Shoebox> product_of(const VX_Plotter_Definition* definition) {
  const auto shoebox = definition ? definition->get_shoebox() : VX_Smart_Pointer<VX_Shoebox>();
  return shoebox ? shoebox->get_product_shoebox() : VX_Smart_Pointer<VX_Planora_Shoebox>();
}

}  // namespace

VX_Plotter_IO::VX_Plotter_IO(VX_Smart_Pointer<VX_Error_Handler> handler) : m_error_handler(handler) {}

// The definition may be gone by now, so a failed close is not reported here.
VX_Plotter_IO::~VX_Plotter_IO() {
  if (m_file) std::fclose(m_file);
}

void VX_Plotter_IO::set_plotter_definition(const VX_Plotter_Definition* definition) { m_definition = definition; }

bool VX_Plotter_IO::begin_job(const VX_Document_Info*) {
  end_job();
  const auto product = product_of(m_definition);
  if (!product || product->get_output_name().empty()) return false;
  m_path = output_file(product->get_output_name());
  m_file = std::fopen(m_path.c_str(), "wb");
  return m_file != nullptr;
}

bool VX_Plotter_IO::is_usable() const { return m_file != nullptr && !nivra_plotcfg::output_refused(); }

// Data that the file's buffer still held are lost when the close fails: the
// progress object hears of it as of any write that fell short.
void VX_Plotter_IO::end_job() {
  if (!m_file) return;
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  const auto product = closed ? VX_Smart_Pointer<VX_Planora_Shoebox>() : product_of(m_definition);
  if (product && product->get_progress()) product->get_progress()->status(2);
}

DWORD VX_Plotter_IO::write(const void* data, DWORD length) {
  if (!m_file || !data) return 0;
  const DWORD wanted = nivra_plotcfg::output_accepts(length);
  return static_cast<DWORD>(std::fwrite(data, 1, wanted, m_file));
}
