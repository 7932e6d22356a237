// Pages of the output with their headings.
#include "listing/page_layout.h"

#include <string>

#include "common/abort_key.h"
#include "listing/page_titles.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

constexpr std::string_view kTag = "Quillon 4c";

// The headings narrower than this take five lines instead of four.
constexpr int kWideHeading = 77;

// The columns the listing's page number takes in the headings' arithmetic: its digits, at most
// five; none before the first page.
int PageNumberLength(const RunState& rs) {
  int page = rs.page.listingPage;
  if (page <= 0) return 0;
  int digits = 1;
  for (; page >= 10 && digits < 5; page /= 10) ++digits;
  return digits;
}

void WriteIncludeHeading(RunState& rs) {
  if (!rs.flags.inIncludeFile) return;
  TextWriter& out = rs.files.listingFile;
  TextWrite(out, rs.page.width > kWideHeading ? "        Include File:  " : "  Include File:  ");
  TextWrite(out, rs.names.includeName.view());
}

bool IsReportPage(const RunState& rs) {
  return rs.names.pageSubtitle == kReportSubtitle;
}

void WriteBlanks(RunState& rs, int count) {
  TextWriteBlanks(rs.files.listingFile, count);
}

void WritePageNumber(RunState& rs) {
  TextWrite(rs.files.listingFile, "Page ");
  TextWriteInt(rs.files.listingFile, rs.page.listingPage, 0);
  TextWriteLine(rs.files.listingFile);
}

void WriteSubtitleLine(RunState& rs, int pageNumberLength) {
  TextWriter& out = rs.files.listingFile;
  if (!IsReportPage(rs)) {
    TextWrite(out, rs.names.pageSubtitle.view());
    WriteIncludeHeading(rs);
    TextWriteLine(out);
    return;
  }
  if (rs.options.suppressPaging) return;
  WriteBlanks(rs, rs.page.width - pageNumberLength - 16);
  TextWrite(out, kReportSubtitle);
  if (rs.page.xrefPage > 0) {
    TextWrite(out, "Page ");
    TextWrite(out, FormatInt(rs.page.xrefPage, pageNumberLength));
  }
  TextWriteLine(out);
}

// Stamp, title and page number on one line.
void WriteWideHeading(RunState& rs, int pageNumberLength) {
  TextWriter& out = rs.files.listingFile;
  const Line& title = rs.names.pageTitle;
  TextWriteChar(out, ' ');
  TextWrite(out, rs.names.runStamp.view());
  TextWrite(out, "  -  -  ");
  TextWrite(out, title.view());
  if (rs.options.suppressPaging) {
    TextWriteLine(out);
  } else {
    WriteBlanks(rs, rs.page.width - title.length() - 38 - pageNumberLength);
    WritePageNumber(rs);
  }
  WriteSubtitleLine(rs, pageNumberLength);
  TextWriteLine(out);
  rs.page.line = 4;
}

// The title centred on a line of its own, then the stamp with the page number.
void WriteNarrowHeading(RunState& rs, int pageNumberLength) {
  TextWriter& out = rs.files.listingFile;
  const int width = rs.page.width;
  const Line& title = rs.names.pageTitle;
  WriteBlanks(rs, (width - title.length()) / 2);
  TextWriteLine(out, title.view());
  if (rs.options.suppressPaging) WriteBlanks(rs, (width - 25) / 2);
  TextWriteChar(out, ' ');
  TextWrite(out, rs.names.runStamp.view());
  if (rs.options.suppressPaging) {
    TextWriteLine(out);
  } else {
    int shortening = IsReportPage(rs) ? 1 : 6;
    WriteBlanks(rs, width - rs.names.runStamp.length() - pageNumberLength - shortening);
    WritePageNumber(rs);
  }
  WriteSubtitleLine(rs, pageNumberLength);
  TextWriteLine(out);
  rs.page.line = 5;
}

}  // namespace

void NewPage(RunState& rs) {
  if (rs.page.listingPage != -1) rs.page.listingPage += 1;
  if (rs.options.suppressPaging) {
    WriteHeadingOnce(rs);
    rs.page.line = 0;
    return;
  }
  PollAbortKey(rs);
  WritePageHeading(rs);
}

void WritePageHeading(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  const int width = rs.page.width;
  if (rs.page.listingPage != 1) {
    TextWritePageBreak(out);
    TextWriteChar(out, ' ');
  }
  WriteBlanks(rs, (width - 10) / 2);
  TextWrite(out, kTag);
  if (!rs.dialect->title.empty()) {
    TextWrite(out, "  -  ");
    TextWrite(out, rs.dialect->title);
  }
  TextWriteLine(out);
  int pageNumberLength = PageNumberLength(rs);
  if (width > kWideHeading)
    WriteWideHeading(rs, pageNumberLength);
  else
    WriteNarrowHeading(rs, pageNumberLength);
}

// With paging suppressed: the heading at the top of the output, and again only where a report
// starts with one of its bare titles.
void WriteHeadingOnce(RunState& rs) {
  const Line& title = rs.names.pageTitle;
  bool bareReportTitle =
      title == kCrossReferenceTitle || title == kProceduresTitle || title == kIncludesTitle;
  if (rs.page.listingPage != 1 && !bareReportTitle) return;
  WritePageHeading(rs);
  rs.page.listingPage = -1;
  rs.page.xrefPage = -1;
  rs.names.pageTitle = "";
}
