// The character cursor over the source: one upper-cased character at a time; behind it the
// fetching, numbering, classifying and listing of lines and the status line.
#include "source/line_reader.h"

#include <algorithm>

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/status_rows.h"
#include "listing/listing_line.h"
#include "listing/page_layout.h"
#include "platform/format.h"
#include "source/line_class.h"
#include "source/procedure_end.h"
#include "state/run_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Puts `text` (at most 255 bytes, with kTextViewSlack readable bytes after it, as the reader
// gives) into both lines, 16 bytes at a time where the last 16 still fit.
void CopyLineText(std::string_view text, Line& first, Line& second) {
  const size_t size = std::min(text.size(), size_t(255));
#if defined(__SSE2__)
  if (size <= 240) {
    for (size_t from = 0; from < size; from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(first.chars + from), bytes);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(second.chars + from), bytes);
    }
    first.len = second.len = uint8_t(size);
    return;
  }
#endif
  first.assign(text.substr(0, size));
  second.assign(text.substr(0, size));
}

// A new procedure may not start at the foot of a page.
void KeepRoomAfterSeparator(RunState& rs) {
  if (rs.page.line + 6 > rs.options.pageLength) NewPage(rs);
}

void ShowLineCount(RunState& rs, char marker) {
  rs.counters.sourceLinesRead += 1;
  Progress& progress = *rs.progress;
  if (!progress.Shown()) return;
  progress.ShowClock();
  std::string count = FormatCount(rs.counters.sourceLinesRead, 5);
  count += marker;
  progress.ShowStepAt(kLineCountColumn, count);
}

// Reads the next line of `file` into lineText, trimmed, puts it in pendingLine to be listed
// and marks it pending.
void ReadLine(RunState& rs, TextReader& file, char marker) {
  SourceState& src = rs.source;
  if (rs.map.on) MapLineRead(rs.map, TextAtEnd(file));
  std::string_view raw = TextReadLineView(file);  // held until the next read from `file`
  ResetStatementFlags(rs);  // before the classes of this line replace those of the last
  LineShape shape = ShapeOfReadLine(raw);
  src.trimmedFrom = shape.trimmed.empty() ? 0 : int(shape.trimmed.data() - raw.data());
  ClassifyLine(rs.statement, rs.block.blockDepth, raw, shape);
  if (rs.block.procHeaderPending) {
    src.lineText = rs.names.procHeaderWord;
    src.lineText += shape.trimmed;
    src.pendingLine = src.lineText;
  } else {
    CopyLineText(shape.trimmed, src.lineText, src.pendingLine);
  }
  PollAbortKey(rs);  // once for each line read
  ShowLineCount(rs, marker);
  src.linePending = true;
}

// The called file has ended: close its procedure and write its end line. The main file is read
// next, which yields one empty line during the expansion pass.
void EndIncludeFile(RunState& rs) {
  rs.flags.inIncludeFile = false;
  CloseTextReader(rs.files.includeFile);
  if (rs.options.listingOn) {
    Line kept = rs.source.pendingLine;
    if (rs.counters.openProcedures > 0) WriteEndOfProcedure(rs, true);
    rs.block.previousDepth = rs.block.blockDepth;
    rs.source.pendingLine = "*** End of Include File ";
    rs.source.pendingLine += rs.names.includeName.view();
    rs.source.pendingLine += " ***";
    WriteListingLine(rs, ListingLineKind::fileEnd);
    rs.counters.lineNumber += 1;
    rs.source.pendingLine = kept;
    KeepRoomAfterSeparator(rs);
  }
  if (rs.map.on) MapEndFile(rs.map);
  rs.progress->ShowStep(kIncludeNameColumn, "");
}

// The main file has ended: close its procedure, write the end-of-main line the first time only,
// and end the input. No line is read.
void EndMainFile(RunState& rs) {
  if (rs.counters.openProcedures > 0) WriteEndOfProcedure(rs, true);
  if (rs.names.endOfMainLine.length() > 1) {
    rs.source.pendingLine = rs.names.endOfMainLine;
    WriteListingLine(rs, ListingLineKind::fileEnd);
    rs.counters.lineNumber += 1;
    rs.names.endOfMainLine = "";
  }
  rs.flags.inputEnded = true;
}

// The current line is used up: list it and fetch the next one.
void FetchLine(RunState& rs) {
  SourceState& src = rs.source;
  if (rs.block.procedureEndPending && rs.options.listingOn) {
    Line kept = src.pendingLine;
    WriteEndOfProcedure(rs, false);
    src.pendingLine = kept;
    KeepRoomAfterSeparator(rs);
  }
  if (src.linePending) {
    rs.map.sourceDue = true;
    WriteListingLine(rs);
    src.linePending = false;
  }
  rs.counters.lineNumber += 1;
  if (rs.block.procedureEndsAfterLine) {
    rs.block.procedureEndsAfterLine = false;
    EndProcedureAfterItsLine(rs);
  }
  src.emphasisShift = 0;
  src.emphasis.clear();
  // One place reads, so that the reading is inline here.
  TextReader* file = &rs.files.sourceFile;
  char marker = ' ';
  if (rs.flags.inIncludeFile) {
    if (TextAtEnd(rs.files.includeFile)) {
      EndIncludeFile(rs);
    } else {
      file = &rs.files.includeFile;
      marker = 'I';
    }
  } else if (TextAtEnd(rs.files.sourceFile)) {
    EndMainFile(rs);
    file = nullptr;
    src.pendingLine = src.lineText;
  }
  if (file) ReadLine(rs, *file, marker);
  // The first character of every line is a blank that parts it from the previous line.
  src.curChar = ' ';
  src.curCol = 1;
}

}  // namespace

void NextCharPastLine(RunState& rs) {
  SourceState& src = rs.source;
  int length = src.lineText.length();
  if (src.curCol == length + 1) {
    src.curChar = ' ';  // every line, also an empty one, ends with one blank
    src.curCol += 1;
  } else {
    FetchLine(rs);
  }
}

void SkipRestOfLine(RunState& rs) {
  rs.source.curCol = rs.source.lineText.length() + 1;
  NextChar(rs);
}

void ResetStatementFlags(RunState& rs) {
  StatementState& st = rs.statement;
  st.wordOnLine = false;
  st.afterDo = false;
  st.setOrCloseSeen = false;
  st.setProcedureSeen = false;
  st.procedureFileNext = false;
  rs.block.caseArmLine = false;
  // The line before it went on to this one when it ended in ";".
  st.dialectWatch = !st.lineContinues && !rs.dialect->rules.empty();
  st.quietWord = false;
}
