// The language reading's listing: each file's lines laid out from its facts and handed to the
// listing writer one by one, with the lines the listing adds between them.
#include "app/language_listing.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "common/abort_key.h"
#include "listing/listing_line.h"
#include "listing/page_layout.h"
#include "map/run_map.h"
#include "state/run_state.h"
#include "xref/variable_table.h"

namespace {

// The source below, keeping the bytes of each file read until its listing takes them: the
// reading fetches the files in the order it hands them on (a few ahead when it has workers),
// and each file's listing needs its text.
class KeptText : public SourceText {
 public:
  explicit KeptText(SourceText& below) : below_(below) {}
  std::string Find(const std::string& folder, std::string_view name,
                   const std::vector<std::string>& includeFolders) override {
    return below_.Find(folder, name, includeFolders);
  }
  bool Read(const std::string& path, std::string& bytes) override {
    const bool read = below_.Read(path, bytes);
    kept_.emplace_back(read ? std::string_view(bytes) : std::string_view());
    return read;
  }
  // The bytes of the file handed on now: the first read and not yet taken.
  std::string Take() {
    if (kept_.empty()) return {};
    std::string bytes = std::move(kept_.front());
    kept_.pop_front();
    return bytes;
  }

 private:
  SourceText& below_;
  std::deque<std::string> kept_;
};

// The lines of a file's bytes one after the other, as the language reader counts them: they end
// at CR, LF or CR LF, and the text at a Ctrl-Z.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  std::string_view Next() {
    size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n' && text_[end] != '\x1a')
      ++end;
    const std::string_view line = text_.substr(at_, end - at_);
    if (end < text_.size() && text_[end] == '\x1a') {
      end = text_.size();
    } else if (end < text_.size() && text_[end] == '\r') {
      ++end;
      if (end < text_.size() && text_[end] == '\n') ++end;
    } else if (end < text_.size()) {
      ++end;
    }
    at_ = std::min(end, text_.size());
    return line;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A span the listing shows as a keyword: the statement's keywords, and as the listing has always
// shown them the dialect's own functions and the dotted operators (.AND., .OR., .NOT.).
bool ShownAsKeyword(const lang::Span& span, std::string_view line) {
  switch (span.Kind()) {
    case lang::SpanKind::keyword:
    case lang::SpanKind::function:
      return true;
    case lang::SpanKind::op:
      return span.column <= line.size() && line[span.column - 1] == '.' && span.length > 2;
    default:
      return false;
  }
}

// A span whose initials the listing capitalises: a variable's, routine's or file's name.
bool ShownAsName(const lang::Span& span) {
  const lang::SpanKind kind = span.Kind();
  return kind == lang::SpanKind::name || kind == lang::SpanKind::member ||
         kind == lang::SpanKind::macro;
}

// What routine the listing is in, and the arms of the DO CASE blocks open around a line.
struct OpenCase {
  uint32_t endLine = 0;
  int innerDepth = 0;  // the reader's depth inside the DO CASE, where its CASE lines stand
  bool armed = false;  // a first CASE opened the arms' level
};

class FileListing {
 public:
  FileListing(RunState& rs, const AppFile& file, std::string_view text, bool called)
      : rs_(rs), file_(file), facts_(file.facts), text_(text), called_(called) {}

  // Lists the file with its frame; returns the listing line of each source line.
  std::vector<long> List() {
    if (called_)
      WriteBeginning();
    else
      rs_.counters.lineNumber += 1;  // the main program's first line is line 1
    listed_.assign(facts_.lines.size(), 0);
    LineCursor cursor(text_);
    for (uint32_t line = 1; line <= facts_.lines.size(); ++line) ListLine(line, cursor.Next());
    if (called_)
      WriteEnd();
    else
      WriteEndOfMain();
    return std::move(listed_);
  }

 private:
  // ---- the lines the listing adds ----

  void Write(std::string_view text, ListingLineKind kind) {
    rs_.source.pendingLine = text;
    rs_.source.emphasis.clear();
    rs_.source.emphasisShift = 0;
    WriteListingLine(rs_, kind);
    rs_.counters.lineNumber += 1;
  }

  void WriteBeginning() {
    rs_.flags.inIncludeFile = false;
    rs_.block.blockDepth = 0;
    rs_.names.includeName = file_.path;
    if (rs_.map.on) MapBeginFile(rs_.map, file_.path);
    Write("*** Beginning of Include File:  " + file_.path + " ***", ListingLineKind::fileBegin);
    rs_.counters.lineNumber += 1;  // the number the called file's empty start takes
    rs_.flags.inIncludeFile = true;
  }

