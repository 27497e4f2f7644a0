// The journal of a commit into one folder: for each file, its staged name,
// its final name, the staged file's identity and what stood under the final
// name before. On disk before the first file is staged, gone after the last
// rename; one per user, so that users sharing a folder never meet in it.
#pragma once

#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/whole_file.h"

namespace file_commit::detail {

// This user's journal's name.
std::string journal_name();
// Why a journal could not be put in `folder`; empty when it could.
std::string journal_refusal(const Folder& folder);
// Writes the journal of `files`, all in `folder` with their staged names
// chosen, and flushes it; false with the reason.
bool write_journal(const Folder& folder, const std::vector<Whole_File*>& files, std::string& error);
void remove_journal(const Folder& folder);
// Finishes the renames of a journal this user's run left in `folder`, where
// they may still be made, and removes it; says what it could not finish.
// The caller holds the folder's lock.
void finish_journal(const Folder& folder);
// Whether the two open folders are one.
bool same_folder(const Folder& one, const Folder& other);

}  // namespace file_commit::detail
