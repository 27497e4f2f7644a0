// What the imaging library asks of its test interface
// (nivra/brix_test_hooks.h); private to the library.
#pragma once

#include <atomic>

namespace brix_hooks {

struct Pending_Failures {
  std::atomic<bool> data_model_allocation{false};
  std::atomic<bool> image_allocation{false};
  std::atomic<bool> invalid_image{false};
  std::atomic<bool> context{false};
  std::atomic<bool> row_reader{false};
  std::atomic<bool> tile_allocation{false};
  std::atomic<bool> data_buffer{false};
};

struct Live_Counts {
  std::atomic<long> data_models{0};
  std::atomic<long> images{0};
  std::atomic<long> contexts{0};
  std::atomic<long> row_readers{0};
  std::atomic<long> tiles{0};
  std::atomic<long long> tile_bytes{0};
};

Pending_Failures& pending();
Live_Counts& live();

// True, once, when a test asked for this failure.
inline bool take(std::atomic<bool>& failure) { return failure.exchange(false); }

// Reports a caller's fault on stderr and counts it.
void report_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace brix_hooks
