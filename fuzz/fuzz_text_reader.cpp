// Fuzz target: the DOS text reader on arbitrary bytes; every line holds at most 255 bytes and
// the bytes of the lines never exceed those of the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_file.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    std::string path = ::mkdtemp(pattern);
    std::filesystem::current_path(path);
    return path;
  }();
  WriteFileBytes("TEXT.PRG", std::string_view(reinterpret_cast<const char*>(data), size));
  TextReader r;
  OpenTextReader(r, "TEXT.PRG");
  size_t total = 0, lines = 0;
  while (!TextAtEnd(r)) {
    Line line = TextReadLine(r);
    total += size_t(line.length());
    if (++lines > size + 1) std::abort();  // every line consumes at least one byte
  }
  if (total > size) std::abort();
  CloseTextReader(r);
  return 0;
}