  // "End of Procedure name" and an empty line: before a routine that follows another, the
  // separator at the routine's level and the empty line outside it; at the end of a routine
  // that ends by its own statement or with the file, both one level out.
  void WriteSeparator(bool beforeRoutine) {
    BlockState& block = rs_.block;
    block.procedureEndPending = beforeRoutine;
    if (beforeRoutine) block.blockDepth = routineDepth_ + 1;
    block.blockDepth -= 1;
    if (beforeRoutine) block.previousDepth = block.blockDepth - 1;
    Write("End of Procedure " + routineName_, ListingLineKind::separator);
    if (beforeRoutine) block.blockDepth -= 1;
    block.previousDepth = block.blockDepth;
    Write("", ListingLineKind::separator);
    block.previousDepth = block.blockDepth;
    if (beforeRoutine) block.blockDepth += 1;
    block.procedureEndPending = false;
    inRoutine_ = false;
    if (beforeRoutine) {
      KeepRoomAfterSeparator();
      block.dropOneBar = true;
    }
  }

  void KeepRoomAfterSeparator() {
    if (rs_.options.listingOn && rs_.page.line + 6 > rs_.options.pageLength) NewPage(rs_);
  }

  void WriteEnd() {
    rs_.flags.inIncludeFile = false;
    if (inRoutine_) WriteSeparator(false);
    rs_.block.previousDepth = rs_.block.blockDepth;
    Write("*** End of Include File " + file_.path + " ***", ListingLineKind::fileEnd);
    KeepRoomAfterSeparator();
    if (rs_.map.on) MapEndFile(rs_.map);
    // The main program is read on at its end, which gives one empty line.
    if (rs_.map.on) {
      MapLineRead(rs_.map, true);
      rs_.map.sourceDue = true;
    }
    Write("", ListingLineKind::program);
  }

  void WriteEndOfMain() {
    if (inRoutine_) WriteSeparator(false);
    if (rs_.names.endOfMainLine.length() > 1) {
      Write(rs_.names.endOfMainLine.view(), ListingLineKind::fileEnd);
      rs_.names.endOfMainLine = "";
    }
  }

  // ---- a program line ----

  void ListLine(uint32_t line, std::string_view raw) {
    const lang::LineFacts& facts = facts_.lines[line - 1];
    line_ = line;
    NoteRoutines(line);
    const int depth = DepthAfter(line, facts);
    // The line as the listing takes it: 255 bytes at most, without the blanks around it.
    std::string_view shown = raw.substr(0, 255);
    size_t from = 0;
    while (from < shown.size() && shown[from] == ' ') ++from;
    size_t to = shown.size();
    while (to > from && shown[to - 1] == ' ') --to;
    trimmedFrom_ = int(from);
    lineText_ = shown.substr(from, to - from);
    rs_.source.pendingLine = lineText_;
    rs_.source.emphasis.clear();
    rs_.source.emphasisShift = 0;
    rs_.source.invisibleCount = 0;
    const std::span<const lang::Span> spans = facts_.SpansOf(line);
    if (rs_.options.formattingOn && rs_.options.listingOn) CapitalizeNames(spans, raw);
    const int keywordColumn = EmphasizeKeywords(spans, raw);
    PlaceBars(depth, keywordColumn);
    rs_.block.blockDepth = depth;

    if (rs_.map.on) {
      MapLineRead(rs_.map, false);
      rs_.map.sourceDue = true;
    }
    rs_.counters.sourceLinesRead += 1;
    PollAbortKey(rs_);
    listed_[line - 1] = long(rs_.counters.lineNumber);
    WriteListingLine(rs_);
    rs_.counters.lineNumber += 1;
    rs_.source.emphasis.clear();
    rs_.source.emphasisShift = 0;
    if (line == explicitEnd_ && BeginsWithEnd(spans, raw)) WriteSeparator(false);
  }

