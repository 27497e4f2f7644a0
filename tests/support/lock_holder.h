// Another process that holds a file's or folder's lock, as another run
// would, until it is let go.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

// A child process that holds `path`'s lock until it is let go.
class Other_Holder {
 public:
  explicit Other_Holder(const std::filesystem::path& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(m_release) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(m_release[1]);  // its end is the parent's alone, so that a close lets go
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const bool held = fd >= 0 && flock(fd, LOCK_EX) == 0;
      char byte = held ? 'y' : 'n';
      if (::write(ready[1], &byte, 1) != 1 || ::read(m_release[0], &byte, 1) < 0) _exit(1);
      _exit(0);
    }
    char byte = 0;
    m_held = m_pid > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
    close(ready[1]);
  }
  ~Other_Holder() {
    close(m_release[1]);
    close(m_release[0]);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  bool held() const { return m_held; }

 private:
  pid_t m_pid = -1;
  int m_release[2] = {-1, -1};
  bool m_held = false;
};

