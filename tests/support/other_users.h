// Cases between users who share a folder. As with unprivileged.h, what each
// user does runs in a child process that drops to that user, here with the
// group their common folder is given to. Root may take any uid, with or without
// a passwd entry, so the second user needs none.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "unprivileged.h"

namespace other_users {

struct User {
  uid_t uid;
  gid_t gid;
};

// The group of a folder both users write into; both are in it.
inline constexpr gid_t kSharedGroup = 65530;
inline constexpr User kFirst{unprivileged::kUser, unprivileged::kGroup};
inline constexpr User kSecond{65533, 65533};

inline bool become(const User& user) {
  const gid_t groups[] = {kSharedGroup};
  return geteuid() == 0 && setgroups(1, groups) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

// Runs `body` in a child as `user`; skips the case when the child cannot
// become that user (the tests do not run as root) or may not run `program`.
inline void run_as(const User& user, const std::filesystem::path& program, const std::function<void()>& body) {
  unprivileged::run_in_child([&] { return become(user) && access(program.c_str(), X_OK) == 0; }, body,
                             "another user can be taken only as root, and must be let run the program");
}

// Gives `path` itself, not what is below it, to `user` and `group`.
inline void give(const std::filesystem::path& path, const User& user, gid_t group) {
  if (lchown(path.c_str(), user.uid, group) != 0) ADD_FAILURE() << "cannot give " << path << " away";
}

}  // namespace other_users
