#include "site/overview_page.h"

#include <algorithm>
#include <numeric>

#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/site_paths.h"

namespace site {

namespace {

std::string_view FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

void AppendFileLink(std::string& out, const SiteFacts& facts, int file,
                    const HtmlCharset& charset) {
  AppendLink(out, Href(kOverviewPage, facts.pages[size_t(file)]), facts.PathOf(file), charset);
}

void AppendMains(std::string& out, const SiteFacts& facts, const Overview& overview,
                 const HtmlCharset& charset) {
  out += "<h2 id=\"mains\">Mains</h2>\n<ul>\n";
  for (int main : overview.mains) {
    out += "<li>";
    AppendFileLink(out, facts, main, charset);
    out += "</li>\n";
  }
  out += "</ul>\n";
}

void AppendChecks(std::string& out, const Overview& overview) {
  out += "<h2 id=\"checks\">Checks</h2>\n<table>\n";
  for (int c = 0; c < kCheckCount; ++c) {
    const std::string id = CheckId(Check(c));
    out += "<tr><td><a href=\"" + std::string(kChecksPage) + "#" + id + "\">" + id +
           "</a></td><td class=\"n\">" + std::to_string(overview.checkCounts[size_t(c)]) +
           "</td></tr>\n";
  }
  out += "</table>\n";
}

void AppendFiles(std::string& out, const SiteFacts& facts, const Overview& overview,
                 const HtmlCharset& charset) {
  std::vector<int> order(facts.map.files.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&facts](int a, int b) {
    const std::string_view x = facts.PathOf(a), y = facts.PathOf(b);
    return FolderOf(x) != FolderOf(y) ? FolderOf(x) < FolderOf(y) : x < y;
  });
  out += "<h2 id=\"files\">Files</h2>\n<table>\n";
  out += "<tr><th>File</th><th>Lines</th><th>Bytes</th><th>Reached from</th></tr>\n";
  std::string_view folder = "-";
  for (int f : order) {
    const MapFile& file = facts.map.files[size_t(f)];
    if (FolderOf(facts.PathOf(f)) != folder) {
      folder = FolderOf(facts.PathOf(f));
      out += "<tr><th colspan=\"4\">";
      AppendHtmlText(out, folder.empty() ? std::string_view("./") : folder, charset);
      out += "</th></tr>\n";
    }
    out += "<tr><td>";
    AppendFileLink(out, facts, f, charset);
    out += "</td><td class=\"n\">" + std::to_string(file.sourceLines) + "</td><td class=\"n\">" +
           std::to_string(overview.bytes[size_t(f)]) + "</td><td>";
    if (file.reachedBy.empty()) out += "<span class=\"dim\">no main</span>";
    for (size_t i = 0; i < file.reachedBy.size(); ++i) {
      if (i > 0) out += ", ";
      AppendFileLink(out, facts, file.reachedBy[i], charset);
    }
    out += "</td></tr>\n";
  }
  out += "</table>\n";
}

void AppendUnreached(std::string& out, const SiteFacts& facts, const HtmlCharset& charset) {
  out += "<h2 id=\"unreached\">Files no main reaches</h2>\n<ul>\n";
  size_t count = 0;
  for (size_t f = 0; f < facts.map.files.size(); ++f) {
    if (!facts.map.files[f].reachedBy.empty()) continue;
    ++count;
    out += "<li>";
    AppendFileLink(out, facts, int(f), charset);
    out += "</li>\n";
  }
  if (count == 0) out += "<li class=\"dim\">none</li>\n";
  out += "</ul>\n";
}

}  // namespace

void WriteOverviewPage(const SiteFacts& facts, const Overview& overview, const HtmlCharset& charset,
                       const std::string& folder) {
  std::string out;
  StartPage(out, kOverviewPage, overview.title, charset);
  out += "<h1>";
  AppendHtmlText(out, overview.title, charset);
  out += "</h1>\n<p class=\"dim\">" + std::to_string(facts.map.files.size()) + " files, " +
         std::to_string(facts.map.definitions.size()) + " procedures and functions, " +
         std::to_string(facts.map.names.size()) + " names. See also the <a href=\"" +
         kRoutinesPage + "\">procedures and functions</a> and the <a href=\"" + NamesPageOf("A") +
         "\">names</a>.</p>\n";
  AppendMains(out, facts, overview, charset);
  AppendChecks(out, overview);
  AppendUnreached(out, facts, charset);
  AppendFiles(out, facts, overview, charset);
  EndPage(out, kOverviewPage);
  WritePage(folder, kOverviewPage, out);
}

}  // namespace site
