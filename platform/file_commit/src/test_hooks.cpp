#include "file_commit/test_hooks.h"

#include <atomic>
#include <mutex>

#include "internal.h"

namespace file_commit_test {
namespace {

std::mutex g_room_mutex;
std::size_t g_disk_space = kUnlimitedDiskSpace;
std::atomic<bool> g_unnamed{true};
std::atomic<const char*> g_descriptor_folder{"/proc/self/fd"};
std::atomic<void (*)(const char*)> g_commit_hook{nullptr};

}  // namespace

void set_disk_space(std::size_t bytes) {
  const std::lock_guard<std::mutex> lock(g_room_mutex);
  g_disk_space = bytes;
}

std::size_t claim_disk_space(std::size_t wanted) {
  const std::lock_guard<std::mutex> lock(g_room_mutex);
  const std::size_t room = g_disk_space < wanted ? g_disk_space : wanted;
  if (g_disk_space != kUnlimitedDiskSpace) g_disk_space -= room;
  return room;
}

std::size_t disk_space() {
  const std::lock_guard<std::mutex> lock(g_room_mutex);
  return g_disk_space;
}

void use_unnamed_temporaries(bool use) { g_unnamed.store(use); }
void set_descriptor_folder(const char* folder) { g_descriptor_folder.store(folder); }
void set_commit_hook(void (*hook)(const char*)) { g_commit_hook.store(hook); }

}  // namespace file_commit_test

namespace file_commit::detail {

bool unnamed_temporaries() { return file_commit_test::g_unnamed.load(); }
const char* descriptor_folder() { return file_commit_test::g_descriptor_folder.load(); }

void commit_step(const char* step) {
  if (auto hook = file_commit_test::g_commit_hook.load()) hook(step);
}

}  // namespace file_commit::detail
