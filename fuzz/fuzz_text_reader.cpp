// Fuzz target: the DOS text reader on arbitrary bytes, line by line against a plain model of the
// line rules: CR, LF or CR LF end a line, Ctrl-Z ends the file, a line keeps its first 255 bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/dos_file.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '\x1a') {
    size_t stop = bytes.find_first_of(std::string_view("\r\n\x1a", 3), pos);
    if (stop == std::string_view::npos) stop = bytes.size();
    lines.emplace_back(bytes.substr(pos, std::min<size_t>(stop - pos, 255)));
    pos = stop;
    if (pos < bytes.size() && bytes[pos] != '\x1a') {
      ++pos;
      if (bytes[pos - 1] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    } else {
      break;  // the end of the data or a Ctrl-Z ends the file
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteFileBytes("TEXT.PRG", bytes);
  std::vector<std::string> expected = ModelLines(bytes);
  TextReader r;
  OpenTextReader(r, "TEXT.PRG");
  size_t n = 0;
  while (!TextAtEnd(r)) {
    Line line = TextReadLine(r);
    if (n >= expected.size() || line.view() != expected[n]) std::abort();
    ++n;
  }
  if (n != expected.size()) std::abort();
  if (TextReadLine(r).length() != 0) std::abort();  // reading at the end gives an empty line
  CloseTextReader(r);
  return 0;
}
