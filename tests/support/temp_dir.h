// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns one folder from construction to destruction. Copying is deleted because two owners would
// both remove the same folder.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern is a writable string that ends in
    // them.
    std::string pattern = (std::filesystem::temp_directory_path() / "nivra-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    // Resolves symbolic links, so that paths built from path_ match the real path a loaded module
    // reports.
    path_ = std::filesystem::canonical(pattern);
  }
  ~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Copies `from` to `relative` below this folder, making folders on the way.
  std::filesystem::path copy(const std::filesystem::path& from, const std::filesystem::path& relative) const {
    std::filesystem::path to = path_ / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }

  std::filesystem::path write(const std::filesystem::path& relative, const std::string& content) const {
    std::filesystem::path to = path_ / relative;
    std::filesystem::create_directories(to.parent_path());
    // The unnamed stream closes at the end of this statement, so the content is in the file before
    // the path is returned.
    std::ofstream(to, std::ios::binary) << content;
    return to;
  }

 private:
  std::filesystem::path path_;
};
