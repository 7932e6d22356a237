// The listing line writer: each listing line with its number, include marker, D column and block
// bars, broken at the line width; and the printer emphasis of keywords.
#include "listing/listing_line.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/abort_key.h"
#include "listing/page_layout.h"
#include "listing/trim.h"
#include "output/text_format.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

// Columns in front of the statement on every physical line: number, " :", marker, D, blank.
constexpr int kFrontColumns = 12;

// The columns in front of the bars take at most a count of 63 digits, " :", the marker, a depth
// of 20 and a blank; a whole listing line adds 255 bytes of bars, 255 of statement and " " CR LF.
constexpr size_t kLongestFront = 64 + 4 + 21;
constexpr size_t kLongestLine = kLongestFront + 255 + 255 + 3;

char* PutText(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The characters after which a long line may be broken: control characters but ESC, which
// starts printer codes, and blank ( , ; { ~ DEL.
bool IsBreakChar(uint8_t c) {
  if (c < 32) return c != 27;
  return c == ' ' || c == '(' || c == ',' || c == ';' || c == '{' || c == '~' || c == 127;
}

// A piece of a line as Pascal's Copy gives it; an empty piece is still a valid text.
std::string_view Piece(const Line& text, int from, int count) {
  std::string_view piece = text.copy(from, count);
  return piece.empty() ? std::string_view("") : piece;
}

std::string_view IncludeMarker(const RunState& rs) {
  return rs.flags.inIncludeFile ? " +" : "  ";
}

char* PutDepthColumn(char* p, int depth);

// ---- the record of a line for a sink ----

// The record of the line being listed: its rows' bytes and spans are gathered here, and the
// views made once the line is complete, as the bytes may move while they grow. One for each
// thread, kept from line to line so that a line allocates nothing.
struct RecordScratch {
  struct RowAt {
    size_t front, frontLength, bars, barsLength, text, textLength, spans, spanCount;
  };
  std::string bytes;
  std::string nextFront;  // the columns in front of the next row, without its depth column
  std::vector<RowAt> rows;
  std::vector<ListingSpan> spans;
  std::vector<ListingRow> views;
  bool marked = false;  // the line's spans are the reader's marks
};

RecordScratch& Scratch() {
  static thread_local RecordScratch scratch;
  return scratch;
}

size_t Keep(RecordScratch& r, std::string_view bytes) {
  r.bytes.append(bytes);
  return r.bytes.size() - bytes.size();
}

// The emphasised keywords of a piece of the statement whose first byte stands at `from` in the
// scanned line, as spans of a row's text where the piece begins at `offset` (the blanks that
// wrapping put in front of a keyword's rest are not marked, as on the other outputs).
void NoteKeywordSpans(const RunState& rs, RecordScratch& r, std::string_view piece, int from,
                      size_t offset) {
  const int end = from + int(piece.size());
  for (const EmphasisSpan& span : rs.source.emphasis) {
    int first = std::max(span.start, from);
    int last = std::min(span.start + span.length, end);
    while (first < last && piece[size_t(first - from)] == ' ') ++first;
    if (first >= last) continue;
    r.spans.push_back(ListingSpan{uint16_t(offset + size_t(first - from)), uint16_t(last - first),
                                  ListingSpanKind::keyword, span.bold, span.underline});
  }
}

// The same for the reader's marks: each the part of it that lies in the piece, without the
// blanks that wrapping put at either end.
void NoteMarks(const std::vector<ListingSpan>& marks, RecordScratch& r, std::string_view piece,
               int from, size_t offset) {
  const int end = from + int(piece.size());
  for (const ListingSpan& mark : marks) {
    int first = std::max(int(mark.begin), from);
    int last = std::min(int(mark.begin) + int(mark.length), end);
    while (first < last && piece[size_t(first - from)] == ' ') ++first;
    while (first < last && piece[size_t(last - 1 - from)] == ' ') --last;
    if (first >= last) continue;
    ListingSpan span = mark;
    span.begin = uint16_t(offset + size_t(first - from));
    span.length = uint16_t(last - first);
    r.spans.push_back(span);
  }
}

// A row of the record: `front`, `bars`, then `lead` blanks and the piece of the statement
// whose first byte stands at `from` in the scanned line, and a blank where the output ends the
// row with one.
void NoteRow(RunState& rs, std::string_view front, std::string_view bars, int lead,
             std::string_view piece, int from, bool trailingBlank) {
  RecordScratch& r = Scratch();
  RecordScratch::RowAt row{};
  row.front = Keep(r, front);
  row.frontLength = front.size();
  row.bars = Keep(r, bars);
  row.barsLength = bars.size();
  row.text = r.bytes.size();
  r.bytes.append(size_t(std::max(lead, 0)), ' ');
  r.bytes.append(piece);
  if (trailingBlank) r.bytes.push_back(' ');
  row.textLength = r.bytes.size() - row.text;
  row.spans = r.spans.size();
  if (r.marked)
    NoteMarks(*rs.listing.marks, r, piece, from, size_t(std::max(lead, 0)));
  else if (!rs.source.emphasis.empty())
    NoteKeywordSpans(rs, r, piece, from, size_t(std::max(lead, 0)));
  row.spanCount = r.spans.size() - row.spans;
  r.rows.push_back(row);
}

// Hands the gathered rows to the sink as the record of the line.
void TakeRecord(RunState& rs, ListingLineKind kind) {
  RecordScratch& r = Scratch();
  if (r.rows.empty()) return;
  r.views.clear();
  for (const RecordScratch::RowAt& at : r.rows) {
    ListingRow row;
    row.front = std::string_view(r.bytes).substr(at.front, at.frontLength);
    row.bars = std::string_view(r.bytes).substr(at.bars, at.barsLength);
    row.text = std::string_view(r.bytes).substr(at.text, at.textLength);
    row.spans = std::span<const ListingSpan>(r.spans.data() + at.spans, at.spanCount);
    r.views.push_back(row);
  }
  const ListingState& ls = rs.listing;
  std::string_view number(ls.numberField, size_t(ls.numberLength));
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  ListingRecord record;
  record.kind = kind;
  record.number = long(rs.counters.lineNumber);
  record.numberText = number;
  if (rs.map.on) {
    record.file = rs.map.currentFile;
    record.sourceLine = kind == ListingLineKind::program && !rs.map.fileEnded ? rs.map.lineRead : 0;
  }
  record.depth = rs.block.blockDepth;
  record.inCalledFile = rs.flags.inIncludeFile;
  record.rows = r.views;
  record.marksTokens = r.marked;
  rs.listing.sink->Take(record);
}

void StartRecord(const RunState& rs, ListingLineKind kind) {
  RecordScratch& r = Scratch();
  r.marked = rs.listing.marks && kind == ListingLineKind::program;
  r.bytes.clear();
  r.rows.clear();
  r.spans.clear();
  r.nextFront.clear();
}

// The number, marker and D columns are printable ASCII: a format that takes text as it is gets
// them composed in its buffer too.

void WriteDepthColumn(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  if (char* p = TextRoomAsIs(out, 24))
    return TextCommit(out, PutDepthColumn(p, rs.block.blockDepth));
  TextWriteInt(out, rs.block.blockDepth, 2);
  TextWriteChar(out, ' ');
}

// A piece of the statement whose first byte stands at `from` in the scanned line, with the
// emphasised keywords in it marked for an output format (the DOS output has its printer codes
// in the text). Blanks that wrapping put in front of a keyword's rest are not marked.
void WriteStatementText(RunState& rs, std::string_view piece, int from) {
  TextWriter& out = rs.files.listingFile;
  int at = from;
  const int end = from + int(piece.size());
  for (const EmphasisSpan& span : rs.source.emphasis) {
    int first = std::max(span.start, at);
    int last = std::min(span.start + span.length, end);
    while (first < last && piece[size_t(first - from)] == ' ') ++first;
    if (first >= last) continue;
    TextWrite(out, piece.substr(size_t(at - from), size_t(first - at)));
    TextSetEmphasis(out, span.bold, span.underline);
    TextWrite(out, piece.substr(size_t(first - from), size_t(last - first)));
    TextSetEmphasis(out, false, false);
    at = last;
  }
  TextWrite(out, piece.substr(size_t(at - from)));
}

// Plain ASCII is shown alike whether it is drawn or text: with plain bars and no emphasis to
// mark, a format that takes text as it is gets the line composed as the DOS bytes are.
bool TakesLineAsIs(const RunState& rs) {
  const TextWriter& out = rs.files.listingFile;
  const uint8_t bar = rs.options.formatChar;
  return !out.format || (out.textAsIs && rs.source.emphasis.empty() && bar >= 32 && bar <= 126);
}

// The D column, the bars drawn, a piece of the statement whose first byte stands at `from` in
// the scanned line, and the line end: the rest of a physical line after its front. The DOS
// bytes are composed in the buffer at once, and so are a plain line's for a format that takes
// text as it is.
void WritePhysicalLine(RunState& rs, std::string_view bars, std::string_view text, int from) {
  if (rs.listing.sink) [[unlikely]] {
    RecordScratch& r = Scratch();
    char depth[24];
    r.nextFront.append(depth, size_t(PutDepthColumn(depth, rs.block.blockDepth) - depth));
    NoteRow(rs, r.nextFront, bars, 0, text, from, false);
    r.nextFront.clear();
    return;
  }
  TextWriter& out = rs.files.listingFile;
  if (char* p = TakesLineAsIs(rs) ? TextRoomAsIs(out, kLongestLine) : nullptr) {
    p = PutText(PutDepthColumn(p, rs.block.blockDepth), bars);
    if (out.format) return TextEndLineWith(out, p, text);
    p = PutText(p, text);
    std::memcpy(p, "\r\n", 2);
    return TextCommit(out, p + 2);
  }
  WriteDepthColumn(rs);
  TextWriteDrawn(out, bars);
  WriteStatementText(rs, text, from);
  TextWriteLine(out);
}

// The front of a continued line: blanks under the number and " :", then the include marker.
void WriteContinuedFront(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  std::string_view front = rs.flags.inIncludeFile ? "        +" : "         ";
  if (rs.listing.sink) [[unlikely]]
    return void(Scratch().nextFront.assign(front));
  if (char* p = TextRoomAsIs(out, 16)) return TextCommit(out, PutText(p, front));
  TextWrite(out, front);
}

// True when the text holds something besides blanks (it sorts after a single blank).
bool HoldsText(std::string_view text) {
  return CompareBytes(text, " ") > 0;
}

// FindLineBreak over the bars and the statement joined (and cut to 255 bytes) in `joined`.
int BreakIn(const char* joined, int joinedLength, int barLength, int pendingLength, int width) {
  // Count down from the last column that fits to a break character; positions beyond the
  // text hold none, and the search stops at position 1.
  int p = std::min(width - 12, joinedLength + 1);
  int cut = 0;
  for (;;) {
    if (p >= 1 && p <= joinedLength && IsBreakChar(uint8_t(joined[p - 1]))) {
      cut = p;
      break;
    }
    p -= 1;
    if (p <= 1) break;
  }
  if (cut <= barLength + 2) cut = width - 12;
  if (cut <= barLength && barLength > width)
    cut = pendingLength + barLength;
  else if (cut <= barLength + 2)
    cut = width;
  if (cut > 255) cut = 254;
  if (cut > width && cut > barLength) cut = width - 12;
  return cut;
}

// `bars` and `statement` joined in `joined` (room for 255 bytes), cut to 255; returns the length.
int JoinBars(char* joined, std::string_view bars, std::string_view statement) {
  const size_t barLength = std::min(bars.size(), size_t(255));
  const size_t rest = std::min(statement.size(), 255 - barLength);
  PutText(PutText(joined, bars.substr(0, barLength)), statement.substr(0, rest));
  return int(barLength + rest);
}

// The statement as the listing shows it: `lead` blanks, then `body`, a view into the pending
// line that starts with something other than a blank (or is empty).
struct StatementText {
  int lead = 0;
  std::string_view body;
  int length() const { return lead + int(body.size()); }
};

// The statement moved to its place under the bars: two blanks in from them, the leading blanks
// given up on a line at the same level, and on the first line of a new level the blanks
// recorded for the level take the place of as many leading blanks (the level's entry is spent).
// Each step of two blanks in front cuts the whole to the 255 bytes of a counted line; then the
// trailing blanks go.
StatementText IndentedStatement(RunState& rs) {
  const Line& pending = rs.source.pendingLine;
  const char* chars = pending.chars;
  const int length = pending.length();
  int first = 0;
  while (first < length && chars[first] == ' ') ++first;
  int lead = first;
  int room = 255;  // the most bytes of the body that the steps leave
  auto twoBlanksInFront = [&] {
    lead += 2;
    room = std::min(room, 255 - lead);
  };
  BlockState& block = rs.block;
  if (block.previousDepth == block.blockDepth) lead = 0;
  twoBlanksInFront();
  if (block.previousDepth > block.blockDepth) {
    lead = 0;
    twoBlanksInFront();
  }
  if (block.previousDepth < block.blockDepth) {
    int& entry = BarOffset(rs.block.barOffset, block.previousDepth + 1);
    int steps = std::max(0, entry + 2);
    lead -= std::min(steps, lead);
    entry = entry - steps + 2;
    twoBlanksInFront();
  }
  rs.listing.textShift = lead - first;
  int end = first + std::clamp(room, 0, length - first);
  while (end > first && chars[end - 1] == ' ') --end;
  if (end == first) return {0, {}};
  return {lead, std::string_view(chars + first, size_t(end - first))};
}

// The column recorded for a level, read where it is when the level has its entry.
int LevelEntry(RunState& rs, int level) {
  const LevelColumns& columns = rs.block.barOffset;
  size_t index = size_t(level - columns.lowest);
  if (level >= columns.lowest && index < columns.entries.size()) return columns.entries[index];
  return BarOffset(rs.block.barOffset, level);
}

// The bars of levels 1 to `levels` joined, cut to 255 bytes. Each level's bar stands after
// the blanks recorded for it; the levels whose columns are unchanged since the last line are
// taken as they were drawn.
std::string_view BarsOfLevels(RunState& rs, int levels) {
  ListingState& ls = rs.listing;
  const char bar = char(rs.options.formatChar);
  if (bar != ls.barChar) {
    ls.barRun.clear();
    ls.barColumns.clear();
    ls.barEnds.clear();
    ls.barChar = bar;
  }
  int level = 1;
  for (;; ++level) {
    int column = std::clamp(LevelEntry(rs, level), 1, 255);
    if (size_t(level) > ls.barColumns.size() || ls.barColumns[size_t(level - 1)] != column) {
      ls.barColumns.resize(size_t(level - 1));
      ls.barEnds.resize(size_t(level - 1));
      ls.barRun.resize(level > 1 ? ls.barEnds.back() : 0);
      ls.barRun.append(size_t(column), ' ');
      ls.barRun.append("  ");
      ls.barRun.push_back(bar);
      ls.barColumns.push_back(column);
      ls.barEnds.push_back(ls.barRun.size());
    }
    // A full text takes no more.
    if (level >= levels || ls.barEnds[size_t(level - 1)] >= 255) break;
  }
  return std::string_view(ls.barRun).substr(0,
                                            std::min(ls.barEnds[size_t(level - 1)], size_t(255)));
}

// One bar for each level open before the line (one fewer on a line that closes or splits a
// block, but always at least one), with its trailing blanks cut.
std::string_view DrawnBars(RunState& rs) {
  BlockState& block = rs.block;
  if (block.previousDepth > block.blockDepth) block.previousDepth = block.blockDepth;
  if (block.previousDepth <= 0) return {};
  if (block.dropOneBar) {
    block.previousDepth -= 1;
    block.dropOneBar = false;
  }
  std::string_view bars = BarsOfLevels(rs, std::max(block.previousDepth, 1));
  if (block.caseArmLine) block.previousDepth += 1;
  return TrimRightView(bars);
}

// The blanks in front of a statement are a few: put as one block of 16 where they fit in it
// (the room for a line holds 16 bytes more than the front and the bars).
char* PutBlanks(char* out, int count) {
  if (count <= 0) return out;
  if (count <= 16) {
    std::memcpy(out, "                ", 16);
  } else {
    std::memset(out, ' ', size_t(count));
  }
  return out + count;
}

// The D column as PutInt gives the depth in two columns, and a blank. The depths from -999 to
// 999 come from a table: each entry holds the column with its blank in its first bytes and
// their count in its last.
constexpr int kTabledDepth = 999;
struct DepthColumns {
  char entries[2 * kTabledDepth + 1][8];
};
constexpr DepthColumns MakeDepthColumns() {
  DepthColumns columns{};
  for (int depth = -kTabledDepth; depth <= kTabledDepth; ++depth) {
    char* entry = columns.entries[depth + kTabledDepth];
    char digits[4] = {};
    int count = 0;
    for (int magnitude = depth < 0 ? -depth : depth; count == 0 || magnitude > 0; magnitude /= 10)
      digits[count++] = char('0' + magnitude % 10);
    if (depth < 0) digits[count++] = '-';
    int length = 0;
    for (int blanks = 2 - count; blanks > 0; --blanks) entry[length++] = ' ';
    while (count > 0) entry[length++] = digits[--count];
    entry[length++] = ' ';
    entry[7] = char(length);
  }
  return columns;
}
constexpr DepthColumns kDepthColumns = MakeDepthColumns();

char* PutDepthColumn(char* p, int depth) {
  if (depth >= -kTabledDepth && depth <= kTabledDepth) [[likely]] {
    const char* entry = kDepthColumns.entries[depth + kTabledDepth];
    std::memcpy(p, entry, 8);
    return p + entry[7];
  }
  p = PutInt(p, depth, 2);
  *p = ' ';
  return p + 1;
}

// Adds one to a field of digits with blanks in front, carrying over its nines.
[[gnu::noinline]] void CountOnCarrying(ListingState& ls) {
  int i = ls.numberLength - 1;
  for (; i >= 0 && ls.numberField[i] == '9'; --i) ls.numberField[i] = '0';
  if (i < 0) {
    std::memmove(ls.numberField + 1, ls.numberField, size_t(ls.numberLength));
    ls.numberField[0] = '1';
    ls.numberLength += 1;
  } else {
    ls.numberField[i] = ls.numberField[i] == ' ' ? '1' : char(ls.numberField[i] + 1);
  }
}

// The field made anew for a number that does not follow the last one shown.
[[gnu::noinline]] void MakeNumberField(ListingState& ls, double number) {
  ls.numberLength = int(PutCount(ls.numberField, number, 5) - ls.numberField);
  bool whole = number >= 0 && number < 1e15 && number == double(static_cast<long long>(number));
  ls.numberShown = whole ? number : -1;
}

// The line number in five columns or more, put at `p`: the last line's field counted on by one
// where the lines follow each other, else made anew. A field that was counted on ends in a
// digit. The field is copied out before its last digit is raised: reading back at once the byte
// just stored would hold up the copy.
[[gnu::always_inline]] inline char* PutNumberField(char* p, ListingState& ls, double number) {
  if (ls.numberShown >= 0 && number == ls.numberShown + 1 && number < 1e15) {
    const int last = ls.numberLength - 1;
    const char digit = ls.numberField[last];
    if (digit != '9' && ls.numberLength <= 16) {
      std::memcpy(p, ls.numberField, 16);
      ls.numberField[last] = p[last] = char(digit + 1);
      ls.numberShown = number;
      return p + ls.numberLength;
    }
    CountOnCarrying(ls);
    ls.numberShown = number;
  } else {
    MakeNumberField(ls, number);
  }
  return PutText(p, std::string_view(ls.numberField, size_t(ls.numberLength)));
}

// The number field, " :" and the include marker.
[[gnu::always_inline]] inline char* PutLineStart(char* p, RunState& rs) {
  p = PutNumberField(p, rs.listing, rs.counters.lineNumber);
  std::memcpy(p, rs.flags.inIncludeFile ? " : +" : " :  ", 4);
  return p + 4;
}

[[gnu::always_inline]] inline char* PutLineFront(char* p, RunState& rs) {
  return PutDepthColumn(PutLineStart(p, rs), rs.block.blockDepth);
}

void WriteLineStart(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  if (rs.listing.sink) [[unlikely]] {
    char start[kLongestFront];
    Scratch().nextFront.assign(start, size_t(PutLineStart(start, rs) - start));
    return;
  }
  if (char* p = TextRoomAsIs(out, kLongestFront)) return TextCommit(out, PutLineStart(p, rs));
  TextWriteCount(out, rs.counters.lineNumber, 5);
  TextWrite(out, " :");
  TextWrite(out, IncludeMarker(rs));
}

// A listing line that needs no break: number, marker, D column, bars, the statement and a
// blank. The DOS bytes are composed in the output's buffer at once. A format takes the bars,
// the emphasis and the line end its own way, and the rest as it is where it can.
[[gnu::noinline]] void WriteWholeLineThroughFormat(RunState& rs, std::string_view bars,
                                                   const StatementText& text, bool withBars);

// The same line as a record's row.
[[gnu::noinline]] void NoteWholeLine(RunState& rs, std::string_view bars,
                                     const StatementText& text) {
  char front[kLongestFront];
  const std::string_view columns(front, size_t(PutLineFront(front, rs) - front));
  NoteRow(rs, columns, bars, text.lead, text.body, 1 - rs.listing.textShift + text.lead, true);
}

[[gnu::always_inline]] inline void WriteWholeLine(RunState& rs, std::string_view bars,
                                                  const StatementText& text, bool withBars) {
  if (rs.listing.sink) [[unlikely]]
    return NoteWholeLine(rs, withBars ? bars : std::string_view(), text);
  TextWriter& out = rs.files.listingFile;
  char* p = TakesLineAsIs(rs) ? TextRoomAsIs(out, kLongestLine) : nullptr;
  if (!p) [[unlikely]]
    return WriteWholeLineThroughFormat(rs, bars, text, withBars);
  p = PutBlanks(PutText(PutLineFront(p, rs), bars), text.lead);
  // The statement is read where it came from, not where it is copied to.
  if (out.format) [[unlikely]]
    return TextEndLineWith(out, p, text.body);
  p = PutText(p, text.body);
  std::memcpy(p, " \r\n", 3);
  TextCommit(out, p + 3);
}

// The same line for a format that cannot take it as it is, or where the buffer has too little
// room left.
void WriteWholeLineThroughFormat(RunState& rs, std::string_view bars, const StatementText& text,
                                 bool withBars) {
  TextWriter& out = rs.files.listingFile;
  if (char* p = TextRoomAsIs(out, kLongestFront)) {
    TextCommit(out, PutLineFront(p, rs));
    TextMarkPlain(out);
  } else {
    WriteLineStart(rs);
    WriteDepthColumn(rs);
  }
  if (withBars && !bars.empty()) TextWriteDrawn(out, bars);
  char* p = rs.source.emphasis.empty() ? TextRoomAsIs(out, 255 + 1) : nullptr;
  if (p) {
    p = PutText(PutBlanks(p, text.lead), text.body);
    *p = ' ';
    TextCommit(out, p + 1);
    if (IsPlainAscii(text.body)) TextMarkPlain(out);
    return TextWriteLine(out);
  }
  TextWriteBlanks(out, text.lead);
  WriteStatementText(rs, text.body, 1 - rs.listing.textShift + text.lead);
  TextWriteLine(out, " ");
}

// A statement too wide for the line, in physical lines: up to each break, bars included, then
// the rest two blanks in from the bars on the next, until the rest fits. The pending line is
// left holding the last rest, as the listing left it.
[[gnu::noinline]] void WriteBrokenStatement(RunState& rs, std::string_view bars,
                                            const StatementText& text) {
  char pending[256];  // the statement as it now stands: bars not included
  int length = std::min(text.lead, 255);
  std::memset(pending, ' ', size_t(length));
  const size_t bodyLength = std::min(text.body.size(), size_t(255 - length));
  PutText(pending + length, text.body.substr(0, bodyLength));
  length += int(bodyLength);
  rs.listing.barText = bars;
  bars = rs.listing.barText.view();  // cut to 255 as the bars of a counted line
  const int barLength = int(bars.size());
  const int width = rs.options.lineWidth;
  WriteLineStart(rs);

  char joined[255];
  while (length + barLength + kFrontColumns - rs.source.invisibleCount > width && length > 1) {
    std::string_view statement = TrimRightView(std::string_view(pending, size_t(length)));
    const int joinedLength = JoinBars(joined, bars, statement);
    int cut = BreakIn(joined, joinedLength, barLength, int(statement.size()), width);
    // A break inside the bars or the indent would leave a rest as long as the line: end here.
    if (cut < barLength + 3) cut = joinedLength;
    // The physical line: the joined bytes up to the break and a blank, within 255.
    char line[256];
    const int shown = std::min(cut, joinedLength);
    std::memcpy(line, joined, size_t(shown));
    int lineLength = shown;
    if (lineLength < 255) line[lineLength++] = ' ';
    const size_t drawn = size_t(std::min(barLength, lineLength));
    WritePhysicalLine(rs, std::string_view(line, drawn),
                      std::string_view(line + drawn, size_t(lineLength) - drawn),
                      1 - rs.listing.textShift);
    // The rest starts two blanks in, after the bytes up to the break.
    rs.listing.textShift += 2 + barLength - cut;

    if (rs.page.line >= rs.options.pageLength) NewPage(rs);
    rs.page.line += 1;

    pending[0] = pending[1] = ' ';
    length = 2;
    if (cut < joinedLength) {
      const int rest = std::min(joinedLength - cut, 253);
      std::memcpy(pending + 2, joined + cut, size_t(rest));
      length += rest;
    }
    if (length < 255) pending[length++] = ' ';
    length = int(TrimRightView(std::string_view(pending, size_t(length))).size());
    if (HoldsText(std::string_view(pending, size_t(length)))) WriteContinuedFront(rs);
  }
  const std::string_view rest(pending, size_t(length));
  rs.source.pendingLine = rest;
  if (HoldsText(rest)) {
    WritePhysicalLine(rs, bars, rest, 1 - rs.listing.textShift);
  } else {
    rs.listing.barText = "";
  }
}

void WriteFormattedStatement(RunState& rs) {
  const StatementText text = IndentedStatement(rs);
  const std::string_view bars = DrawnBars(rs);
  // A statement too short to break (an empty line under bars wider than the line included)
  // is written whole.
  int visibleWidth = text.length() + int(bars.size()) + kFrontColumns - rs.source.invisibleCount;
  if (visibleWidth <= rs.options.lineWidth || text.length() <= 1)
    return WriteWholeLine(rs, bars, text, true);
  WriteBrokenStatement(rs, bars, text);
}

void WritePlainStatement(RunState& rs) {
  StatementText text{0, TrimRightView(rs.source.pendingLine.view())};
  WriteWholeLine(rs, {}, text, false);
}

}  // namespace

