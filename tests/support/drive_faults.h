// Drive A: for tests: a plain temporary directory taken as a mounted drive, and
// the faults of a real stick (full, write-protected, pulled out) at a chosen call.
#pragma once
#include <cerrno>
#include <string>

#include "platform/drive.h"

namespace lv::test {

// The real calls, except that a directory counts as mounted wherever it is.
drive::Calls mounted_calls();
// Writes fail with ENOSPC once `budget` bytes have gone to the drive.
drive::Calls full_drive_calls(std::size_t budget);
// Creating a file fails with EROFS; reading works.
drive::Calls read_only_drive_calls();
// The drive's directory opens `opens` times, then is gone (ENOENT).
drive::Calls drive_removed_after(int opens);

// A plain directory taken as a mounted drive for the object's lifetime.
struct MountedDrive {
  drive::ScopedCalls seam{mounted_calls()};
};

}  // namespace lv::test
