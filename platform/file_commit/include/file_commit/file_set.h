// Files that appear together or not at all. Each is finished as it is added;
// commit() puts them all under their names with signals held, under the
// lock of each folder they go to, so that of two runs into one folder the
// later set stands whole. Before the first file of a folder is staged, a
// journal naming every staged file, its identity and its final name is
// flushed into that folder; it goes after the last rename. A run that dies
// in between leaves the journal, and the next run of the same user into the
// folder finishes it (recover()) before it does anything else there, so the
// set is whole even across SIGKILL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file_commit/folder.h"
#include "file_commit/whole_file.h"

namespace file_commit {

class File_Set {
 public:
  // A set whose files are named by their paths.
  File_Set() = default;
  explicit File_Set(std::shared_ptr<Folder> folder) : m_folder(std::move(folder)) {}
  ~File_Set();
  File_Set(const File_Set&) = delete;
  File_Set& operator=(const File_Set&) = delete;

  const std::shared_ptr<Folder>& folder() const { return m_folder; }
  // A new whole file `name` in the set's folder (a path, for a set without
  // one), to be add()ed once written.
  std::unique_ptr<Whole_File> make(const std::string& name, Whole_File::Options options = {}) const;
  // From now on make(name) writes to the open descriptor `descriptor` as a
  // stream, known by `path`, and makes nothing in the folder.
  void bind_stream(const std::string& name, int descriptor, const std::string& path);
  // From now on make(name) writes to what the user named `name` for
  // (Whole_File_Options::named), another user's device or pipe too.
  void name_outright(const std::string& name);
  bool named_outright(const std::string& name) const { return !m_named.empty() && name == m_named; }
  // Takes a file whose content is complete; false, keeping its reason, when
  // it cannot be finished (the file is dropped then). Past a few files the
  // set keeps no descriptor open: a file is given its name of its own and
  // closed, so that any number of files fits the process's limit.
  bool add(std::unique_ptr<Whole_File> file);
  const std::vector<std::unique_ptr<Whole_File>>& files() const { return m_files; }
  // The file added under `name` (as given to make() or the path's last part); null when none.
  Whole_File* find(const std::string& name) const;

  // Every file under its name. False when not: error() says why, and
  // changed() whether some files were replaced all the same (error() then
  // names the files that are new and those that are not).
  bool commit();
  bool changed() const { return m_changed; }
  // Drops every file; nothing on disk changes.
  void discard();
  const std::string& error() const { return m_error; }

 private:
  std::shared_ptr<Folder> m_folder;
  struct Bound_Stream {
    std::string name;
    int descriptor = -1;
    std::string path;
  } m_bound;
  std::string m_named;  // named by the user outright
  std::vector<std::unique_ptr<Whole_File>> m_files;
  std::string m_error;
  bool m_changed = false;
};

// Finishes, under the folder's lock, a commit that a run of this user left
// part way (its journal), then removes the temporaries that this user's runs
// left there long ago. A folder that another run holds, or that this user
// may not change, is left alone.
void recover(const Folder& folder);

// Why a set of files could not be committed into `folder`: it cannot be
// locked, or something this user may not replace stands at the journal's
// name. Empty when it could.
std::string set_refusal(const Folder& folder);

}  // namespace file_commit