  // A routine beginning on the line: the one before it ends first. One that ends by a statement
  // of its own (ENDPROC, ENDFUNC) ends after that line.
  void NoteRoutines(uint32_t line) {
    const auto& definitions = facts_.definitions;
    while (next_ < definitions.size() && definitions[next_].beginLine <= line) {
      const lang::Definition& d = definitions[next_];
      const size_t index = next_++;
      if (d.beginLine != line) continue;
      if (d.kind == lang::DefinitionKind::klass) {
        // A class ends the routine before it; its methods are routines of their own.
        if (inRoutine_) WriteSeparator(false);
        continue;
      }
      cases_.clear();  // a routine cannot begin inside a block
      routineDepth_ = facts_.lines[line - 1].depthAfter + 1;
      if (inRoutine_) WriteSeparator(true);
      inRoutine_ = true;
      routineName_ = index < file_.definitionSpellings.size() ? file_.definitionSpellings[index]
                                                              : std::string(facts_.Text(d.name));
      explicitEnd_ = MayEndByItsOwnStatement(d) ? d.endLine : 0;
    }
  }

  // ENDPROC, ENDFUNC and the like: the routine's last line begins with a keyword and closes no
  // block; ListLine sees whether that keyword is an END word.
  bool MayEndByItsOwnStatement(const lang::Definition& d) const {
    if (d.endLine == 0 || d.endLine > facts_.lines.size() || d.endLine == d.beginLine) return false;
    if (facts_.lines[d.endLine - 1].flags & lang::kLineCloses) return false;
    const std::span<const lang::Span> spans = facts_.SpansOf(d.endLine);
    return !spans.empty() && spans[0].Kind() == lang::SpanKind::keyword && spans[0].length >= 4;
  }

  static bool BeginsWithEnd(std::span<const lang::Span> spans, std::string_view raw) {
    if (spans.empty() || spans[0].column + 2 > raw.size()) return false;
    std::string head;
    for (char c : raw.substr(spans[0].column - 1, 3)) head += Upper(c);
    return head == "END";
  }

  // The D column: the reader's depth, one more inside a routine, one more for each DO CASE
  // whose arms have begun.
  int DepthAfter(uint32_t line, const lang::LineFacts& facts) {
    armsBegin_ = middle_ = false;
    while (block_ < facts_.blocks.size() && facts_.blocks[block_].beginLine <= line) {
      const lang::Block& b = facts_.blocks[block_++];
      if (b.kind == lang::BlockKind::doCase && b.beginLine == line)
        cases_.push_back(OpenCase{b.closed ? b.endLine : 0, facts.depthAfter, false});
    }
    if (facts.flags & lang::kLineMiddle) {
      if (!cases_.empty() && facts.depthBefore == cases_.back().innerDepth && !cases_.back().armed)
        cases_.back().armed = armsBegin_ = true;
      else
        middle_ = true;
    }
    while (!cases_.empty() && cases_.back().endLine == line) cases_.pop_back();
    int armed = 0;
    for (const OpenCase& c : cases_) armed += c.armed ? 1 : 0;
    return facts.depthAfter + armed + (inRoutine_ ? 1 : 0);
  }

  // The bar column of a level a line opens, or of the level an ELSE or CASE line parts, and
  // the one bar fewer such a line draws.
  void PlaceBars(int depth, int keywordColumn) {
    BlockState& block = rs_.block;
    const bool opens = depth > block.previousDepth;
    if ((opens || middle_) && rs_.options.formattingOn && keywordColumn != kNoColumn)
      BarOffset(block.barOffset, block.previousDepth + 1) = keywordColumn;
    if (middle_) block.dropOneBar = true;
  }

  // The name spans with their first letter, and each letter after a byte that is no letter, in
  // capitals.
  void CapitalizeNames(std::span<const lang::Span> spans, std::string_view raw) {
    Line& pending = rs_.source.pendingLine;
    for (const lang::Span& s : spans) {
      if (!ShownAsName(s)) continue;
      const int first = int(s.column) - trimmedFrom_;  // from 1 in the pending line
      if (first < 1 || s.column > raw.size()) continue;
      const int last = std::min(first + int(s.length) - 1, pending.length());
      for (int p = first; p <= last; ++p) {
        const char before = p >= 2 ? pending.chars[p - 2] : ' ';
        if (!IsLetter(before)) pending.chars[p - 1] = Upper(pending.chars[p - 1]);
      }
    }
  }

