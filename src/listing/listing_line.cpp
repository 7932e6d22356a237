// The listing line writer: each listing line with its number, include marker, D column and block
// bars, broken at the line width; and the printer emphasis of keywords.
#include "listing/listing_line.h"

#include <algorithm>

#include "common/abort_key.h"
#include "listing/page_layout.h"
#include "listing/trim.h"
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

void PutTwoBlanksInFront(RunState& rs) {
  rs.source.pendingLine.prepend("  ");
  rs.listing.textShift += 2;
}

void TrimLeftOfStatement(RunState& rs) {
  Line& pending = rs.source.pendingLine;
  int length = pending.length();
  pending = TrimLeftView(pending);
  rs.listing.textShift -= length - pending.length();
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

// The first line of a new level: the blanks recorded for the level take the place of as many
// leading blanks, and the level's entry is spent.
void IndentOpeningLine(RunState& rs) {
  Line& pending = rs.source.pendingLine;
  int& entry = BarOffset(rs, rs.block.previousDepth + 1);
  int steps = std::max(0, entry + 2);
  int leading = 0;
  while (leading < steps && pending.at(leading + 1) == ' ') ++leading;
  pending.erase(1, leading);
  rs.listing.textShift -= leading;
  entry = entry - steps + 2;
  PutTwoBlanksInFront(rs);
}

void IndentStatement(RunState& rs) {
  const BlockState& block = rs.block;
  if (block.previousDepth == block.blockDepth) TrimLeftOfStatement(rs);
  PutTwoBlanksInFront(rs);
  if (block.previousDepth > block.blockDepth) {
    TrimLeftOfStatement(rs);
    PutTwoBlanksInFront(rs);
  }
  if (block.previousDepth < block.blockDepth) IndentOpeningLine(rs);
}

// One bar for each level open before the line (one fewer on a line that closes or splits a
// block, but always at least one), each after its recorded blanks.
void DrawBars(RunState& rs) {
  BlockState& block = rs.block;
  Line& bars = rs.listing.barText;
  if (block.previousDepth > block.blockDepth) block.previousDepth = block.blockDepth;
  if (block.previousDepth <= 0) return;
  if (block.dropOneBar) {
    block.previousDepth -= 1;
    block.dropOneBar = false;
  }
  const char bar = char(rs.options.formatChar);
  int level = 1;
  do {
    bars.append(BlankRun(std::clamp(BarOffset(rs, level), 1, 255)));
    level += 1;
    bars.append("  ");
    bars.append(bar);
  } while (level <= block.previousDepth && bars.length() < 255);  // a full text takes no more
  if (block.caseArmLine) block.previousDepth += 1;
}

void WriteWholeLine(RunState& rs) {
  WriteDepthColumn(rs);
  TextWriteDrawn(rs.files.listingFile, rs.listing.barText.view());
  WriteStatementText(rs, rs.source.pendingLine.view(), 1 - rs.listing.textShift);
  TextWriteLine(rs.files.listingFile, " ");
}

// One physical line of a wrapped statement: up to the break, bars included; the rest is kept,
// two blanks in from the bars, for the next physical line.
void WriteWrapStep(RunState& rs) {
  Line& pending = rs.source.pendingLine;
  Line& bars = rs.listing.barText;
  pending = TrimRightView(pending);
  int cut = FindLineBreak(bars, pending, rs.options.lineWidth);
  const Line savedBars = bars;
  const int barLength = bars.length();
  Line joined = bars;
  joined.append(pending.view());
  // A break inside the bars or the indent would leave a rest as long as the line: end here.
  if (cut < bars.length() + 3) cut = joined.length();
  bars = "  ";
  bars.append(Piece(joined, cut + 1, 255));
  pending = Piece(joined, 1, cut);
  pending.append(' ');
  WriteDepthColumn(rs);
  WriteBarsAndStatement(rs, pending.view(), barLength);
  TextWriteLine(rs.files.listingFile);
  // The rest starts two blanks in, after the bytes up to the break.
  rs.listing.textShift += 2 + barLength - cut;

  if (rs.page.line >= rs.options.pageLength) NewPage(rs);
  rs.page.line += 1;

  Line rest = bars;
  rest.append(' ');
  pending = TrimRight(rest);
  bars = savedBars;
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

void WriteFormattedStatement(RunState& rs) {
  IndentStatement(rs);
  DrawBars(rs);
  rs.listing.barText = TrimRightView(rs.listing.barText);
  rs.source.pendingLine = TrimRightView(rs.source.pendingLine);
  // A statement too short to break (an empty line under bars wider than the line included)
  // is written whole.
  if (VisibleWidth(rs) <= rs.options.lineWidth || rs.source.pendingLine.length() <= 1)
    WriteWholeLine(rs);
  else
    WriteWrappedLine(rs);
}

void WritePlainStatement(RunState& rs) {
  rs.source.pendingLine = TrimRightView(rs.source.pendingLine);
  WriteDepthColumn(rs);
  WriteStatementText(rs, rs.source.pendingLine.view(), 1 - rs.listing.textShift);
  TextWriteLine(rs.files.listingFile, " ");
}

}  // namespace

void WriteListingLine(RunState& rs) {
  if (rs.map.on) MapListed(rs.map, rs.counters.lineNumber);
  rs.page.line += 1;
  if (rs.options.listingOn && !rs.block.procHeaderPending) {
    if (rs.page.line >= rs.options.pageLength) NewPage(rs);
    TextWriteCount(rs.files.listingFile, rs.counters.lineNumber, 5);
    TextWrite(rs.files.listingFile, " :");
    TextWrite(rs.files.listingFile, IncludeMarker(rs));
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
  Line work = bars;
  work.append(Piece(pending, 1, 255 - barLength));

  // Count down from the last column that fits to a break character; positions beyond the
  // text hold none, and the search stops at position 1.
  int p = std::min(width - 12, work.length() + 1);
  int cut = 0;
  do {
    if (p >= 1 && p <= work.length() && IsBreakChar(work.at(p)))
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
  std::string joined(Piece(pending, 1, p - 1));
  joined.append(before);
  joined.append(Piece(pending, p, count));
  joined.append(after);
  joined.append(Piece(pending, p + count, 255));
  pending = joined;
  int added = int(before.size() + after.size());
  rs.source.emphasisShift += added;
  rs.source.invisibleCount += added;
}

}  // namespace

void EmphasizeKeyword(RunState& rs, const Word& keyword) {
  const RunOptions& options = rs.options;
  const PrinterProfile& printer = rs.printer;
  const int length = keyword.length();
  int p = rs.source.wordStart + rs.source.emphasisShift;

  // An output format has no printer codes: it is told where the keyword stands.
  const TextFormat* format = rs.files.listingFile.format.get();
  if (format && format->MarksEmphasis() && (options.highlightKeywords || options.underlineKeywords))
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
    else if (options.highlightKeywords)
      p += printer.highlightOn.length();
    else
      p = rs.source.wordStart + rs.source.emphasisShift;
    Line& pending = rs.source.pendingLine;
    for (int i = 1; i <= length; ++i) {
      int at = p + i - 1;
      if (at >= 1 && at <= pending.length()) pending.pos(at) = char(keyword.at(i));
    }
  }
}
