/*
 * Builds the text of a run-time error, its number ahead of the detail, and sorts errno values into
 * BASIC error numbers.
 */
#include "platform/errors.h"

#include <cerrno>
#include <utility>

namespace lv {

RunError::RunError(int c, const std::string& detail, std::string file)
    : std::runtime_error("run-time error " + std::to_string(c) + ": " + detail),
      code(c),
      path(std::move(file)) {}

int basic_error_from_errno(int e) {
  switch (e) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::kDiskFull;
    // For data files, files::data_error_from_errno catches these three first and gives 102 instead
    // of 70.
    case EROFS:
    case EACCES:
    case EPERM:
      return err::kPermissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return err::kDiskNotReady;
    case EEXIST:
      return err::kFileExists;
    case ENAMETOOLONG:
      return err::kBadFileName;
    case EBUSY:
    case EAGAIN:
      return err::kDeviceUnavailable;
    case EIO:
    // Any errno not listed also becomes 57, such as ELOOP from a symbolic link refused by
    // O_NOFOLLOW.
    default:
      return err::kDeviceIo;
  }
}

}  // namespace lv
