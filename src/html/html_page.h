// A page of the site: made in the block of the thread that makes it and handed on in large
// pieces to the thread that writes the files, directly or through the queue of its thread; and
// the frame every page shares (its head and navigation, its end, a link).
#pragma once

#include <string>
#include <string_view>

#include "html/html_text.h"
#include "html/page_queue.h"

namespace html {

struct Site;

constexpr size_t kFlushBytes = 1 << 18;  // a page is handed on in pieces of this size
// The room of a page's block: a piece, and what the page adds before it looks whether the piece
// is full (a line; a thousand references), so that no block doubles past it.
constexpr size_t kBlockRoom = kFlushBytes + (kFlushBytes >> 1);

// Where pages are made: a block to make them in, the writer of this thread's pages, and the
// queue that takes the pages made in another thread (null: the pages of the thread that makes
// the files).
struct PageOut {
  HtmlOut block;
  PageWriter* writer = nullptr;
  PageQueue* queue = nullptr;
};

// A page being written: made in the block of its thread, handed on in large blocks.
class Page {
 public:
  Page(const std::string& folder, const std::string& name, PageOut& out);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  void FlushIfFull() {
    if (text.size() >= kFlushBytes) Hand(false);
  }
  void Close() { Hand(true); }
  // Appends bytes of any length, handing the page on in pieces of kFlushBytes.
  void Append(std::string_view bytes) {
    AppendInPieces(text, bytes, kFlushBytes, [this] { Hand(false); });
  }

  HtmlOut& text;

 private:
  void Hand(bool last);
  std::string path_;
  PageWriter* writer_;
  PageQueue* queue_;
  int fd_ = -1;
  bool first_ = true;  // no block of the page was handed to the queue yet
};

// The head of a page titled `title`, and the navigation to the site's other pages.
void StartPage(Page& page, const Site& site, std::string_view title);
// The end of a page, which is then handed on whole.
void EndPage(Page& page);
// `text` as HTML, linked to `href` unless it is empty.
void Link(const Site& site, HtmlOut& o, const std::string& href, std::string_view text);

}  // namespace html
