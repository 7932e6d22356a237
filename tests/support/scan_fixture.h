// Helpers for scanner tests. Every line goes through the real reader: the source is fed from a
// string, so the line is fetched, numbered, classified and trimmed by ReadLine, and the line
// before it is listed, as in a run. The listing goes to memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

// A run state ready to scan (the keyword block flags set), whose listing is written to an
// in-memory file; it reads like a pointer to the run state.
class ScanFixture {
 public:
  ScanFixture();
  ~ScanFixture();
  ScanFixture(const ScanFixture&) = delete;
  ScanFixture& operator=(const ScanFixture&) = delete;
  RunState& operator*() const { return *rs_; }
  RunState* operator->() const { return rs_.get(); }
  // Closes the listing and returns its bytes.
  std::string Listing();

 private:
  std::unique_ptr<RunState> rs_;
  int listingFd_ = -1;
};

// A fresh scan fixture.
ScanFixture NewScanState();

// Feeds `raw` to the reader as the next source line, lets the reader fetch it (which lists the
// line before it) and scans it up to its end, without fetching another line.
void ScanLine(RunState& rs, std::string_view raw);

// The listing text of one scanned line, with keyword capitals switched off: collected names get
// their initials capitalised, everything else stays as written.
std::string Listed(std::string_view raw);

// Feeds `source` (the bytes of a whole main program) to the reader and scans it to its end.
void ScanSourceText(RunState& rs, std::string_view source);
// ScanSourceText of `lines`, CR LF after each.
void ScanSource(RunState& rs, const std::vector<std::string>& lines);
