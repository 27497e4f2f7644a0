// What tests and the host program may observe and steer in putting files on
// disk. Programs that do not set them get the system's behaviour.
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

// Called at each step of a commit: "staged" (every file has a name of its
// own), "journal" (the journal is on disk), "renamed-one" (after the first
// rename), "renamed-all" (after the last). Null: none.
void set_commit_hook(void (*hook)(const char* step));

}  // namespace file_commit_test
