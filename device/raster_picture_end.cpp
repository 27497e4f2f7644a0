// Picture end: the engine job over the page raster, two lines per band, the
// printer data forwarded to the host's output, further copies sent again from
// the copy spool file, and the spool status shown meanwhile. The copy spool
// file takes its name only after a picture sent whole.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "copy_spool.h"
#include "device_globals.h"
#include "engine/engine_records.h"
#include "engine_job_records.h"
#include "engine_lines.h"
#include "file_commit/file_set.h"
#include "file_commit/folder.h"
#include "nivra/exception.h"
#include "raster.h"
#include "spool_status.h"
#include "win32/crt.h"
#include "win32/modules.h"
#include "win32/text.h"

namespace {

const char16_t kWhere[] = u"RASTER_Driver::end_picture";

// The engine library and its entry points, freed when it goes.
class Engine_Library {
 public:
  Engine_Library() {
    m_module = load_engine_library();
    if (!m_module) return;
    init_job = reinterpret_cast<InitJob_Function>(GetProcAddress(m_module, "InitJob"));
    init_page = reinterpret_cast<InitPage_Function>(GetProcAddress(m_module, "InitPage"));
    band_out = reinterpret_cast<BandOut_Function>(GetProcAddress(m_module, "BandOut"));
    terminate_page = reinterpret_cast<TerminatePage_Function>(GetProcAddress(m_module, "TerminatePage"));
    destroy_job = reinterpret_cast<DestroyJob_Function>(GetProcAddress(m_module, "DestroyJob"));
    GetProcAddress(m_module, "ResetJob");
    GetProcAddress(m_module, "TerminatePageEx");
  }
  ~Engine_Library() {
    if (m_module) FreeLibrary(m_module);
  }
  Engine_Library(const Engine_Library&) = delete;
  Engine_Library& operator=(const Engine_Library&) = delete;

  bool usable() const { return m_module && init_job && init_page && band_out && terminate_page && destroy_job; }

  InitJob_Function init_job = nullptr;
  InitPage_Function init_page = nullptr;
  BandOut_Function band_out = nullptr;
  TerminatePage_Function terminate_page = nullptr;
  DestroyJob_Function destroy_job = nullptr;

