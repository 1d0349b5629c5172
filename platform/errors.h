// The two exceptions of the suite: a run-time error, which a program's error
// screen catches, and the start of another program by name.
#pragma once
#include <stdexcept>
#include <string>

namespace lv {

// BASIC run-time error numbers used by the error screens.
namespace err {
constexpr int kDeviceFault = 25, kOutOfPaper = 27, kFileNotFound = 53, kDeviceIo = 57,
              kFileExists = 58, kDiskFull = 61, kInputPastEnd = 62, kBadFileName = 64,
              kDeviceUnavailable = 68, kPermissionDenied = 70, kDiskNotReady = 71, kDiskMedia = 72,
              kPathAccess = 75, kPathNotFound = 76;
constexpr int kBadRecordNumber = 63;  // a record that no longer holds the expected pupil
constexpr int kTextChanged = 77;      // a text edited or deleted while a pupil worked on it
constexpr int kOutOfMemory = 7;       // std::bad_alloc
constexpr int kInternalError = 51;    // any other exception that is not a RunError
// Outside BASIC's numbers: the class's lock was not had by its deadline, as
// when another computer froze while it held it.
constexpr int kClassInUse = 100;
// Outside BASIC's numbers: the settings file cannot be read or holds a damaged value.
constexpr int kSettingsUnreadable = 101;
// Outside BASIC's numbers: this account may not write a file of the data
// directory or the class folder (EACCES, EPERM, EROFS there); drive A: keeps
// kPermissionDenied, the write-protected floppy.
constexpr int kAccessRefused = 102;
}  // namespace err

struct RunError : std::runtime_error {
  RunError(int code, const std::string& detail, std::string file = {});
  int code;
  std::string path;  // the file concerned, when the error screen names it
};

// Thrown to end the running program and start the named one from its beginning.
// Never derived from std::exception, so that no error handler can catch it.
struct StartProgram {
  std::string name;
};

// Maps an errno value to the BASIC error number that names it best.
int basic_error_from_errno(int errnum);

}  // namespace lv
