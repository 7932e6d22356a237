// Helpers for scanner tests.
#include "support/scan_fixture.h"

#include "listing/trim.h"
#include "source/keyword_actions.h"
#include "source/line_class.h"
#include "source/line_reader.h"
#include "source/statement_scanner.h"
#include "support/test_support.h"

std::unique_ptr<RunState> NewScanState() {
  auto rs = NewRunState();
  InitBlockFlags(*rs);
  return rs;
}

void ScanLine(RunState& rs, std::string_view raw) {
  if (!rs.block.procedureEndPending) rs.block.previousDepth = rs.block.blockDepth;
  rs.block.dropOneBar = false;
  ResetStatementFlags(rs);
  ClassifyLine(rs, raw);
  SourceState& src = rs.source;
  src.lineText = TrimBlanks(raw);
  src.pendingLine = src.lineText;
  src.emphasisShift = 0;
  src.invisibleCount = 0;
  src.curChar = ' ';
  src.curCol = 1;
  while (!rs.flags.inputEnded) {
    while (src.curChar == ' ') {
      if (src.curCol > src.lineText.length() + 1) return;  // the next request would fetch
      NextChar(rs);
    }
    if (rs.flags.inputEnded) return;
    ScanElement(rs);
  }
}

void ScanSource(RunState& rs, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  WriteFileBytes("MAIN.PRG", bytes);
  OpenTextReader(rs.files.sourceFile, "MAIN.PRG");
  ScanStatements(rs);
  CloseTextReader(rs.files.sourceFile);
}

std::string Listed(std::string_view raw) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, raw);
  return rs->source.pendingLine.str();
}
