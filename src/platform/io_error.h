// How a run ends early: a run-time I/O error (DOS error number, OS message, file name) or a
// plain end with an exit status. Both are thrown and caught at the top of the program.
#pragma once

#include <string>
#include <string_view>

struct RuntimeError {
  int code;             // DOS style: 2 file not found, 3 path not found, 5 access denied,
                        // 100 read error, 101 write error or disk full, ...
  std::string message;  // the OS message
  std::string fileName;
};

struct RunEnd {
  int status;
};

// The DOS error number for an errno value, for reading (100) or writing (101) failures
// that have no closer number.
int DosErrorCode(int errnoValue, bool writing);
[[noreturn]] void RaiseIoError(int errnoValue, std::string_view fileName, bool writing = false);
[[noreturn]] void RaiseRuntimeError(int code, std::string_view message, std::string_view fileName);
// "Runtime error N" followed by the OS message; the message line names the file before it
// ("quillon: FILE: Runtime error N: message").
std::string RuntimeErrorText(const RuntimeError& e);
