/*
 * Keeps the switches that tests set and the commit code reads, each in an atomic of its own, so
 * that one may change while another thread reads it. The setters store a value, and the functions
 * in detail hand it to the library; the disk space alone is also used up by its reader.
 */
#include "file_commit/test_hooks.h"

#include <atomic>

#include "internal.h"

namespace file_commit_test {
namespace {

std::atomic<std::size_t> g_disk_space{kUnlimitedDiskSpace};
std::atomic<bool> g_unnamed{true};
// Only the pointer is kept, so a folder name set here must outlive its use.
std::atomic<const char*> g_descriptor_folder{"/proc/self/fd"};
std::atomic<void (*)(const char*)> g_commit_hook{nullptr};
std::atomic<long> g_lock_wait_ms{30'000};

}  // namespace

void set_disk_space(std::size_t bytes) { g_disk_space.store(bytes); }

std::size_t claim_disk_space(std::size_t wanted) {
  std::size_t room = g_disk_space.load(std::memory_order_relaxed);
  if (room == kUnlimitedDiskSpace) return wanted;  // the system's own room alone
  // A failed exchange reloads `room`, so the next try subtracts from the current value. With 10
  // bytes left, a claim of 4 stores 6 and returns 4; a claim of 8 then stores 0 and returns 6.
  while (!g_disk_space.compare_exchange_weak(room, room - (room < wanted ? room : wanted))) {
    if (room == kUnlimitedDiskSpace) return wanted;
  }
  return room < wanted ? room : wanted;
}

std::size_t disk_space() { return g_disk_space.load(); }

void use_unnamed_temporaries(bool use) { g_unnamed.store(use); }
void set_descriptor_folder(const char* folder) { g_descriptor_folder.store(folder); }
void set_commit_hook(void (*hook)(const char*)) { g_commit_hook.store(hook); }
void set_lock_wait(long milliseconds) { g_lock_wait_ms.store(milliseconds); }

}  // namespace file_commit_test

namespace file_commit::detail {

bool unnamed_temporaries() { return file_commit_test::g_unnamed.load(); }
const char* descriptor_folder() { return file_commit_test::g_descriptor_folder.load(); }
long lock_wait_ms() { return file_commit_test::g_lock_wait_ms.load(); }

void commit_step(const char* step) {
  // Loaded once, so the pointer tested is the one called even if the hook is cleared meanwhile.
  if (auto hook = file_commit_test::g_commit_hook.load()) hook(step);
}

}  // namespace file_commit::detail
