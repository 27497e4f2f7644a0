// The journal of a commit: the staged name and the final name of each file,
// on disk before the first rename and gone after the last.
#pragma once

#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/whole_file.h"

namespace file_commit::detail {

// Writes the journal of `files` into `home` and flushes it; false with the reason.
bool write_journal(const Folder& home, const std::vector<Whole_File*>& files, std::string& error);
void remove_journal(const Folder& home);
// Finishes the renames of a journal this user left in `home`, then removes
// it. The caller holds the folder's lock.
void finish_journal(const Folder& home);
// Whether the two open folders are one.
bool same_folder(const Folder& one, const Folder& other);

}  // namespace file_commit::detail
