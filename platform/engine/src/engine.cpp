// The maker's engine library: jobs of one page, the page sent in bands.
// Every call checks what it is given against the records' rules and the
// call order, and refuses with an error code what breaks them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_records.h"
#include "engine/engine_test_hooks.h"
#include "printer_data.h"
#include "record_checks.h"

#define KX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What one handle keeps between calls. Of the driver's records only the callback pointer is held
// on to; the settings are turned into text during InitJob, so later calls do not read the job
// record again.
struct Job {
  bool page_open = false;
  kx_engine::Band_Position bands;
  Engine_Write_Callback write = nullptr;
  std::vector<std::uint8_t> band_part;  // room for the largest band yet, so that bands allocate nothing
};

// The driver runs one plot at a time per process, on one thread.
std::map<Engine_Job_Handle, Job> g_jobs;
// The first job gets 1; after INT32_MAX the count starts at 1 again.
Engine_Job_Handle g_last_handle = 0;
std::string g_last_problem;

// Keeps the reason for KX_LastProblem and hands the code back, so that a caller can refuse in one
// return statement. A call that succeeds leaves the earlier reason standing.
std::int32_t refuse(std::int32_t code, const char* problem) {
  g_last_problem = problem;
  return code;
}

// A failure that a test asked for: entry point, calls left before it, code.
struct Planned_Failure {
  std::string entry;
  int calls_left = 0;
  std::int32_t code = 0;
};
// One plan at a time. With calls_left at 0 nothing is planned, which is also the state once the
// failure has been given.
Planned_Failure g_failure;

// The order of the tests matters: the count goes down only for calls of the named entry point.
// With calls_left 2, the first matching call lowers it to 1 and goes on; the second lowers it to
// 0, sets `code` and fails. Later calls pass again.
bool planned_failure(const char* entry, std::int32_t& code) {
  if (g_failure.calls_left <= 0 || g_failure.entry != entry || --g_failure.calls_left > 0) return false;
  code = g_failure.code;
  return true;
}

// Hands the bytes to the driver's callback, whose size argument is 32 bits wide. The callback runs
// inside the engine call, before that call returns.
void send(const Job& job, const std::uint8_t* part, std::size_t size) {
  if (job.write) job.write(nullptr, part, static_cast<std::int32_t>(size));
}

void send(const Job& job, const std::vector<std::uint8_t>& part) { send(job, part.data(), part.size()); }

std::string text(std::int64_t value) { return std::to_string(value); }

// Values joined by commas without spaces: 360, 360, 720, 720 gives "360,360,720,720".
std::string list(const std::int32_t* values, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + text(values[i]);
  return out;
}

// What the job record says, as the printer data's job settings.
printer_data::Settings job_settings(const Engine_Job_Params& job) {
  // The pointers followed here are not tested again, so the record must have passed check_job
  // first.
  const Engine_Print_Settings& print = *job.print_settings;
  std::string inks;
  // Stops at the 0 word, which check_job has found within the first four words. The codes 11, 11,
  // 0 give "11,11".
  for (const std::uint16_t* ink = job.ink_set->ink_codes; *ink; ++ink) inks += (inks.empty() ? "" : ",") + text(*ink);
  return {{"media_code", text(job.media_code)},
          {"color_mode", text(job.color_mode)},
          {"resolutions", list(job.resolutions, 4)},
          {"paper", text(job.paper_width) + "x" + text(job.paper_length)},
          {"printable", text(job.printable_width) + "x" + text(job.printable_length)},
          {"paper_code", text(job.paper_code)},
          {"source_code", text(job.source_code)},
          {"print_direction", text(job.print_direction)},
          {"borderless", job.borderless_block ? "yes" : "no"},
          {"ink_density", text(print.ink_density)},
          {"feed_offset", text(print.feed_offset)},
          {"drying_time", text(print.path_delay_time)},
          {"paper_thickness", text(print.paper_thickness)},
          {"suction", text(print.suction)},
          {"cut_method", text(print.cut_method)},
          {"platen_gap", text(print.platen_gap)},
          {"inks", inks}};
}

// The pointer leads into the map and stays good while other jobs are added or erased, until this
// handle itself is erased.
Job* find_job(Engine_Job_Handle handle) {
  const auto found = g_jobs.find(handle);
  return found == g_jobs.end() ? nullptr : &found->second;
}

}  // namespace

KX_EXPORT std::int32_t InitJob(Engine_Job_Handle* handle, const Engine_Job_Params* job,
                               const Engine_Module_Paths* modules) {
  std::int32_t failure = 0;
  // Asked before the arguments are looked at, so a planned failure makes no job and leaves
  // `handle` unwritten.
  if (planned_failure("InitJob", failure)) return refuse(failure, "InitJob: failure asked for");
  if (!handle) return refuse(kEngineCallViolation, "InitJob: no handle to write");
  // Nothing is stored or sent until the records pass. This also guarantees that `modules` is not
  // null and holds a callback when the job is made below.
  if (const char* problem = kx_engine::check_job(job, modules)) return refuse(kEngineCallViolation, problem);
  // Handles are never 0 or negative.
  g_last_handle = g_last_handle == INT32_MAX ? 1 : g_last_handle + 1;
  // The job must be in the map before the start of the job is sent, since send() takes its
  // callback from there.
  g_jobs[g_last_handle] = Job{false, {}, modules->write_callback, {}};
  *handle = g_last_handle;
  send(g_jobs[g_last_handle], printer_data::job_start(job_settings(*job)));
  return kEngineOk;
}

