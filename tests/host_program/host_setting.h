// A folder to plot into and a copy of the staged plug-in whose capability
// file a case may change.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "command.h"
#include "fuse_folder.h"
#include "staged_plugin.h"
#include "temp_dir.h"

struct Setting {
  TempDir dir;
  StagedPlugin staged;
  std::optional<Fuse_Folder> fuse;  // let go before the folder is removed
  // Where the cases' folders are made: the setting's folder, or a FUSE folder over part of it.
  std::filesystem::path root() const { return fuse ? fuse->path() : dir.path(); }
  std::filesystem::path out() const { return root() / "out"; }

  Setting() {
    staged.add_resources("en");
    if (on_fuse()) fuse.emplace(dir.path() / "disk", dir.path() / "fuse");
  }
  // The model's capability file with its first `from` replaced by `to`.
  void edit_capability_file(const std::string& from, const std::string& to) {
    std::ifstream in(StagedPlugin::stage() / "plotters" / "en" / StagedPlugin::capability_file_name(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    staged.add_capability_file("en", text);
  }
  // The host program with the plug-in and the output folder, for sh.
  std::string command_line(const std::string& options) const {
    return quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --plugin " + quoted(staged.plugin().string()) +
           " --output " + quoted(out().string()) + " " + options;
  }
  Command_Result plot(const std::string& options, int file_blocks = 0) const {
    return run_command(command_line(options), file_blocks);
  }
  // What a plot of one page leaves under the final names, by name.
  std::map<std::string, std::string> plot_files() const {
    std::map<std::string, std::string> files;
    for (const char* name : {"printer-port.prn", "page-1-1.png", "printer-data.txt"}) files[name] = file_text(out() / name);
    return files;
  }
};
