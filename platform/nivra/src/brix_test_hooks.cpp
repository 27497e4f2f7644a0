/*
 * Holds the imaging library's failure flags, live-object counts and fault count, shared by the
 * library and its tests. A test sets a flag, the library's next matching step takes it and fails
 * once, and the live counts show what has not been freed.
 */
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "brix_hooks.h"
#include "nivra/brix_test_hooks.h"

namespace {

std::atomic<long> g_faults{0};

}  // namespace

namespace brix_hooks {

Pending_Failures& pending() {
  // Built on first use, so it is ready even for code that runs during static initialisation.
  static Pending_Failures failures;
  return failures;
}

Live_Counts& live() {
  static Live_Counts counts;
  return counts;
}

void report_fault(const char* format, ...) {
  ++g_faults;
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("brix: caller fault: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

}  // namespace brix_hooks

namespace brix_test {

using brix_hooks::live;
using brix_hooks::pending;

// A flag is not a counter: two calls before the library takes it still give one failure.
void fail_next_data_model_allocation() { pending().data_model_allocation = true; }
void fail_next_image_allocation() { pending().image_allocation = true; }
void make_next_image_invalid() { pending().invalid_image = true; }
void fail_next_context() { pending().context = true; }
void fail_next_row_reader() { pending().row_reader = true; }
void fail_next_tile_allocation() { pending().tile_allocation = true; }
void fail_next_data_buffer() { pending().data_buffer = true; }

long live_data_models() { return live().data_models; }
long live_images() { return live().images; }
long live_contexts() { return live().contexts; }
long live_row_readers() { return live().row_readers; }
long live_tiles() { return live().tiles; }
long long live_tile_bytes() { return live().tile_bytes; }

long caller_faults() { return g_faults; }

// Live counts are left alone, since objects may still exist whose destructors will lower them.
void reset() {
  brix_hooks::Pending_Failures& failures = pending();
  failures.data_model_allocation = false;
  failures.image_allocation = false;
  failures.invalid_image = false;
  failures.context = false;
  failures.row_reader = false;
  failures.tile_allocation = false;
  failures.data_buffer = false;
  g_faults = 0;
}

}  // namespace brix_test
