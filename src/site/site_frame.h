// The frame every page of the application's site shares: its head with the style sheet, the
// navigation to the site's own pages, the search box, and at its end the search script with
// the index it searches (a script file, not data fetched: file:// allows no fetch). And the
// writing of a page into the site's folder.
#pragma once

#include <string>
#include <string_view>

#include "html/html_text.h"

namespace site {

inline constexpr char kStyleSheet[] = "site.css";
inline constexpr char kSearchScript[] = "search.js";
inline constexpr char kSearchIndex[] = "search-index.js";
inline constexpr char kOverviewPage[] = "index.html";
inline constexpr char kRoutinesPage[] = "routines.html";
inline constexpr char kChecksPage[] = "checks.html";

// The head and navigation of `page` (its path from the site's top), titled `title` (program
// bytes, decoded with `charset`).
void StartPage(std::string& out, std::string_view page, std::string_view title,
               const HtmlCharset& charset);
// The end of the page: the search script and its index.
void EndPage(std::string& out, std::string_view page);
// Appends a link to `href` showing `text` (program bytes).
void AppendLink(std::string& out, std::string_view href, std::string_view text,
                const HtmlCharset& charset);

// A page file being written at `page` (a path from the top, its subfolders made as needed) in
// `folder`, in large pieces; each fault raises a run-time error naming the file.
class PageFile {
 public:
  static constexpr size_t kPiece = 1 << 18;
  PageFile(const std::string& folder, std::string_view page);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  // Writes what `buffer` holds once it holds a piece, and empties it.
  void WriteIfFull(std::string& buffer) {
    if (buffer.size() >= kPiece) Write(buffer);
  }
  void Write(std::string& buffer);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

// Writes a whole page.
void WritePage(const std::string& folder, std::string_view page, std::string& bytes);

}  // namespace site