KX_EXPORT std::int32_t InitPage(Engine_Job_Handle handle, const Engine_Page_Params* page) {
  std::int32_t failure = 0;
  if (planned_failure("InitPage", failure)) return refuse(failure, "InitPage: failure asked for");
  Job* job = find_job(handle);
  if (!job) return refuse(kEngineBadHandle, "InitPage: unknown handle");
  if (job->page_open) return refuse(kEngineCallViolation, "InitPage: a page is open");
  if (const char* problem = kx_engine::check_page(page)) return refuse(kEngineCallViolation, problem);
  job->page_open = true;
  // Back to row 0 with no width set, so that the first band must start at the top and its width
  // then binds the rest of the page.
  job->bands = {};
  send(*job, printer_data::page_start({{"color_correction", text(page->color_correction)},
                                       {"paper_mode", text(page->paper_mode)},
                                       {"gamma", text(page->gamma)}}));
  return kEngineOk;
}

KX_EXPORT std::int32_t BandOut(Engine_Job_Handle handle, const Engine_Rect* source, const Engine_Band_Bits* bits,
                               std::int32_t reserved, const Engine_Rect* page, const std::int32_t* zeros) {
  std::int32_t failure = 0;
  if (planned_failure("BandOut", failure)) return refuse(failure, "BandOut: failure asked for");
  Job* job = find_job(handle);
  if (!job) return refuse(kEngineBadHandle, "BandOut: unknown handle");
  if (!job->page_open) return refuse(kEngineCallViolation, "BandOut: no page is open");
  // Must come before the pixels are read: it makes sure that the pointers are there and that the
  // stride and the row count agree with the rectangle.
  if (const char* problem = kx_engine::check_band(source, bits, reserved, page, zeros, job->bands)) {
    return refuse(kEngineCallViolation, problem);
  }
  const printer_data::Rect rect{page->left, page->top, page->right, page->bottom};
  // Grows and does not shrink, so its size may exceed the current band; what is sent goes by the
  // size write_band returns.
  if (job->band_part.size() < printer_data::band_room(rect)) job->band_part.resize(printer_data::band_room(rect));
  bool fourth_bytes_zero = false;
  const std::size_t size =
      printer_data::write_band(rect, bits->lines, bits->stride, job->band_part.data(), fourth_bytes_zero);
  // Known only after the band has been written into the buffer. Returning here sends nothing and
  // leaves the position alone, so the same rows can be offered again.
  if (!fourth_bytes_zero) return refuse(kEngineCallViolation, "band: a pixel's fourth byte is not 0");
  kx_engine::move_past(*page, job->bands);
  send(*job, job->band_part.data(), size);
  return kEngineOk;
}

KX_EXPORT std::int32_t TerminatePage(Engine_Job_Handle handle) {
  Job* job = find_job(handle);
  if (!job) return refuse(kEngineBadHandle, "TerminatePage: unknown handle");
  if (!job->page_open) return refuse(kEngineCallViolation, "TerminatePage: no page is open");
  // The job itself stays, so InitPage may open another page under the same handle.
  job->page_open = false;
  send(*job, printer_data::page_end());
  return kEngineOk;
}

KX_EXPORT std::int32_t TerminatePageEx(Engine_Job_Handle handle) { return TerminatePage(handle); }

// Closes an open page without sending its end. The band position needs no reset here because
// InitPage does that.
KX_EXPORT std::int32_t ResetJob(Engine_Job_Handle handle) {
  Job* job = find_job(handle);
  if (!job) return refuse(kEngineBadHandle, "ResetJob: unknown handle");
  job->page_open = false;
  return kEngineOk;
}

// The job ends even when its page is still open, so that nothing is left behind.
KX_EXPORT std::int32_t DestroyJob(Engine_Job_Handle handle) {
  const Job* job = find_job(handle);
  if (!job) return refuse(kEngineBadHandle, "DestroyJob: unknown handle");
  // Read before the erase, after which `job` points to nothing. An open page means that no job end
  // is sent and that the call reports a violation, though the handle is gone either way.
  const bool page_open = job->page_open;
  if (!page_open) send(*job, printer_data::job_end());
  g_jobs.erase(handle);
  return page_open ? refuse(kEngineCallViolation, "DestroyJob: a page is open") : kEngineOk;
}

// The text belongs to the engine and may change or move at the next refusal, so a caller that
// wants to keep it must copy it.
KX_EXPORT const char* KX_LastProblem() { return g_last_problem.c_str(); }

// Replaces any earlier plan. A count of 0 or less, or a null entry name, plans nothing. The entry
// points that consult the plan are InitJob, InitPage and BandOut.
KX_EXPORT void KX_FailAt(const char* entry, int nth_call, std::int32_t code) {
  g_failure = {entry ? entry : "", nth_call, code};
}
