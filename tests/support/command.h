// Runs a command line through the shell, as a user would, and keeps what it
// printed and its exit status.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "temp_dir.h"

struct Command_Result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  result.out = file_text(out);
  result.err = file_text(err);
  return result;
}

// Quotes a word for sh.
inline std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// Whether process `pid` has stopped (at a test's stopping point, say).
inline bool stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = line.rfind(')');  // the command's name may hold anything
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

// How often process `pid`'s main thread has paused of its own accord (each
// pause of a polling wait counts); -1 once it is gone.
inline long pauses_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// A command line started under sh and left running, with the signals a
// terminal delivers taken as a terminal's program takes them; what it prints goes to files.
class Started_Command {
 public:
  explicit Started_Command(const std::string& line) {
    std::string shell = "exec " + line + " >'" + (dir_.path() / "out").string() + "' 2>'" + (dir_.path() / "err").string() + "'";
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    char sh[] = "sh", c[] = "-c";
    char* argv[] = {sh, c, shell.data(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, argv, environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
  }
  ~Started_Command() {
    if (!running()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Started_Command(const Started_Command&) = delete;
  Started_Command& operator=(const Started_Command&) = delete;

  bool running() {
    if (pid_ <= 0 || ended_) return false;
    int raw = 0;
    const pid_t waited = waitpid(pid_, &raw, WNOHANG);
    if (waited == 0 || (waited < 0 && errno == EINTR)) return true;
    ended_ = true;
    if (waited == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
  }
  // Polls `ready` while the command runs, for at most `limit` (a guard
  // against a hang, not a speed to meet); false when it ended first.
  template <class Ready>
  bool wait_for(Ready ready, std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      if (ready()) return true;
      if (!running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits for `text` on the command's standard error, for at most `limit`
  // (a guard against a hang); false when it ended without printing it.
  bool wait_for_error(const std::string& text, std::chrono::seconds limit) {
    return wait_for([&] { return error_so_far().find(text) != std::string::npos; }, limit);
  }
  std::string error_so_far() const { return file_text(dir_.path() / "err"); }
  pid_t pid() const { return pid_; }  // the command's own, as the shell execs it
  void signal(int number) const {
    if (pid_ > 0) kill(pid_, number);  // never -1: that would reach every process
  }
  // Waits for the end, killing the command after `limit`.
  Command_Result finish(std::chrono::seconds limit) {
    if (!wait_for([] { return false; }, limit) && running()) signal(SIGKILL);
    while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return {status_, file_text(dir_.path() / "out"), file_text(dir_.path() / "err")};
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};
