/*
 * Counts references per object address in one process-wide map, with a mutex held around each
 * access to it. The pool deletes no object itself; the result of release tells the caller whether
 * references remain.
 */
#include "nivra/smart_pointer_pool.h"

#include <mutex>
#include <unordered_map>

#include "nivra/test_hooks.h"

namespace {

struct Pool_State {
  std::mutex mutex;
  std::unordered_map<const VX_Object*, long> counts;
};

Pool_State& state() {
  static Pool_State instance;
  return instance;
}

}  // namespace

void VX_Smart_Pointer_Pool::add_reference(const VX_Object* object) {
  Pool_State& pool = state();
  std::lock_guard<std::mutex> lock(pool.mutex);
  ++pool.counts[object];
}

// With a count of 2, the first call leaves 1 and answers true, and the second erases the entry and
// answers false. An object not in the map also gives false.
bool VX_Smart_Pointer_Pool::release(const VX_Object* object) {
  Pool_State& pool = state();
  std::lock_guard<std::mutex> lock(pool.mutex);
  const auto found = pool.counts.find(object);
  if (found == pool.counts.end()) return false;
  if (--found->second > 0) return true;
  pool.counts.erase(found);
  return false;
}

VX_Smart_Pointer_Pool& SPMP() {
  static VX_Smart_Pointer_Pool pool;
  return pool;
}

namespace nivra_test {

long pool_count(const VX_Object* object) {
  Pool_State& pool = state();
  std::lock_guard<std::mutex> lock(pool.mutex);
  const auto found = pool.counts.find(object);
  return found == pool.counts.end() ? 0 : found->second;
}

}  // namespace nivra_test
