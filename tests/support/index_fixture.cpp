// Helpers for the index tests.
#include "support/index_fixture.h"

#include <cstring>

#include "listing/page_layout.h"
#include "platform/format.h"
#include "state/run_state.h"
#include "support/test_support.h"

// Builds procedure entries and captures page-start output for comparison in tests. An entry starts
// value-initialised, so fields not set here hold zeros, not leftovers, when EntryBytes copies out
// the whole record.
ProcEntry MakeEntry(std::string_view kind, std::string_view begin, std::string_view end,
                    std::string_view name, std::string_view file) {
  ProcEntry e{};
  e.kind = kind;
  e.beginLine = begin;
  e.endLine = end;
  e.name = name;
  e.fileName = file;
  return e;
}

std::string Padded32(std::string_view name) {
  return PadRight(name, 32);
}

// Works on a fresh state holding copies, so NewPage can change counters and flags without touching
// `like`; only `page` carries over to the next call.
std::string PageStartBytes(const RunState& like, PageState& page) {
  auto rs = NewRunState();
  rs->options = like.options;
  rs->counters = like.counters;
  rs->page = page;
  rs->names = like.names;
  rs->flags = like.flags;
  OpenListing(*rs, "PAGESTART.FMT");
  NewPage(*rs);
  page = rs->page;
  return CloseListing(*rs, "PAGESTART.FMT");
}

std::string EntryBytes(const ProcEntry& entry) {
  std::string bytes(sizeof entry, '\0');
  std::memcpy(bytes.data(), &entry, sizeof entry);
  return bytes;
}
