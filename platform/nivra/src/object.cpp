#include "nivra/object.h"

#include <atomic>
#include <new>

#include "nivra/test_hooks.h"

namespace {

std::atomic<int> g_fail_countdown{0};  // 0: no failure pending
std::atomic<long> g_live_objects{0};

// Counts the pending failure down; true when this allocation is the one.
bool allocation_should_fail() {
  int remaining = g_fail_countdown.load();
  while (remaining > 0 && !g_fail_countdown.compare_exchange_weak(remaining, remaining - 1)) {
  }
  return remaining == 1;
}

}  // namespace

// Out of line, so the vtable and type information live in this library.
VX_Object::~VX_Object() = default;

void* VX_Object::operator new(std::size_t size) noexcept {
  if (allocation_should_fail()) return nullptr;
  void* pointer = ::operator new(size, std::nothrow);
  if (pointer) ++g_live_objects;
  return pointer;
}

void VX_Object::operator delete(void* pointer) noexcept {
  if (!pointer) return;
  --g_live_objects;
  ::operator delete(pointer);
}

namespace nivra_test {

void fail_nth_allocation(int n) { g_fail_countdown = n; }

void reset_allocation_failure() { g_fail_countdown = 0; }

long live_objects() { return g_live_objects; }

}  // namespace nivra_test