void WriteListingLine(RunState& rs, ListingLineKind kind) {
  if (rs.map.on) MapListed(rs.map, rs.counters.lineNumber);
  rs.page.line += 1;
  if (rs.options.listingOn && !rs.block.procHeaderPending) {
    if (rs.page.line >= rs.options.pageLength) NewPage(rs);
    rs.listing.barText = "";
    rs.listing.textShift = 0;
    if (rs.listing.sink) [[unlikely]]
      StartRecord(rs, kind);
    if (rs.options.formattingOn)
      WriteFormattedStatement(rs);
    else
      WritePlainStatement(rs);
    if (rs.listing.sink) [[unlikely]]
      TakeRecord(rs, kind);
  }
  if (!rs.block.procedureEndPending) rs.block.previousDepth = rs.block.blockDepth;
  rs.listing.barText = "";
  rs.source.invisibleCount = 0;
}

int FindLineBreak(const Line& bars, const Line& pending, int width) {
  char joined[255];
  const int joinedLength = JoinBars(joined, bars.view(), pending.view());
  return BreakIn(joined, joinedLength, bars.length(), pending.length(), width);
}

namespace {

// Puts `before` and `after` around the `count` bytes at position p of the pending line.
void Surround(RunState& rs, int p, int count, std::string_view before, std::string_view after) {
  if (before.empty() && after.empty()) return;  // no printer codes: nothing to put in
  Line& pending = rs.source.pendingLine;
  // Joined on the stack (three pieces of the line and two codes at most), then cut to the line.
  char joined[3 * 255 + 2 * 255];
  char* end = joined;
  for (std::string_view piece : {Piece(pending, 1, p - 1), before, Piece(pending, p, count), after,
                                 Piece(pending, p + count, 255)})
    end = PutText(end, piece.substr(0, 255));
  pending = std::string_view(joined, size_t(end - joined));
  int added = int(before.size() + after.size());
  rs.source.emphasisShift += added;
  rs.source.invisibleCount += added;
}

}  // namespace

