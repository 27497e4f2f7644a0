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
// Why a journal could not be put in `folder`: something there that may not
// be replaced, or that is not this user's journal, or (unless
// `live_is_a_turn`, when that run holds the folder's lock and another run
// takes its turn after it) the journal of a run that is putting its files
// in place now. Empty when it could.
std::string journal_refusal(const Folder& folder, bool live_is_a_turn = false);
// Writes the journal of `files`, all in `folder` with their staged names
// chosen, and flushes it: its descriptor, holding the journal's lock until
// remove_journal(); -1 with the reason. Whatever stands at its name stays.
int write_journal(const Folder& folder, const std::vector<Whole_File*>& files, std::string& error);
// Removes the journal that `fd` holds, should it still stand under its
// name, and closes `fd`.
void remove_journal(const Folder& folder, int fd);
// Finishes the renames of a journal this user's run left in `folder`, where
// they may still be made, and removes it; says what it could not finish.
// One whose run still holds its lock is left to that run. The caller holds
// the folder's lock.
void finish_journal(const Folder& folder);
// Whether the two open folders are one.
bool same_folder(const Folder& one, const Folder& other);

}  // namespace file_commit::detail
