// The fuzz targets' working folder: a fresh temporary folder made the current directory at the
// first input and removed when the fuzzer ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

inline char fuzzFolder[] = "/tmp/quillon-fuzz-XXXXXX";

inline void EnterFuzzFolder() {
  static const bool entered = [] {
    std::filesystem::current_path(::mkdtemp(fuzzFolder));
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path("/", ignored);
      std::filesystem::remove_all(fuzzFolder, ignored);
    });
    return true;
  }();
  (void)entered;
}