namespace {

// Copies n bytes, 1 to 32, in at most four moves of fixed size.
void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(to, from, 16);
      to += 16;
      from += 16;
      n -= 16;
      if (n < 8) {
        std::memcpy(to + n - 8, from + n - 8, 8);  // the last eight, overlapping what was copied
        return;
      }
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// The keyword's capitals over the keyword at p, as far as the listing text reaches.
[[gnu::always_inline]] inline void CapitalizeKeyword(Line& pending, int p, const Word& keyword) {
  const int first = std::max(p, 1);
  const int last = std::min(p + keyword.length() - 1, pending.length());
  if (first <= last)
    CopyShort(&pending.pos(first), keyword.chars + (first - p), size_t(last - first + 1));
}

// EmphasizeKeyword with printer codes around the keyword.
[[gnu::noinline]] void SurroundKeyword(RunState& rs, const Word& keyword) {
  const RunOptions& options = rs.options;
  int p = rs.source.wordStart + rs.source.emphasisShift;
  const PrinterProfile& printer = rs.printer;
  const int length = keyword.length();

  // An output format has no printer codes: it is told where the keyword stands.
  const TextFormat* format = rs.files.listingFile.format.get();
  if ((format && format->MarksEmphasis()) || rs.listing.sink)
    rs.source.emphasis.push_back({p, length, options.highlightKeywords, options.underlineKeywords});

  if (options.highlightKeywords)
    Surround(rs, p, length, printer.highlightOn.view(), printer.highlightOff.view());

  if (options.underlineKeywords) {
    if (options.highlightKeywords)
      p += printer.highlightOn.length();
    else
      p = rs.source.wordStart + rs.source.emphasisShift;
    Surround(rs, p, length, printer.underlineOn.view(), printer.underlineOff.view());
  }

  if (options.capitalizeKeywords) {
    if (options.underlineKeywords)
      p += printer.underlineOn.length();
    else
      p += printer.highlightOn.length();
    CapitalizeKeyword(rs.source.pendingLine, p, keyword);
  }
}

}  // namespace

void EmphasizeKeyword(RunState& rs, const Word& keyword) {
  const RunOptions& options = rs.options;
  if (options.highlightKeywords || options.underlineKeywords) {
    SurroundKeyword(rs, keyword);
  } else if (options.capitalizeKeywords) {
    CapitalizeKeyword(rs.source.pendingLine, rs.source.wordStart + rs.source.emphasisShift,
                      keyword);
  }
}
