// A folder seen through a file system in user space (bindfs over a folder of
// the case's): the same files, but a file system that offers less than the
// kernel's own ones (no unnamed temporaries, no renames that refuse to
// replace, locks kept apart for each name of a file, a removed name of an
// open file kept hidden beside it), and that many users may share. Only
// root mounts it for every user; elsewhere, or without bindfs or
// /dev/fuse, it is not mounted and the case is skipped.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "command.h"
#include "temp_dir.h"

// Whether the cases' folders are to be made in a FUSE folder: the suite
// runs the cases of shared and committed folders once on the disk of the
// tests' temporary folder, and once so.
inline bool on_fuse() {
  const char* place = std::getenv("NIVRA_TEST_FOLDERS");
  return place && std::string(place) == "fuse";
}

class Fuse_Folder {
 public:
  // Shows `backing` at `mount`; both are made.
  Fuse_Folder(const std::filesystem::path& backing, const std::filesystem::path& mount) : m_mount(mount) {
    if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) return;
    std::error_code error;
    std::filesystem::create_directories(backing, error);
    std::filesystem::create_directories(mount, error);
    // bindfs makes new files its caller's, and lets the kernel check every
    // access against the modes, as a shared disk would.
    const int status = std::system(("bindfs -o allow_other " + quoted(backing.string()) + " " +
                                    quoted(mount.string()) + " >/dev/null 2>&1")
                                       .c_str());
    struct stat under {}, over {};
    m_mounted = status == 0 && stat(backing.c_str(), &under) == 0 && stat(mount.c_str(), &over) == 0 &&
                under.st_dev != over.st_dev;
  }
  ~Fuse_Folder() {
    // At once, even while a process of the case's still works there.
    if (m_mounted) std::system(("umount -l " + quoted(m_mount.string()) + " >/dev/null 2>&1").c_str());
  }
  Fuse_Folder(const Fuse_Folder&) = delete;
  Fuse_Folder& operator=(const Fuse_Folder&) = delete;

  bool mounted() const { return m_mounted; }
  const std::filesystem::path& path() const { return m_mount; }

 private:
  std::filesystem::path m_mount;
  bool m_mounted = false;
};

// Skips every case of a run meant for FUSE folders where none can be mounted.
class Fuse_Check : public testing::Environment {
 public:
  void SetUp() override {
    if (!on_fuse()) return;
    const TempDir place;
    if (!Fuse_Folder(place.path() / "disk", place.path() / "fuse").mounted()) {
      GTEST_SKIP() << "no FUSE folder can be mounted here (it takes root, bindfs and /dev/fuse)";
    }
  }
};
