// What the commit cases of the host program share: plots into a folder of
// the case's choosing, stopped at a step of theirs, and the set of files a
// plot leaves.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "host_setting.h"
#include "leftovers.h"
#include "staged_plugin.h"

namespace commit_support {

// Generous, for a loaded machine and the sanitizer build; only a hang reaches them.
inline constexpr std::chrono::seconds kUnderWayLimit{600};
inline constexpr std::chrono::seconds kEndLimit{300};

inline const std::string kA3 = "--media A3_Roll_Paper_Portrait";
inline const char* const kSet[] = {"printer-port.prn", "page-1-1.png", "printer-data.txt"};

using Files = std::map<std::string, std::string>;

// A setting whose plug-in has its capability file.
struct Plot_Setting : Setting {
  Plot_Setting() { edit_capability_file("", ""); }
};

// The setting's plot into `output` rather than its own folder.
inline std::string plot_into(const Setting& setting, const std::filesystem::path& output, const std::string& options) {
  return quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --plugin " +
         quoted(setting.staged.plugin().string()) + " --output " + quoted(output.string()) + " " + options;
}

inline std::string stopping_at(const char* point, const std::string& line) {
  return "env NIVRA_PLOT_TEST_STOP=" + std::string(point) + " " + line;
}

inline bool reaches_its_stop(Started_Command& run) {
  return run.wait_for([&] { return stopped(run.pid()); }, kUnderWayLimit);
}

inline Files files_in(const std::filesystem::path& folder) {
  Files files;
  for (const char* name : kSet) files[name] = file_text(folder / name);
  return files;
}

// The set that a plot with `options` makes alone, in a folder of its own.
inline const Files& alone(const std::string& options) {
  static std::map<std::string, Files> made;
  if (made.count(options) == 0) {
    const Plot_Setting setting;
    const Command_Result result = setting.plot(options);
    EXPECT_EQ(0, result.status) << "alone: " << result.err;
    made[options] = setting.plot_files();
  }
  return made[options];
}

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The journal of `user`'s runs.
inline std::string journal_of(uid_t user) { return ".file-set-journal-" + std::to_string(user); }

// What a commit of `user` may leave in a folder: temporaries and its journal.
inline std::vector<std::string> leftovers_in(const std::filesystem::path& folder, uid_t user = geteuid()) {
  std::vector<std::string> names = temporaries_in(folder);
  if (std::filesystem::exists(std::filesystem::symlink_status(folder / journal_of(user)))) {
    names.push_back(journal_of(user));
  }
  return names;
}

}  // namespace commit_support
