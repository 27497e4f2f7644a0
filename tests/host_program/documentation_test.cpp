// What the README and docs/ tell a reader, held against the project's own
// files and against what the programs print.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "staged_plugin.h"

namespace {

namespace fs = std::filesystem;

std::string source_text(const fs::path& relative) { return file_text(fs::path(SOURCE_DIR) / relative); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The example indented by four spaces in `text` whose first line starts with
// `first`, without its indentation.
std::vector<std::string> example(const std::string& text, const std::string& first) {
  std::vector<std::string> block;
  for (const std::string& line : lines_of(text)) {
    const bool indented = line.rfind("    ", 0) == 0;
    if (block.empty() ? line.rfind("    " + first, 0) == 0 : indented) {
      block.push_back(line.substr(4));
    } else if (!block.empty()) {
      break;
    }
  }
  return block;
}

// A command line as one line of single spaces: continuations joined.
std::string one_line(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\\') line.pop_back();
    std::istringstream words(line);
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

// A clone in a folder with nothing beside it must still build and run: no
// file may lead a reader or a script out of the project's tree.
TEST(Documentation, NothingPointsOutsideTheProject) {
  const std::string outside[] = {"../" "shared", "shared " "folder"};
  const fs::path root = SOURCE_DIR;
  int files = 0;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
    const fs::path relative = entry->path().lexically_relative(root);
    const std::string top = relative.begin()->string();
    if (top == ".git" || top == "out" || top.rfind("build", 0) == 0) {
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_regular_file()) continue;
    ++files;
    const std::string text = file_text(entry->path());
    for (const std::string& words : outside) {
      EXPECT_EQ(std::string::npos, text.find(words)) << relative << " names " << words;
    }
  }
  EXPECT_GT(files, 100) << "the walk found the sources";
}

// The README runs the programs of build/stage right after scripts/plot.
TEST(Documentation, TheMainCommandBuildsEveryProgramTheReadmeRuns) {
  std::string targets;
  for (const std::string& line : lines_of(source_text("scripts/plot"))) {
    if (line.find("--target") != std::string::npos) targets = line + " ";
  }
  ASSERT_FALSE(targets.empty());
  const std::string readme = source_text("README.md"), stage = "build/stage/";
  int programs = 0;
  for (std::size_t at = readme.find(stage); at != std::string::npos; at = readme.find(stage, at + 1)) {
    const std::size_t begin = at + stage.size();
    const std::string name = readme.substr(begin, readme.find_first_of(" `/\n)", begin) - begin);
    if (name.empty() || readme[begin + name.size()] == '/' || fs::is_directory(StagedPlugin::stage() / name)) continue;
    ++programs;
    EXPECT_NE(std::string::npos, targets.find(" " + name + " ")) << name << " is not built by scripts/plot";
  }
  EXPECT_GE(programs, 2) << "nivra-plot and kx-decode";
}

// `scripts/plot --info > list.txt` keeps the report alone: the build's
// messages go to the standard error. A copy of the script runs on stand-ins
// for the build and the host program, so that nothing is rebuilt.
TEST(Documentation, TheMainCommandPrintsOnlyTheHostProgramOnTheStandardOutput) {
  const TempDir dir;
  const auto executable = [&](const fs::path& relative, const std::string& text) {
    const fs::path file = dir.write(relative, text);
    fs::permissions(file, fs::perms(0755));
  };
  executable("scripts/plot", source_text("scripts/plot"));
  executable("scripts/install-deps", "#!/bin/sh\necho deps checked\n");
  executable("bin/cmake", "#!/bin/sh\necho \"cmake $1\"\necho 'ninja: no work to do.'\n");
  executable("build/stage/nivra-plot", "#!/bin/sh\necho \"host $*\"\n");
  const Command_Result result = run_command("PATH=" + quoted((dir.path() / "bin").string()) + ":\"$PATH\" " +
                                            quoted((dir.path() / "scripts/plot").string()) + " --info");
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("host --info\n", result.out);
  for (const std::string& message : {"deps checked", "cmake --build", "ninja: no work to do."}) {
    EXPECT_NE(std::string::npos, result.err.find(message)) << message << " in\n" << result.err;
  }
}

// The README's command for the whole session is the one the session's own
// header gives.
TEST(Documentation, TheReadmeRunsTheWholeSessionAsItsFileSays) {
  std::vector<std::string> header;
  bool command = false;
  for (const std::string& line : lines_of(source_text("docs/sessions/whole-session.txt"))) {
    if (line.rfind("#", 0) != 0) break;
    if (command) header.push_back(line.substr(1));
    command = command || line.find("Run it with:") != std::string::npos;
  }
  ASSERT_FALSE(header.empty());
  const std::string session = one_line(header);
  EXPECT_NE(std::string::npos, session.find(" --no-plot")) << "the session is about the dialog";
  const std::string readme = one_line(example(source_text("README.md"), one_line({header.front()})));
  EXPECT_EQ(session, readme);
}

// The dialog run from a script on a staged plug-in, in the staged folder.
class Documented_Dialog : public testing::Test {
 protected:
  Documented_Dialog() {
    staged_.add_resources("en");
    staged_.add_capability_file("en");
  }
  Command_Result configure(const std::string& script) const {
    const fs::path file = staged_.dir().write("script.txt", script);
    return run_command("cd " + quoted(staged_.dir().path().string()) + " && " +
                       quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --plugin " +
                       quoted(staged_.plugin().string()) + " --configure script.txt --no-plot");
  }
  static std::vector<std::string> documented(const std::string& first) {
    return example(source_text("docs/dialog-scripts.md"), first);
  }

  StagedPlugin staged_;
};

TEST_F(Documented_Dialog, TheExampleOfShowIsWhatAFreshDialogShows) {
  const std::vector<std::string> lines = documented("\"KORVA Custom Properties\"");
  ASSERT_GE(lines.size(), 3u);
  const Command_Result result = configure("show\n");
  ASSERT_EQ(0, result.status) << result.err;
  for (const std::string& line : lines) {
    if (line != "...") EXPECT_NE(std::string::npos, ("\n" + result.out).find("\n" + line + "\n")) << line;
  }
}

// A failed export names the path as it was answered, and fails the run.
TEST_F(Documented_Dialog, TheFailedExportIsPrintedAsDocumented) {
  std::string exported;
  for (const std::string& line : documented("message \"Custom Properties Error\"")) {
    if (line.find("could not be exported") != std::string::npos) exported = line;
  }
  ASSERT_FALSE(exported.empty());
  const Command_Result result =
      configure("ok\nopen\nanswer file exported/any.px_\nanswer message ok\nclick 1034\ncancel\n");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("nivra-plot: the settings were not all saved (the dialog's messages say which)\n", result.err);
  EXPECT_NE(std::string::npos, result.out.find("\n" + exported + "\n")) << exported << " in\n" << result.out;
}

}  // namespace
