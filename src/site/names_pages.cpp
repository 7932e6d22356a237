#include "site/names_pages.h"

#include <cstdlib>

#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/site_paths.h"

namespace site {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";

void AppendLetters(std::string& out, const std::vector<bool>& used) {
  out += "<p class=\"letters\">";
  for (size_t i = 0; kLetters[i]; ++i) {
    const std::string letter(1, kLetters[i]);
    if (!used[i]) {
      out += "<span class=\"dim\">" + letter + "</span> ";
      continue;
    }
    out += "<a href=\"" + NamesPageOf(letter) + "\">" + letter + "</a> ";
  }
  out += "</p>\n";
}

size_t LetterOf(const std::string& name) {
  const std::string page = NamesPageOf(name);
  const char letter = page[6];
  return letter == '_' ? 26 : size_t(letter - 'A');
}

// One name's entry: its uses, file by file in the order the record keeps them.
void AppendEntry(std::string& out, const SiteFacts& facts, const MapName& name,
                 std::string_view page, const HtmlCharset& charset) {
  const RunMap& map = facts.map;
  out += "<div class=\"entry\" id=\"" + NameId(name.name) + "\"><span class=\"v\">";
  AppendHtmlText(out, name.name, charset);
  out += "</span>";
  int file = -1;
  for (size_t i = name.firstRef; i < name.firstRef + name.refCount && i < map.refs.size(); ++i) {
    if (i >= map.refPlaces.size()) break;
    const MapPlace& at = map.refPlaces[i];
    if (at.file != file) {
      file = at.file;
      out += " <span class=\"dim\">";
      AppendHtmlText(out, facts.PathOf(file), charset);
      out += "</span>";
    }
    out += " <a href=\"" + Href(page, facts.pages[size_t(file)], LineId(at.line)) + "\">" +
           std::to_string(at.line) + (map.refs[i] < 0 ? "*" : "") + "</a>";
  }
  out += "</div>\n";
}

}  // namespace

void WriteNamesPages(const SiteFacts& facts, const HtmlCharset& charset,
                     const std::string& folder) {
  const RunMap& map = facts.map;
  std::vector<bool> used(27, false);
  for (const MapName& name : map.names) used[LetterOf(name.name)] = true;
  used[0] = true;  // the navigation leads to A's page, which is always there
  std::string out;
  for (size_t letter = 0; letter < 27; ++letter) {
    if (!used[letter]) continue;
    const std::string page = NamesPageOf(std::string(1, kLetters[letter]));
    PageFile file(folder, page);
    StartPage(out, page, std::string("Names: ") + kLetters[letter], charset);
    out += std::string("<h1>Names: ") + kLetters[letter] + "</h1>\n";
    AppendLetters(out, used);
    out += "<p class=\"dim\">Each use by its line; * marks a use outside every block.</p>\n";
    for (const MapName& name : map.names) {
      if (LetterOf(name.name) != letter) continue;
      AppendEntry(out, facts, name, page, charset);
      file.WriteIfFull(out);
    }
    EndPage(out, page);
    file.Write(out);
    file.Close();
  }
}

}  // namespace site
