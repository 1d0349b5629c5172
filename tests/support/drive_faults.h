// Drive A: for tests: a plain temporary directory taken as a mounted drive, and
// the faults of a real stick (full, write-protected, pulled out) at a chosen call.
#pragma once
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/drive.h"

namespace lv::test {

// The real calls, except that a directory counts as mounted wherever it is.
files::System mounted_calls();
// Writes fail with ENOSPC once `budget` bytes have gone to the drive.
files::System full_drive_calls(std::size_t budget);
// Creating a file fails with EROFS; reading works.
files::System read_only_drive_calls();
// The drive's directory opens `opens` times, then is gone (ENOENT).
files::System drive_removed_after(int opens);

// The calls of `faulty` for what is on the drive at `drive` (its directory,
// its files and what is opened relative to them), mounted_calls() for the
// rest (the class folder, the stick's lock in the runtime directory): a
// drive's faults put in a Platform's table leave the class folder alone.
files::System on_drive(const std::filesystem::path& drive, files::System faulty);

// A plain directory taken as a mounted drive, through `slot` (a Platform's
// table) for the object's lifetime, or through its own table `sys`.
struct MountedDrive {
  files::System sys = mounted_calls();
  files::ScopedSystem seam;
  explicit MountedDrive(files::System& slot) : seam(slot, mounted_calls()) {}
  MountedDrive() : seam(sys, mounted_calls()) {}
};

}  // namespace lv::test
