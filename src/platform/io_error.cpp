// Run-time I/O errors in the DOS style.
#include "platform/io_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

// Turns an errno value into a DOS error number and throws it as a RuntimeError. RaiseIoError looks
// the number up, changes 2 to 3 when the folder is missing too, and adds the OS message. An errno
// without a case gives 101 when writing and 100 when reading.
int DosErrorCode(int errnoValue, bool writing) {
  switch (errnoValue) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return 101;
    default:
      return writing ? 101 : 100;
  }
}

void RaiseRuntimeError(int code, std::string_view message, std::string_view fileName) {
  throw RuntimeError{code, std::string(message), std::string(fileName)};
}

namespace {

// A missing file in a folder that does not exist either is DOS's "path not found".
bool FolderIsMissing(std::string_view fileName) {
  size_t slash = fileName.rfind('/');
  // A bare name or one directly under the root has no folder to test, so its error stays 2.
  if (slash == std::string_view::npos || slash == 0) return false;
  struct stat info {};
  // The view has no terminating zero at the slash, so stat gets a copy.
  return ::stat(std::string(fileName.substr(0, slash)).c_str(), &info) != 0 ||
         !S_ISDIR(info.st_mode);
}

}  // namespace

void RaiseIoError(int errnoValue, std::string_view fileName, bool writing) {
  int code = DosErrorCode(errnoValue, writing);
  if (errnoValue == ENOENT && FolderIsMissing(fileName)) code = 3;
  // The message comes from the parameter, so the stat call above cannot change it through errno.
  RaiseRuntimeError(code, std::strerror(errnoValue), fileName);
}

std::string RuntimeErrorText(const RuntimeError& e) {
  std::string text = "Runtime error " + std::to_string(e.code);
  if (!e.message.empty()) text += ": " + e.message;
  return text;
}
