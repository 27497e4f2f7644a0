// What tests, and the test points of the programs, may observe and steer in
// putting files on disk; not part of the library's face. Programs that do
// not set them get the system's behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace file_commit_test {

// Lets later writes place `bytes` more bytes in all; a write beyond them
// fails with ENOSPC, as on a full disk.
inline constexpr std::size_t kUnlimitedDiskSpace = SIZE_MAX;
void set_disk_space(std::size_t bytes);
// How many of `wanted` bytes may still be written; takes them from the room left.
std::size_t claim_disk_space(std::size_t wanted);
// The room left; kUnlimitedDiskSpace when none was set.
std::size_t disk_space();

// Whether temporaries are made without a name where the file system has
// them (the default), or under names, as elsewhere.
void use_unnamed_temporaries(bool use);
// The folder through which a file without a name is given one
// ("/proc/self/fd"); a test names one that is not there, as on a system
// without /proc.
void set_descriptor_folder(const char* folder);

// Called at each step of a commit: "journal" (the journal is on disk),
// "staged" (every file has a name of its own), "renamed-one" (after the
// first rename), "renamed-all" (after the last); "lock-busy" whenever a
// folder's lock is found held by another, before the caller's own lock is
// looked for (the checks before a plot included); and "stream" when a device
// or pipe at a file's name was looked at, before it is opened. Null: none.
void set_commit_hook(void (*hook)(const char* step));

// How long a commit waits for another holder of a lock (30 s by default).
void set_lock_wait(long milliseconds);

}  // namespace file_commit_test
