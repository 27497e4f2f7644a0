// Runs a command line through the shell, as a user would, and keeps what it
// printed and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_dir.h"

struct Command_Result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// `line` runs under sh -c. `file_blocks` > 0 limits every file the command
// writes, its printed output included, to that many 512-byte blocks, as on a
// full disk; a write beyond fails instead of killing the command.
inline Command_Result run_command(const std::string& line, int file_blocks = 0) {
  const TempDir dir;
  const std::filesystem::path out = dir.path() / "out", err = dir.path() / "err";
  const std::string limit = file_blocks > 0 ? "trap '' XFSZ; ulimit -f " + std::to_string(file_blocks) + "; " : "";
  const std::string shell = "{ " + limit + line + "; } >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(shell.c_str());
  Command_Result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  result.out = read(out);
  result.err = read(err);
  return result;
}

// Quotes a word for sh.
inline std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}
