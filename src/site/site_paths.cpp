/*
 * Turns file paths into page names and page names into relative links, by string work alone: no
 * disk is read. Href joins the others' results, climbing from one page to the top and then down to
 * the other.
 */
#include "site/site_paths.h"

#include <algorithm>

namespace site {

namespace {

// index.html, routines.html, checks.html and names-A.html ... names-_.html at the top.
bool IsSitesOwnPage(std::string_view page) {
  if (page == "index.html" || page == "routines.html" || page == "checks.html") return true;
  // 6 + 1 + 5 characters: whatever single byte stands between "names-" and ".html" counts.
  return page.size() == 12 && page.substr(0, 6) == "names-" && page.substr(7) == ".html";
}

}  // namespace

std::string PageOfFile(std::string_view path) {
  std::string page = std::string(path) + ".html";
  // 5 is the length of ".html": index.html becomes index.file.html.
  if (IsSitesOwnPage(page)) page.insert(page.size() - 5, ".file");
  return page;
}

std::string UpToTop(std::string_view page) {
  std::string up;
  for (size_t n = size_t(std::count(page.begin(), page.end(), '/')); n > 0; --n) up += "../";
  return up;
}

namespace {

bool StaysInUrl(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string UrlPath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url;
  url.reserve(path.size());
  // Unsigned, as a negative char would index kHex out of bounds; 0xE9 gives E, then 9.
  for (unsigned char c : path) {
    if (StaysInUrl(c)) {
      url += char(c);
      continue;
    }
    url += '%';
    url += kHex[c >> 4];
    url += kHex[c & 15];
  }
  return url;
}

std::string Href(std::string_view from, std::string_view to, std::string_view fragment) {
  std::string href = from == to && !fragment.empty() ? "" : UpToTop(from) + UrlPath(to);
  if (!fragment.empty()) href += "#" + std::string(fragment);
  return href;
}

std::string LineId(long line) {
  return "L" + std::to_string(line);
}

}  // namespace site
