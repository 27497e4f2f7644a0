#include "failing_allocation.h"

#include <atomic>
#include <mutex>
#include <new>
#include <optional>

namespace {
std::atomic<int> g_countdown{0};  // 0: no failure pending
std::mutex g_size_mutex;
std::optional<std::size_t> g_failing_size;  // empty: none; 0 is a size like any other

// Whether an allocation of `size` bytes is the one asked to fail.
bool size_fails(std::size_t size) {
  std::lock_guard<std::mutex> lock(g_size_mutex);
  if (g_failing_size != size) return false;
  g_failing_size.reset();
  return true;
}
}  // namespace

void fail_nth_array_allocation(int n) { g_countdown = n; }

void fail_array_allocation_of_size(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(g_size_mutex);
  g_failing_size = bytes;
}

void reset_array_allocation_failure() {
  g_countdown = 0;
  std::lock_guard<std::mutex> lock(g_size_mutex);
  g_failing_size.reset();
}

// Replaces the library's version for the whole program; the memory still
// comes from the throwing form, so that delete[] matches it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  int remaining = g_countdown.load();
  while (remaining > 0 && !g_countdown.compare_exchange_weak(remaining, remaining - 1)) {
  }
  if (remaining == 1 || size_fails(size)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
