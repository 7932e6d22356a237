// The listing as a stream of records: each listing line, once, as the listing writer lays it
// out, for an output that shows the listing its own way (the HTML pages) or for a reader that
// feeds the listing writer facts of its own. A record holds views that last only for the call
// of the sink: a sink that keeps a record copies what it needs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What a listing line is. The program's lines are numbered like source lines, and so are the
// lines the listing adds between them.
enum class ListingLineKind : uint8_t {
  program,    // a line of a program file
  separator,  // "End of Procedure name" and the empty line after it
  fileBegin,  // the beginning line of a called file
  fileEnd,    // the end line of a called file, and the end-of-main line
};

// What a stretch of a row's text is, as the reader found it.
enum class ListingSpanKind : uint8_t { keyword, name, comment, literal };

// A stretch of a row's text: [begin, begin + length) of ListingRow::text.
struct ListingSpan {
  uint16_t begin = 0;
  uint16_t length = 0;
  ListingSpanKind kind = ListingSpanKind::keyword;
  bool bold = false;       // a keyword the options highlight
  bool underline = false;  // a keyword the options underline
};

// One physical line of a listing line: a statement wider than the line is broken over several.
struct ListingRow {
  // The columns in front: the number (blanks on the rows that continue a statement), " :",
  // the include marker, the depth and a blank, as the DOS listing shows them.
  std::string_view front;
  std::string_view bars;  // the block bars in the options' bar character; empty when none
  std::string_view text;  // the statement's piece after the bars, with its indent
  std::span<const ListingSpan> spans;  // in the order of the text, not overlapping
};

struct ListingRecord {
  ListingLineKind kind = ListingLineKind::program;
  long number = 0;              // the listing number
  std::string_view numberText;  // as the listing shows it, without blanks
  int file = -1;                // the run's file (its place in RunMap::files); -1: not known
  long sourceLine = 0;          // the line of that file; 0 on a line the listing adds
  int depth = 0;                // the block depth the D column shows
  bool inCalledFile = false;    // the include marker is shown
  // The spans are those of a reader that takes the words apart: they mark every comment and
  // literal of the rows, and a row's text needs no reading again. Else they mark the keywords.
  bool marksTokens = false;
  std::span<const ListingRow> rows;  // one at least
};

// Takes the listing's records in listing order.
class ListingSink {
 public:
  virtual void Take(const ListingRecord& record) = 0;

 protected:
  ~ListingSink() = default;
};
