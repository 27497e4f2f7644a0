// Lays out a copy of the staged plug-in in a temporary folder, so that a test
// decides which language resource libraries exist beside it.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"

class StagedPlugin {
 public:
  static std::filesystem::path stage() { return STAGE_DIR; }
  static std::string resource_name() { return std::string(PLUGIN_NAME) + "Res.dll"; }
  static std::string capability_file_name() { return std::string(PLUGIN_NAME) + ".DRC"; }

  // The plug-in at <temp>/<folder>/<name>.nvd.
  explicit StagedPlugin(const std::filesystem::path& folder = "plotters",
                        const std::filesystem::path& plugin = stage() / "plotters" / (PLUGIN_NAME ".nvd"))
      : folder_(dir_.path() / folder) {
    plugin_ = dir_.copy(plugin, folder / (PLUGIN_NAME ".nvd"));
  }

  // Puts a language resource library into `language` below the plug-in's
  // folder ("" for the plug-in's own folder) and answers its path.
  std::filesystem::path add_resources(const std::filesystem::path& language) {
    std::filesystem::path to = folder_ / language / resource_name();
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(stage() / "plotters" / "en" / resource_name(), to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
  }

  // Puts the staged capability file, or one of the given content, into
  // `language` below the plug-in's folder.
  std::filesystem::path add_capability_file(const std::filesystem::path& language) {
    std::filesystem::path to = folder_ / language / capability_file_name();
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(stage() / "plotters" / "en" / capability_file_name(), to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
  }
  std::filesystem::path add_capability_file(const std::filesystem::path& language, const std::string& content) {
    return dir_.write(std::filesystem::relative(folder_, dir_.path()) / language / capability_file_name(), content);
  }

  const std::filesystem::path& plugin() const { return plugin_; }
  const std::filesystem::path& folder() const { return folder_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path folder_;
  std::filesystem::path plugin_;
};
