// Cases that depend on file permissions, which bind no one when the tests run
// as root: the case runs in a child process that first drops to an
// unprivileged user (nobody). Its EXPECTs are reported by the child and
// counted by the parent through the child's exit status.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace unprivileged {

inline constexpr uid_t kUser = 65534;
inline constexpr gid_t kGroup = 65534;
inline constexpr int kCannotDrop = 77;

// The user the case runs as.
inline uid_t user() { return geteuid() == 0 ? kUser : geteuid(); }

// Makes `path` and everything below it the case's user's, so that the child
// may work there.
inline void give(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  if (chown(path.c_str(), kUser, kGroup) != 0) ADD_FAILURE() << "cannot give " << path << " away";
  if (!std::filesystem::is_directory(path)) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (lchown(entry.path().c_str(), kUser, kGroup) != 0) ADD_FAILURE() << "cannot give " << entry.path() << " away";
  }
}

// Runs `body` in a child process, after `prepare` (which answers false when
// the child cannot be prepared: the case is then skipped with `why`). The
// child's EXPECTs count through its exit status.
inline void run_in_child(const std::function<bool()>& prepare, const std::function<void()>& body, const char* why) {
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "cannot fork";
  if (child == 0) {
    if (!prepare()) _exit(kCannotDrop);
    body();
    std::fflush(stdout);
    _exit(testing::Test::HasFailure() ? 1 : 0);  // no destructor of the parent's objects runs here
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << why;
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the child failed (its failures are printed above)";
}

inline bool drop() {
  return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kGroup) == 0 && setuid(kUser) == 0);
}

// Runs `body` in a child as the case's user; skips the case when the child
// cannot drop its privileges.
inline void run(const std::function<void()>& body) {
  run_in_child(drop, body, "running as root, and the user nobody cannot be taken");
}

// The same for a case that runs `program`: skipped as well when the case's
// user may not run it (a build folder closed to others).
inline void run_program(const std::filesystem::path& program, const std::function<void()>& body) {
  run_in_child([&] { return drop() && access(program.c_str(), X_OK) == 0; }, body,
               "the user nobody cannot be taken, or may not run the program");
}

}  // namespace unprivileged
