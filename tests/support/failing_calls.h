// Makes a system call fail in this process from now on, as a failing disk
// or a file system that refuses it would: for a case that runs in a child
// process of its own. A filter cannot be taken back.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace failing_calls {

inline constexpr int kEnd = -1;

struct Failure {
  long call;          // the system call's number (SYS_fsync, say)
  int error;          // what it answers; kEnd: the process ends there, as at a power cut
  long argument = -1; // only when its first argument is this; -1: always
};

// False when the system takes no such filter.
inline bool install(const std::vector<Failure>& failures) {
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const Failure& failure : failures) {
    const auto answer = failure.error == kEnd ? SECCOMP_RET_KILL_PROCESS
                                              : SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(failure.error) & SECCOMP_RET_DATA);
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    if (failure.argument < 0) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(failure.call), 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, answer));
    } else {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(failure.call), 0, 3));
      program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(failure.argument), 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, answer));
    }
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace failing_calls
