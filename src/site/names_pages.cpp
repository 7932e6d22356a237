#include "site/names_pages.h"

#include <algorithm>
#include <cstdint>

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

// One name's entry: its uses, file by file in the order the record keeps them. `lineHrefs`
// holds, for each file, the href of its page up to the line number ("X.PRG.html#L").
void AppendEntry(std::string& out, const SiteFacts& facts, const MapName& name,
                 const std::vector<std::string>& lineHrefs, const HtmlCharset& charset) {
  const RunMap& map = facts.map;
  out += "<div class=\"entry\" id=\"" + NameId(name.name) + "\"><span class=\"v\">";
  AppendHtmlText(out, name.name, charset);
  out += "</span>";
  int file = -1;
  const size_t end = std::min(name.firstRef + name.refCount, map.refPlaces.size());
  for (size_t i = name.firstRef; i < end; ++i) {
    const MapPlace& at = map.refPlaces[i];
    if (at.file != file) {
      file = at.file;
      out += " <span class=\"dim\">";
      AppendHtmlText(out, facts.PathOf(file), charset);
      out += "</span>";
    }
    const std::string line = std::to_string(at.line);
    out += " <a href=\"";
    out += lineHrefs[size_t(file)];
    out += line;
    out += "\">";
    out += line;
    if (map.refs[i] < 0) out += '*';
    out += "</a>";
  }
  out += "</div>\n";
}

}  // namespace

void WriteNamesPages(const SiteFacts& facts, const HtmlCharset& charset,
                     const std::string& folder) {
  const RunMap& map = facts.map;
  std::vector<bool> used(27, false);
  std::vector<uint8_t> letterOf;
  letterOf.reserve(map.names.size());
  for (const MapName& name : map.names) {
    letterOf.push_back(uint8_t(LetterOf(name.name)));
    used[letterOf.back()] = true;
  }
  used[0] = true;                      // the navigation leads to A's page, which is always there
  std::vector<std::string> lineHrefs;  // the names pages stand at the top, as the files' paths
  for (const std::string& page : facts.pages) lineHrefs.push_back(UrlPath(page) + "#L");
  std::string out;
  for (size_t letter = 0; letter < 27; ++letter) {
    if (!used[letter]) continue;
    const std::string page = NamesPageOf(std::string(1, kLetters[letter]));
    PageFile file(folder, page);
    StartPage(out, page, std::string("Names: ") + kLetters[letter], charset);
    out += std::string("<h1>Names: ") + kLetters[letter] + "</h1>\n";
    AppendLetters(out, used);
    out += "<p class=\"dim\">Each use by its line; * marks a use outside every block.</p>\n";
    for (size_t n = 0; n < map.names.size(); ++n) {
      if (letterOf[n] != letter) continue;
      AppendEntry(out, facts, map.names[n], lineHrefs, charset);
      file.WriteIfFull(out);
    }
    EndPage(out, page);
    file.Write(out);
    file.Close();
  }
}

}  // namespace site