  // The keyword spans capitalised and emphasised as the options ask. Returns the column the
  // listing records for a level the line opens or parts: that of its block word (the second
  // of DO WHILE and DO CASE), less the printer codes put in front of it, as the listing has
  // always taken it (1 when the line has no keyword).
  int EmphasizeKeywords(std::span<const lang::Span> spans, std::string_view raw) {
    int column = 0;
    int seen = 0;
    bool afterDo = false;
    for (const lang::Span& s : spans) {
      const std::string_view text = KeywordText(s, raw);
      if (text.empty()) continue;
      const int start = int(s.column) - trimmedFrom_;
      if (start < 1 || start > int(lineText_.size())) continue;
      Word keyword;
      for (size_t i = 0; i < text.size() && keyword.length() < 32; ++i) keyword += Upper(text[i]);
      if (seen == 0 || (seen == 1 && afterDo)) column = start - rs_.source.emphasisShift;
      afterDo = seen == 0 && keyword == "DO";
      ++seen;
      // TEXT, as the listing has always shown it, keeps the column of the level before and
      // no emphasis.
      if (keyword == "TEXT" && (facts_.lines[line_ - 1].flags & lang::kLineOpens)) {
        column = kNoColumn;
        continue;
      }
      if (!rs_.options.listingOn) continue;
      rs_.source.wordStart = start;
      EmphasizeKeyword(rs_, keyword);
    }
    return seen == 0 ? 1 : column;
  }

  // The text of a span the listing shows as a keyword; empty for any other. The NOTE that
  // begins a comment is one.
  static std::string_view KeywordText(const lang::Span& s, std::string_view raw) {
    if (s.column == 0 || s.column > raw.size()) return {};
    const std::string_view text = raw.substr(s.column - 1, s.length);
    if (ShownAsKeyword(s, raw)) return text;
    if (s.Kind() != lang::SpanKind::comment || text.size() < 4) return {};
    std::string head;
    for (char c : text.substr(0, 4)) head += Upper(c);
    if (head != "NOTE" || (text.size() > 4 && text[4] != ' ' && text[4] != '\t')) return {};
    return text.substr(0, 4);
  }

  RunState& rs_;
  const AppFile& file_;
  const lang::ProgramFacts& facts_;
  std::string_view text_;
  bool called_;
  std::vector<long> listed_;
  static constexpr int kNoColumn = -100000;  // the line records no bar column
  uint32_t line_ = 0;
  std::string_view lineText_;
  int trimmedFrom_ = 0;
  size_t next_ = 0;   // the next definition to begin
  size_t block_ = 0;  // the next block to begin
  std::vector<OpenCase> cases_;
  bool armsBegin_ = false;
  bool middle_ = false;  // an ELSE, CASE or OTHERWISE line that parts a block
  bool inRoutine_ = false;
  int routineDepth_ = 0;
  std::string routineName_;
  uint32_t explicitEnd_ = 0;
};

// The variables of a listed file into the variable table, each on the listing line of its
// source line, marked "*" outside every block and routine as the report marks it.
void FeedVariables(RunState& rs, const lang::ProgramFacts& facts, const std::vector<long>& listed) {
  const double lineNumber = rs.counters.lineNumber;
  const int depth = rs.block.blockDepth;
  for (const lang::NameRef& r : facts.refs) {
    const long line = r.line >= 1 && r.line <= listed.size() ? listed[r.line - 1] : 0;
    if (line == 0) continue;
    rs.counters.lineNumber = double(line);
    rs.block.blockDepth = r.outsideBlocks && r.definition < 0 ? 0 : 1;
    InsertVariable(rs, facts.Text(r.name));
  }
  rs.counters.lineNumber = lineNumber;
  rs.block.blockDepth = depth;
}

// What the record still needs of a listed file's lines: those before its first routine, for the
// main program that starts at its first routine. The spans go.
void DropLines(AppFile& file, bool first) {
  lang::ProgramFacts& facts = file.facts;
  std::vector<lang::Span>().swap(facts.spans);
  size_t kept = 0;
  if (first && !facts.definitions.empty())
    kept = std::min<size_t>(facts.definitions[0].beginLine, facts.lines.size());
  std::vector<lang::LineFacts> lines(facts.lines.begin(), facts.lines.begin() + long(kept));
  facts.lines.swap(lines);
}

}  // namespace

Application ListLanguageApplication(RunState& rs, AppRequest request, SourceText& source) {
  KeptText kept(source);
  request.onFileRead = [&](int index, AppFile& file) {
    const std::string text = kept.Take();
    const bool listed = index == 0 || rs.options.expandFiles;
    if (!listed) return;
    const std::vector<long> lines = FileListing(rs, file, text, index > 0).List();
    FeedVariables(rs, file.facts, lines);
    DropLines(file, index == 0);
  };
  return ReadApplication(request, kept);
}