 private:
  HMODULE m_module = nullptr;
};

// The output name of the definition's product shoebox, and whether it names a file.
struct Output_Name {
  std::u16string name;
  std::u16string spool_path;  // drive and folder of the name, then "korva.cpy"
  bool has_file_name = false;
};

Output_Name output_name_of(const VX_Plotter_Definition& definition) {
  Output_Name output;
  if (const auto product = product_shoebox(definition)) output.name = product->get_output_name().text();
  const std::size_t size = output.name.size() + 1;
  std::vector<WCHAR> drive(size), folder(size), name(size);
  _wsplitpath_s(output.name.c_str(), drive.data(), size, folder.data(), size, name.data(), size, nullptr, 0);
  output.has_file_name = name[0] != 0;
  output.spool_path = std::u16string(drive.data()) + folder.data() + u"korva.cpy";
  return output;
}

// The folder that the output's file lies in once this user's links are
// followed, opened from the host's set where it has one: the copies take
// their room there, whatever korva.cpy's links lead to. Null for a device or
// a pipe, which keep no copies, and when the folder cannot be had.
std::shared_ptr<file_commit::Folder> output_folder(const VX_Plotter_IO& io, const file_commit::File_Set* files) {
  std::string folder, name, error;
  file_commit::split_path(io.output_path(), folder, name);
  file_commit::Place place{files && files->folder() ? files->folder() : file_commit::Folder::open(folder, error), name};
  int code = 0;
  if (!place.folder || !file_commit::follow_links(place, io.output_path(), code, error)) return nullptr;
  if (file_commit::Whole_File::stream_at(place.folder, place.name) != file_commit::Stream::none) return nullptr;
  return place.folder;
}

int bits_per_pixel(int color_system) { return color_system == 0 ? 8 : color_system == 2 ? 1 : 24; }

// The reader's row buffer; null when it cannot be allocated.
std::unique_ptr<Brix::DataBuffer> make_row_buffer(std::size_t bytes) {
  try {
    return std::make_unique<Brix::DataBuffer>(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void RASTER_Driver::end_picture() {
  const int bits = bits_per_pixel(m_color_system);
  if (is_plot_aborted()) {
    m_progress = nullptr;
    m_raster.release();
    return;
  }
  if (!m_definition) throw VX_Error(GetResourceInstance(), 101, kWhere, u"raster", kRasterRevision);
  const Output_Name output = output_name_of(*m_definition);
  if (!m_plotter_io || !m_plotter_io->is_usable()) {
    m_raster.release();
    m_progress = nullptr;
    throw VX_Error(GetResourceInstance(), 104, kWhere, u"m_plotter_io", kRasterRevision);
  }
  // A drawing that lost pixels for want of memory is not printed as if whole.
  if (m_raster.image() && m_raster.image()->hasLostPixels()) {
    m_raster.release();
    m_plotter_io->end_job();
    m_progress = nullptr;
    throw VX_Error(GetResourceInstance(), 104, kWhere, engine_error_text(-4), kRasterRevision);
  }

  std::unique_ptr<Brix::RowReader> reader(
      m_raster.image() ? m_raster.image()->createRowReader(0, m_origin_y, m_raster.size()) : nullptr);
  try {
    if (reader) send_picture(*reader, bits, output.has_file_name, output.spool_path);
  } catch (...) {
    reader.reset();  // before the image it reads
    m_raster.release();
    throw;
  }
  reader.reset();
  m_plotter_io->end_job();
  m_progress = nullptr;
  m_raster.release();
}

void RASTER_Driver::send_picture(Brix::RowReader& reader, int bits, bool output_has_file_name,
                                 const std::u16string& spool_path) {
  Copy_Spool& spool = copy_spool();
  spool.discard();
  bool dialog_shown = false;
  std::optional<Engine_Library> engine;
  // Every way out of the engine job gives back what it holds; the host job
  // is ended, the raster released and the progress object emptied as well.
  auto fail_with = [&](const std::u16string& text) {
    spool.discard();
    m_progress = nullptr;
    m_plotter_io->end_job();
    engine.reset();
    if (dialog_shown) spool_status::end();
    throw VX_Error(GetResourceInstance(), 104, kWhere, text.c_str(), kRasterRevision);
  };
  auto fail = [&](int code) { fail_with(engine_error_text(code)); };
  // Fewer copies than asked for would be a failure called success.
  auto fail_with_spool = [&] {
    fail_with(spool.failure().empty() ? spool_path + u": lost data that were written to it"
                                      : win32::to_wide(spool.failure()));
  };
  if (m_copies >= 2) {
    const auto product = product_shoebox(*m_definition);
    if (output_has_file_name) {
      m_copies = 1;
    } else if (!spool.open(spool_path, product ? product->get_output_files() : nullptr,
                           static_cast<std::size_t>(std::max(m_raster_height, 0)) + 10)) {
      // Without it only one copy could be printed: the user is told before
      // anything is sent.
      fail_with_spool();
    }
  }
  engine.emplace();
  if (!engine->usable()) fail(-1);

  Engine_Job_Records records{};
  fill_job_records(*this, bits, records);
  Engine_Page_Params page{};
  Engine_Job_Handle handle = 0;
  if (const std::int32_t result = engine->init_job(&handle, &records.job, &records.modules)) fail(result);
  fill_page_params(&page);
  if (const std::int32_t result = engine->init_page(handle, &page)) fail(result);

  // Two engine lines; each conversion writes a few pixels more than it sends.
  // A line's bytes are the engine's 32-bit stride.
  const std::uint64_t line_bytes = static_cast<std::uint64_t>(std::max(m_line_width, 0)) * 4;
  if (line_bytes > static_cast<std::uint64_t>(INT32_MAX)) fail(-4);
  std::unique_ptr<std::uint8_t[]> lines(
      new (std::nothrow) std::uint8_t[static_cast<std::size_t>(std::max(m_raster_width, 0)) * 8 + 8]());
  const std::unique_ptr<Brix::DataBuffer> row = make_row_buffer(reader.rowBytes());
  if (!lines || !row) fail(-4);

  spool_status::show(m_raster_height, m_copies, output_has_file_name, active_driver() != nullptr);
  dialog_shown = true;
  spool.close_chunk();

  // Borderless paper prints one line less; the device's own height stays.
  const std::int32_t line_count = m_raster_height - (m_paper_source == 2 ? 1 : 0) - m_origin_y;
  const std::int32_t width = m_line_width;
  const Engine_Band_Bits band_bits{static_cast<std::int32_t>(line_bytes), lines.get()};
  const std::int32_t zeros[3] = {0, 0, 0};
  bool waiting = false;  // a line in A waits for its partner
  bool stopped = false;  // aborted, or no row left
  bool aborted = false;
  std::int32_t top = 0;
  for (std::int32_t line = 0; width > 0 && line < line_count; ++line) {
    spool_status::tick();
    if (is_plot_aborted()) {
      m_copies = 1;
      stopped = aborted = true;
      break;
    }
    std::uint8_t* target = lines.get() + (waiting ? line_bytes : 0);
    if (!convert_raster_row(reader, *row, bits, grey_conversion_flag(), m_raster_width, target)) {
      stopped = true;
      break;
    }
    waiting = !waiting;
    if (!waiting) {
      const Engine_Rect source{0, 0, width, 2}, place{0, top, width, top + 2};
      if (const std::int32_t result = engine->band_out(handle, &source, &band_bits, 0, &place, zeros)) fail(result);
      top += 2;
    }
    spool.close_chunk();
  }
  if (waiting && !stopped) {
    if (bits == 1) {
      color_conversion_table()[0] = {0, 0, 0};
      color_conversion_table()[255] = {255, 255, 255};
    }
    const Engine_Rect source{0, 0, width, 1}, place{0, line_count - 1, width, line_count};
    if (const std::int32_t result = engine->band_out(handle, &source, &band_bits, 0, &place, zeros)) fail(result);
    spool.close_chunk();
  }
  lines.reset();
  engine->terminate_page(handle);
  engine->destroy_job(handle);
  engine.reset();
  spool.finish();

  if (m_copies >= 2) {
    if (!spool.complete()) fail_with_spool();
    if (const std::string refusal = copies_beyond_free_space(spool); !refusal.empty()) {
      fail_with(win32::to_wide(refusal));
    }
    const Copies_End copies = send_further_copies(spool);
    if (copies == Copies_End::no_memory) fail(-4);
    if (copies == Copies_End::spool_short) fail_with_spool();
    aborted = copies == Copies_End::aborted;
  }
  // What was on disk stays unless the picture went whole.
  if (spool.held() && !aborted && !m_write_failed && !spool.keep()) fail_with_spool();
  spool_status::end();
  spool.discard();
}

std::string RASTER_Driver::copies_beyond_free_space(const Copy_Spool& spool) const {
  // Copies that reach no output take no room.
  const std::uint64_t copy = spool.size();
  if (copy == 0 || !active_driver() || m_write_failed || !m_plotter_io) return {};
  const auto product = product_shoebox(*m_definition);
  const std::shared_ptr<file_commit::Folder> folder =
      output_folder(*m_plotter_io, product ? product->get_output_files() : nullptr);
  std::uint64_t free_bytes = 0;
  const std::uint64_t more = static_cast<std::uint64_t>(m_copies - 1);
  if (!folder || !file_commit::free_space(folder->descriptor(), free_bytes) || more <= free_bytes / copy) return {};
  return "no room for " + std::to_string(more) + " more copies of " + std::to_string(copy) + " bytes on " +
         folder->path() + " (" + std::to_string(free_bytes) + " bytes free)";
}

RASTER_Driver::Copies_End RASTER_Driver::send_further_copies(const Copy_Spool& spool) {
  // The end of page and job is read first, so that a copy cut short still
  // leaves the printer in order.
  const std::uint64_t end_size = spool.chunk_size(spool.chunk_count());
  const std::uint64_t largest = spool.largest_chunk();
  // A chunk, then the end data; taken without throwing, as the line buffer
  // is, so that a failure is told.
  const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[largest + end_size]);
  if (!buffer) return Copies_End::no_memory;  // no copy is sent rather than a part of one
  std::uint8_t* const end_data = buffer.get() + largest;
  if (!spool.read(spool.trailer_offset(), end_data, end_size)) return Copies_End::spool_short;
  auto send = [&](const std::uint8_t* data, std::uint64_t size) {
    if (active_driver()) write_plotter_data(data, static_cast<int>(size));
  };
  for (std::int32_t copy = 2; copy <= m_copies; ++copy) {
    spool_status::restart_lines(static_cast<std::int32_t>(spool.chunk_count()));
    std::uint64_t offset = 0;
    for (std::size_t chunk = 0; chunk <= spool.chunk_count(); ++chunk) {
      if (is_plot_aborted()) {
        send(end_data, end_size);
        return Copies_End::aborted;
      }
      spool_status::tick();
      const std::uint64_t size = spool.chunk_size(chunk);
      if (!spool.read(offset, buffer.get(), size)) {
        if (chunk > 0) send(end_data, end_size);
        return Copies_End::spool_short;
      }
      send(buffer.get(), size);
      offset += size;
    }
  }
  return Copies_End::sent;
}
