/*
 * Lets tests make chosen steps of the plot-configuration library fail. The nivra_test functions
 * arm the hooks, and the nivra_plotcfg functions consult them when the library calls. Both sides
 * share the one Hook_State behind state() and work under its mutex, except that progress_aborts
 * first reads an atomic flag. Creator, setter and short-write requests are used up when they fire,
 * while an abort or an output refusal lasts until a test changes it.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "nivra/exception.h"
#include "nivra/test_hooks.h"
#include "plotcfg_hooks.h"
#include "win32/text.h"

namespace {

// These must match the names the class factory passes to creator_fails. fail_creator throws for
// any other name, so a misspelt one does not go unnoticed.
constexpr const char* known_creators[] = {
    "VK_Create_Plotter_Capabilities",
    "VK_Create_Plotter_Configuration",
    "VK_Create_Plotter_Definition",
    "VK_Create_Media_Capabilities",
    "VK_Create_Plotter_IO_Capabilities",
    "VK_Create_Pen_Capabilities",
    "VK_Create_Raster_Capabilities",
    "VK_Create_Linetype_Capabilities",
    "VK_Create_ResColorMem_Capabilities",
    "VK_Create_InitTerm_Capabilities",
    "VK_Create_Custom_Capabilities",
    "VK_Create_Media_Configuration",
    "VK_Create_Plotter_IO_Configuration",
    "VK_Create_Pen_Configuration",
    "VK_Create_ResColorMem_Configuration",
    "VK_Create_InitTerm_Configuration",
    "VK_Create_Custom_Configurations",
    "VK_Create_Meta_Capabilities",
    "VK_Create_Model",
    "VK_Create_Family",
    "VK_Create_Shoebox",
    "VK_Create_Planora_Shoebox",
    "VK_Create_Plotter_IO",
};

// Spelled as the NIVRA_PART macros turn the setters of the capabilities and configuration classes
// into text.
constexpr const char* known_setters[] = {
    "set_media_capabilities",
    "set_io_capabilities",
    "set_phys_pen_capabilities",
    "set_raster_capabilities",
    "set_linetype_capabilities",
    "set_res_color_mem_capabilities",
    "set_init_term_capabilities",
    "set_custom_capabilities",
    "set_media_configuration",
    "set_io_configuration",
    "set_phys_pen_configuration",
    "set_res_color_mem_configuration",
    "set_init_term_configuration",
    "set_custom_configuration",
};

template <std::size_t N>
bool known(const char* const (&names)[N], const char* name) {
  return name && std::any_of(std::begin(names), std::end(names),
                             [name](const char* known_name) { return std::strcmp(known_name, name) == 0; });
}

struct Hook_State {
  std::mutex mutex;
  std::map<std::string, int> creator_countdowns;  // creator -> calls until it fails
  std::map<std::string, int> setter_severities;   // setter -> severity to throw
  std::set<std::u16string> where_texts;           // never shrinks: exceptions keep pointers into it
  int polls_until_abort = 0;                      // 0: no abort asked for
  bool aborted = false;
  bool recording = false;  // a normal run polls without end: nothing is kept unless a test asks
  // Whether a test asked for records or an abort: only then do polls take the lock.
  std::atomic<bool> watched{false};
  std::vector<int> status_calls;
  long output_limit = -1;  // bytes the next write takes; -1: all
  bool output_refused = false;
};

Hook_State& state() {
  // Made on first use; the language lets only one thread run the initialization.
  static Hook_State instance;
  return instance;
}

// Called with the lock held after the progress hooks change.
void watch(Hook_State& hooks) {
  // Worked out from all three conditions, so that ending one does not hide another. The release
  // store pairs with the acquire load in progress_aborts.
  hooks.watched.store(hooks.recording || hooks.polls_until_abort > 0 || hooks.aborted, std::memory_order_release);
}

}  // namespace

namespace nivra_test {

void fail_creator(const char* creator, int nth) {
  if (!known(known_creators, creator)) throw std::invalid_argument("fail_creator: unknown creator");
  if (nth < 1) throw std::invalid_argument("fail_creator: nth must be 1 or more");
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  // Counts from now: 1 fails the next call, 3 lets two calls pass first. Arming the same creator
  // again replaces its count.
  hooks.creator_countdowns[creator] = nth;
}

void throw_in_setter(const char* setter, int severity) {
  if (!known(known_setters, setter)) throw std::invalid_argument("throw_in_setter: unknown setter");
  if (severity != VX_Error::error_severity && severity != VX_Severe_Error::error_severity)
    throw std::invalid_argument("throw_in_setter: severity must be 2 or 4");
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  hooks.setter_severities[setter] = severity;
}

// Leaves where_texts alone, since exceptions already thrown may point into it. The progress and
// output hooks are not touched either.
void reset_plotcfg_failures() {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  hooks.creator_countdowns.clear();
  hooks.setter_severities.clear();
}

void progress_abort_at_poll(int nth) {
  if (nth < 1) throw std::invalid_argument("progress_abort_at_poll: nth must be 1 or more");
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  hooks.polls_until_abort = nth;
  // Forgets an abort already reached, so that the new count decides.
  hooks.aborted = false;
  watch(hooks);
}

std::vector<int> progress_status_calls() {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  return hooks.status_calls;
}

void record_progress(bool on) {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  // Turning recording off keeps the codes gathered so far; reset_progress clears them but leaves
  // this switch as it is.
  hooks.recording = on;
  watch(hooks);
}

void reset_progress() {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  hooks.polls_until_abort = 0;
  hooks.aborted = false;
  hooks.status_calls.clear();
  watch(hooks);
}

void output_take_short_write(long bytes) {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  // A negative count lifts the limit, and 0 makes the next non-empty write take nothing.
  hooks.output_limit = bytes;
}

void output_refuse(bool refused) {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  hooks.output_refused = refused;
}

}  // namespace nivra_test

namespace nivra_plotcfg {

bool creator_fails(const char* creator) {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  const auto found = hooks.creator_countdowns.find(creator);
  // The count drops only for an armed creator. Armed with 3, it goes to 2 and then 1, both
  // returning false; the third call reaches 0, is disarmed below and fails.
  if (found == hooks.creator_countdowns.end() || --found->second > 0) return false;
  hooks.creator_countdowns.erase(found);
  return true;
}

void setter_called(const char* setter) {
  Hook_State& hooks = state();
  std::unique_lock<std::mutex> lock(hooks.mutex);
  const auto found = hooks.setter_severities.find(setter);
  if (found == hooks.setter_severities.end()) return;
  // Copied out first, because erasing the entry ends the life of what found points to.
  const int severity = found->second;
  hooks.setter_severities.erase(found);
  // The exception keeps this pointer, so the text must outlive the call. A set does not move its
  // elements, and a repeated name reuses the one already there.
  LPCWSTR where = hooks.where_texts.insert(win32::to_wide(setter)).first->c_str();
  // Unlocked early so that the exception is not built under the lock.
  lock.unlock();
  if (severity == VX_Severe_Error::error_severity) throw VX_Severe_Error(nullptr, 0, where, u"", "");
  throw VX_Error(nullptr, 0, where, u"", "");
}

bool progress_aborts(int code) {
  Hook_State& hooks = state();
  // The usual case: no test is watching, so the code is dropped without taking the lock.
  if (!hooks.watched.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(hooks.mutex);
  if (hooks.recording) hooks.status_calls.push_back(code);
  // Only code 0 counts as a poll. Other codes may be recorded, but they do not count down or
  // report an abort.
  if (code != 0) return false;
  // With 2 asked for, the first poll leaves 1 and the second reaches 0 and sets aborted, which
  // later polls go on reporting until it is reset.
  if (hooks.polls_until_abort > 0 && --hooks.polls_until_abort == 0) hooks.aborted = true;
  return hooks.aborted;
}

unsigned output_accepts(unsigned length) {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  // A limit that does not cut this write stays armed: 100 lets 80 bytes through whole, then cuts a
  // later write of 150 to 100.
  if (hooks.output_limit < 0 || hooks.output_limit >= static_cast<long>(length)) return length;
  const auto taken = static_cast<unsigned>(hooks.output_limit);
  // Used up by the short write, so the next one is taken whole.
  hooks.output_limit = -1;
  return taken;
}

bool output_refused() {
  Hook_State& hooks = state();
  std::lock_guard<std::mutex> lock(hooks.mutex);
  return hooks.output_refused;
}

}  // namespace nivra_plotcfg
