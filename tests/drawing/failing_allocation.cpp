#include "failing_allocation.h"

#include <atomic>
#include <new>

namespace {
std::atomic<int> g_countdown{0};          // 0: no failure pending
std::atomic<std::size_t> g_failing_size{0};  // 0: none
}  // namespace

void fail_nth_array_allocation(int n) { g_countdown = n; }

void fail_array_allocation_of_size(std::size_t bytes) { g_failing_size = bytes; }

void reset_array_allocation_failure() {
  g_countdown = 0;
  g_failing_size = 0;
}

// Replaces the library's version for the whole program; the memory still
// comes from the throwing form, so that delete[] matches it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  int remaining = g_countdown.load();
  while (remaining > 0 && !g_countdown.compare_exchange_weak(remaining, remaining - 1)) {
  }
  if (remaining == 1) return nullptr;
  std::size_t failing = size;
  if (g_failing_size.compare_exchange_strong(failing, 0)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
