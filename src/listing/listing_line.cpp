// The listing line writer: each listing line with its number, include marker, D column and block
// bars, broken at the line width; and the printer emphasis of keywords.
#include "listing/listing_line.h"

#include <algorithm>
#include <cstring>

#include "common/abort_key.h"
#include "listing/page_layout.h"
#include "listing/trim.h"
#include "output/text_format.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "run/run_state.h"

namespace {

// Columns in front of the statement on every physical line: number, " :", marker, D, blank.
constexpr int kFrontColumns = 12;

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

void WriteDepthColumn(RunState& rs) {
  TextWriteInt(rs.files.listingFile, rs.block.blockDepth, 2);
  TextWriteChar(rs.files.listingFile, ' ');
}

// Print columns the line takes; printer codes take none.
int VisibleWidth(const RunState& rs) {
  return rs.source.pendingLine.length() + rs.listing.barText.length() + kFrontColumns -
         rs.source.invisibleCount;
}

// True when the text holds something besides blanks (it sorts after a single blank).
bool HoldsText(const Line& text) {
  return CompareBytes(text.view(), " ") > 0;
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

// The pending line as it now stands: bars (the first `barLength` bytes), then statement text.
void WriteBarsAndStatement(RunState& rs, std::string_view text, int barLength) {
  size_t bars = std::min(size_t(std::max(barLength, 0)), text.size());
  TextWriteDrawn(rs.files.listingFile, text.substr(0, bars));
  WriteStatementText(rs, text.substr(bars), 1 - rs.listing.textShift);
}

// One physical line of a wrapped statement: up to the break, bars included; the rest is kept,
// two blanks in from the bars, for the next physical line.
void WriteWrapStep(RunState& rs) {
  Line& pending = rs.source.pendingLine;
  const Line& bars = rs.listing.barText;
  pending = TrimRightView(pending);
  int cut = FindLineBreak(bars, pending, rs.options.lineWidth);
  const int barLength = bars.length();
  Line joined = bars;
  joined.append(pending.view());
  // A break inside the bars or the indent would leave a rest as long as the line: end here.
  if (cut < barLength + 3) cut = joined.length();
  pending = Piece(joined, 1, cut);
  pending.append(' ');
  WriteDepthColumn(rs);
  WriteBarsAndStatement(rs, pending.view(), barLength);
  TextWriteLine(rs.files.listingFile);
  // The rest starts two blanks in, after the bytes up to the break.
  rs.listing.textShift += 2 + barLength - cut;

  if (rs.page.line >= rs.options.pageLength) NewPage(rs);
  rs.page.line += 1;

  pending = "  ";
  pending.append(Piece(joined, cut + 1, 255));
  pending.append(' ');
  pending = TrimRightView(pending);
  if (HoldsText(pending)) {
    TextWrite(rs.files.listingFile, "       ");
    TextWrite(rs.files.listingFile, IncludeMarker(rs));
  }
}

void WriteWrappedLine(RunState& rs) {
  Line& pending = rs.source.pendingLine;
  while (VisibleWidth(rs) > rs.options.lineWidth && pending.length() > 1) WriteWrapStep(rs);
  if (HoldsText(pending)) {
    WriteDepthColumn(rs);
    TextWriteDrawn(rs.files.listingFile, rs.listing.barText.view());
    WriteStatementText(rs, pending.view(), 1 - rs.listing.textShift);
    TextWriteLine(rs.files.listingFile);
  } else {
    rs.listing.barText = "";
  }
}

// The statement as the listing shows it: `lead` blanks, then `body`, a view into the pending
// line that starts with something other than a blank (or is empty).
struct StatementText {
  int lead = 0;
  std::string_view body;
  int length() const { return lead + int(body.size()); }
};

StatementText PendingStatement(const RunState& rs) {
  std::string_view pending = rs.source.pendingLine.view();
  size_t first = pending.find_first_not_of(' ');
  if (first == std::string_view::npos) return {int(pending.size()), {}};
  return {int(first), pending.substr(first)};
}

// Two blanks in front, the whole cut to the 255 bytes of a counted line.
void PutTwoBlanksInFront(StatementText& text) {
  text.lead += 2;
  text.body = text.body.substr(0, size_t(std::max(0, 255 - text.lead)));
}

void TrimRightOfStatement(StatementText& text) {
  text.body = TrimRightView(text.body);
  if (text.body.empty()) text.lead = 0;
}

// The statement moved to its place under the bars: two blanks in from them, the leading blanks
// given up on a line at the same level, and on the first line of a new level the blanks
// recorded for the level take the place of as many leading blanks (the level's entry is spent).
StatementText IndentedStatement(RunState& rs) {
  StatementText text = PendingStatement(rs);
  const int leadAsScanned = text.lead;
  BlockState& block = rs.block;
  if (block.previousDepth == block.blockDepth) text.lead = 0;
  PutTwoBlanksInFront(text);
  if (block.previousDepth > block.blockDepth) {
    text.lead = 0;
    PutTwoBlanksInFront(text);
  }
  if (block.previousDepth < block.blockDepth) {
    int& entry = BarOffset(rs, block.previousDepth + 1);
    int steps = std::max(0, entry + 2);
    text.lead -= std::min(steps, text.lead);
    entry = entry - steps + 2;
    PutTwoBlanksInFront(text);
  }
  rs.listing.textShift = text.lead - leadAsScanned;
  TrimRightOfStatement(text);
  return text;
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
    int column = std::clamp(BarOffset(rs, level), 1, 255);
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

// The columns in front of the bars take at most a count of 63 digits, " :", the marker, a depth
// of 20 and a blank; a whole listing line adds 255 bytes of bars, 255 of statement and " " CR LF.
constexpr size_t kLongestFront = 64 + 4 + 21;
constexpr size_t kLongestLine = kLongestFront + 255 + 255 + 3;

char* PutText(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The blanks in front of a statement are a few: put one by one, with no call.
char* PutBlanks(char* out, int count) {
  for (; count > 0; --count) *out++ = ' ';
  return out;
}

// Adds one to a field of digits with blanks in front.
void CountOn(ListingState& ls) {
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

// The line number in five columns or more: the last line's field counted on by one where the
// lines follow each other, else made anew.
std::string_view LineNumberField(ListingState& ls, double number) {
  if (ls.numberShown >= 0 && number == ls.numberShown + 1 && number < 1e15) {
    CountOn(ls);
  } else {
    ls.numberLength = int(PutCount(ls.numberField, number, 5) - ls.numberField);
    bool whole = number >= 0 && number < 1e15 && number == double(static_cast<long long>(number));
    if (!whole) number = -1;
  }
  ls.numberShown = number;
  return std::string_view(ls.numberField, size_t(ls.numberLength));
}

char* PutLineFront(char* p, RunState& rs) {
  std::string_view number = LineNumberField(rs.listing, rs.counters.lineNumber);
  // Most fields fit in 16 bytes: copied as one block (the room and the field hold more).
  if (number.size() <= 16) {
    std::memcpy(p, number.data(), 16);
    p += number.size();
  } else {
    p = PutText(p, number);
  }
  std::memcpy(p, rs.flags.inIncludeFile ? " : +" : " :  ", 4);
  p += 4;
  const int depth = rs.block.blockDepth;
  if (depth >= 0 && depth <= 9) {
    std::memcpy(p, " 0 ", 3);
    p[1] = char('0' + depth);
    return p + 3;
  }
  p = PutInt(p, depth, 2);
  *p = ' ';
  return p + 1;
}

void WriteLineStart(RunState& rs) {
  TextWriteCount(rs.files.listingFile, rs.counters.lineNumber, 5);
  TextWrite(rs.files.listingFile, " :");
  TextWrite(rs.files.listingFile, IncludeMarker(rs));
}

// A listing line that needs no break: number, marker, D column, bars, the statement and a
// blank. The DOS bytes are composed in the output's buffer at once. A format takes the bars,
// the emphasis and the line end its own way, and the rest as it is where it can.
void WriteWholeLine(RunState& rs, std::string_view bars, const StatementText& text, bool withBars) {
  TextWriter& out = rs.files.listingFile;
  if (char* p = TextRoom(out, kLongestLine)) {
    p = PutBlanks(PutText(PutLineFront(p, rs), bars), text.lead);
    p = PutText(p, text.body);
    std::memcpy(p, " \r\n", 3);
    return TextCommit(out, p + 3);
  }
  // Plain ASCII is shown alike whether it is drawn or text: with plain bars and no emphasis to
  // mark, a format that takes text as it is gets the line in one piece, and ends it.
  const uint8_t bar = rs.options.formatChar;
  char* line = rs.source.emphasis.empty() && bar >= 32 && bar <= 126
                   ? TextRoomAsIs(out, kLongestLine)
                   : nullptr;
  if (line) {
    line = PutBlanks(PutText(PutLineFront(line, rs), bars), text.lead);
    line = PutText(line, text.body);
    *line = ' ';
    TextCommit(out, line + 1);
    // The statement is read where it came from, not where it was just copied to.
    if (IsPlainAscii(text.body)) TextMarkPlain(out);
    return TextWriteLine(out);
  }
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

void WriteFormattedStatement(RunState& rs) {
  const StatementText text = IndentedStatement(rs);
  const std::string_view bars = DrawnBars(rs);
  // A statement too short to break (an empty line under bars wider than the line included)
  // is written whole.
  int visibleWidth = text.length() + int(bars.size()) + kFrontColumns - rs.source.invisibleCount;
  if (visibleWidth <= rs.options.lineWidth || text.length() <= 1)
    return WriteWholeLine(rs, bars, text, true);
  Line statement(BlankRun(text.lead));
  statement.append(text.body);
  rs.listing.barText = bars;
  rs.source.pendingLine = statement;
  WriteLineStart(rs);
  WriteWrappedLine(rs);
}

void WritePlainStatement(RunState& rs) {
  StatementText text{0, TrimRightView(rs.source.pendingLine.view())};
  WriteWholeLine(rs, {}, text, false);
}

}  // namespace

void WriteListingLine(RunState& rs) {
  if (rs.map.on) MapListed(rs.map, rs.counters.lineNumber);
  rs.page.line += 1;
  if (rs.options.listingOn && !rs.block.procHeaderPending) {
    if (rs.page.line >= rs.options.pageLength) NewPage(rs);
    rs.listing.barText = "";
    rs.listing.textShift = 0;
    if (rs.options.formattingOn)
      WriteFormattedStatement(rs);
    else
      WritePlainStatement(rs);
  }
  if (!rs.block.procedureEndPending) rs.block.previousDepth = rs.block.blockDepth;
  rs.listing.barText = "";
  rs.source.invisibleCount = 0;
}

int FindLineBreak(const Line& bars, const Line& pending, int width) {
  const int barLength = bars.length();
  // The bars and the statement joined and cut to 255 bytes, read where they are.
  const int joinedLength = std::min(255, barLength + pending.length());
  auto joinedAt = [&](int p) { return p <= barLength ? bars.at(p) : pending.at(p - barLength); };

  // Count down from the last column that fits to a break character; positions beyond the
  // text hold none, and the search stops at position 1.
  int p = std::min(width - 12, joinedLength + 1);
  int cut = 0;
  do {
    if (p >= 1 && p <= joinedLength && IsBreakChar(joinedAt(p)))
      cut = p;
    else
      p -= 1;
  } while (cut == 0 && p > 1);

  if (cut <= barLength + 2) cut = width - 12;
  if (cut <= barLength && barLength > width)
    cut = pending.length() + barLength;
  else if (cut <= barLength + 2)
    cut = width;
  if (cut > 255) cut = 254;
  if (cut > width && cut > barLength) cut = width - 12;
  return cut;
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
void CapitalizeKeyword(Line& pending, int p, const Word& keyword) {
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
  if (format && format->MarksEmphasis())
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
