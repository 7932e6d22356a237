// Helpers for scanner tests: the source fed from strings through the real reader.
#include "support/scan_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/dos_file.h"
#include "source/keyword_actions.h"
#include "source/line_reader.h"
#include "source/statement_scanner.h"
#include "support/test_support.h"

// Feeds source text from memory to the reader and collects the listing in a memory file. ScanLine
// stops before a further fetch, so its line stays pending, while ScanSourceText scans to the end
// of the input.
ScanFixture::ScanFixture() : rs_(NewRunState()) {
  InitBlockFlags(rs_->statement);
  listingFd_ = ::memfd_create("OUT.FMT", 0);
  if (listingFd_ < 0) throw std::runtime_error("memfd_create failed");
  OpenTextWriterOnDescriptor(rs_->files.listingFile, listingFd_, "OUT.FMT");
}

ScanFixture::~ScanFixture() {
  if (!rs_) return;
  if (WriterIsOpen(rs_->files.listingFile)) CloseTextWriter(rs_->files.listingFile);
  if (listingFd_ >= 0) ::close(listingFd_);
}

// Closes the writer first, so that everything written is in the file. The reads give their own
// offsets from 0, so the descriptor's position doesn't matter and a second call returns the same
// bytes.
std::string ScanFixture::Listing() {
  if (WriterIsOpen(rs_->files.listingFile)) CloseTextWriter(rs_->files.listingFile);
  std::string bytes;
  char block[4096];
  for (off_t at = 0;; at += off_t(sizeof block)) {
    ssize_t n = ::pread(listingFd_, block, sizeof block, at);
    if (n <= 0) break;
    bytes.append(block, size_t(n));
  }
  return bytes;
}

ScanFixture NewScanState() {
  return ScanFixture();
}

void ScanLine(RunState& rs, std::string_view raw) {
  OpenTextReaderOnBytes(rs.files.sourceFile, std::string(raw) + "\r\n", "MAIN.PRG");
  SourceState& src = rs.source;
  // Past length + 1 the next request fetches a line: with 10 characters the column becomes 12,
  // beyond 11. The blank loop below tests the same limit to stop in time.
  src.curCol = src.lineText.length() + 2;  // the current line is used up: fetch the next
  NextChar(rs);
  while (!rs.flags.inputEnded) {
    while (src.curChar == ' ') {
      if (src.curCol > src.lineText.length() + 1) return;  // the next request would fetch
      NextChar(rs);
    }
    if (rs.flags.inputEnded) return;
    ScanElement(rs);
  }
}

void ScanSourceText(RunState& rs, std::string_view source) {
  OpenTextReaderOnBytes(rs.files.sourceFile, source, "MAIN.PRG");
  ScanStatements(rs);
  CloseTextReader(rs.files.sourceFile);
}

void ScanSource(RunState& rs, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ScanSourceText(rs, bytes);
}

std::string Listed(std::string_view raw) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, raw);
  // Read from the pending line, since a line is listed only when the next one is fetched.
  return rs->source.pendingLine.str();
}
