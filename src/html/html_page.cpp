// Pages handed on in pieces, and the frame they share.
#include "html/html_page.h"

#include <fcntl.h>

#include "html/html_calls.h"
#include "html/html_site_plan.h"
#include "platform/io_error.h"
#include "state/run_state.h"

namespace html {

// With a queue in `out`, blocks go there under the page's path and no descriptor is opened here;
// without one, the file is created or emptied at once, and a failure to open it raises an error.
Page::Page(const std::string& folder, const std::string& name, PageOut& out)
    : text(out.block), path_(folder + "/" + name), writer_(out.writer), queue_(out.queue) {
  text.clear();
  text.Reserve(kBlockRoom);
  if (queue_) return;  // the queue's thread makes the file
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseRuntimeError(5, "cannot create the page", path_);
}

// Text still held is dropped, not written.
Page::~Page() {
  text.clear();
  if (fd_ >= 0) writer_->CloseLater(fd_);  // given up: closed after what was handed over
}

void Page::Hand(bool last) {
  if (queue_) {
    queue_->Put(path_, text, first_, last);
    // Later blocks of the page then reach the queue as continuations of the same path.
    first_ = false;
    return;
  }
  writer_->Write(fd_, path_, text, last);
  // Otherwise the destructor would pass the same descriptor to CloseLater again.
  if (last) fd_ = -1;  // the writer closes it
}

// Leaves the body open for the caller's content until EndPage. The cross-reference and index links
// appear only when the site has such entries; the other links are unconditional.
void StartPage(Page& page, const Site& site, std::string_view title) {
  HtmlOut& o = page.text;
  o += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>";
  AppendHtmlText(o, title, site.charset);
  o += "</title>\n<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
       "<link rel=\"stylesheet\" href=\"quillon.css\"></head>\n<body>\n<nav><a "
       "href=\"index.html\">";
  AppendHtmlText(o, site.rs.names.mainFileName.view(), site.charset);
  o += "</a>";
  if (!site.xrefPages.empty())
    o += "<a href=\"" + site.xrefPages.front().name + "\">Cross reference</a>";
  if (!site.map.indexRows.empty()) o += "<a href=\"indexes.html\">Indexes</a>";
  o += "<a href=\"" + std::string(kHtmlCallsPage) + "\">Call tree</a><a href=\"" +
       std::string(kHtmlChecksPage) + "\">Checks</a>";
  o += "</nav>\n";
}

// Elements the caller opened in the body, such as the listing's pre, must be closed before this.
void EndPage(Page& page) {
  page.text += "</body></html>\n";
  page.Close();
}

// `href` goes into the attribute unchanged, while `text` passes through AppendHtmlText; an empty
// `href` leaves the text without a link.
void Link(const Site& site, HtmlOut& o, const std::string& href, std::string_view text) {
  if (href.empty()) {
    AppendHtmlText(o, text, site.charset);
    return;
  }
  o += "<a href=\"";
  o += href;
  o += "\">";
  AppendHtmlText(o, text, site.charset);
  o += "</a>";
}

}  // namespace html
