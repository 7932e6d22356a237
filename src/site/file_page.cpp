#include "site/file_page.h"

#include <algorithm>

#include "site/site_facts.h"
#include "site/site_paths.h"

namespace site {

namespace {

constexpr int kTabStop = 8;

// Program text of a line, its tabs made blanks up to the next stop (`shown`
// counts the characters of the line shown so far).
void AppendCode(std::string& out, std::string_view bytes, const HtmlCharset& charset, long& shown) {
  while (!bytes.empty()) {
    const size_t tab = bytes.find('\t');
    const std::string_view run = bytes.substr(0, tab);
    AppendHtmlText(out, run, charset);
    shown += long(run.size());
    if (tab == std::string_view::npos) return;
    const long blanks = kTabStop - shown % kTabStop;
    out.append(size_t(blanks), ' ');
    shown += blanks;
    bytes.remove_prefix(tab + 1);
  }
}

// The element a span of each kind is shown in; none for operators.
const char* OpenTag(lang::SpanKind kind) {
  switch (kind) {
    case lang::SpanKind::keyword:
      return "<b>";
    case lang::SpanKind::comment:
      return "<i class=\"c\">";
    case lang::SpanKind::literal:
      return "<span class=\"s\">";
    case lang::SpanKind::number:
      return "<span class=\"u\">";
    case lang::SpanKind::directive:
      return "<span class=\"p\">";
    case lang::SpanKind::member:
      return "<span class=\"m\">";
    case lang::SpanKind::macro:
      return "<span class=\"o\">";
    case lang::SpanKind::function:
      return "<span class=\"f\">";
    default:
      return "";
  }
}

const char* CloseTag(lang::SpanKind kind) {
  switch (kind) {
    case lang::SpanKind::keyword:
      return "</b>";
    case lang::SpanKind::comment:
      return "</i>";
    case lang::SpanKind::op:
    case lang::SpanKind::name:
      return "";
    default:
      return "</span>";
  }
}

// Walks the file's calls and definitions in line and column order beside its
// lines, so that each name span finds the call or definition that stands at it.
class Places {
 public:
  Places(const SiteFacts& facts, int file, const lang::ProgramFacts& program)
      : facts_(facts), file_(size_t(file)), program_(program), hrefs_(program.names.size()) {
    // The reader gives the uses in line and column order as a rule; only when
    // it does not is an order of them kept (4 bytes a use).
    const std::vector<lang::NameRef>& refs = program.refs;
    if (std::is_sorted(refs.begin(), refs.end(), Before)) return;
    order_.resize(refs.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&refs](uint32_t a, uint32_t b) { return Before(refs[a], refs[b]); });
  }

  // The href of the entry of the variable used at (line, column) from `page`;
  // "" when no use of a variable stands there (a routine's or a file's name) or
  // the name has no entry.
  const std::string& NameHrefAt(long line, long column, std::string_view page) {
    static const std::string kNone;
    const size_t count = program_.refs.size();
    auto at = [&](size_t i) -> const lang::NameRef& {
      return program_.refs[order_.empty() ? i : order_[i]];
    };
    while (ref_ < count && (long(at(ref_).line) < line ||
                            (long(at(ref_).line) == line && long(at(ref_).column) < column)))
      ++ref_;
    if (ref_ == count || long(at(ref_).line) != line || long(at(ref_).column) != column)
      return kNone;
    const lang::NameId name = at(ref_).name;
    if (name >= hrefs_.size()) return kNone;
    Href& href = hrefs_[name];
    if (!href.known) {
      href.text = facts_.NameHref(page, program_.Text(name));
      href.known = true;
    }
    return href.text;
  }

  // The call at (line, column), or -1.
  int CallAt(long line, long column) {
    return Find(facts_.callsOf[file_], call_, line, column, facts_.map.calls);
  }
  // The length of the call's target at (line, column); 0 when no call stands
  // there.
  size_t CallLengthAt(long line, long column) {
    const int call = CallAt(line, column);
    return call < 0 ? 0 : size_t(std::max(facts_.map.calls[size_t(call)].length, 0));
  }
  int DefinitionAt(long line, long column) {
    return Find(facts_.definitionsOf[file_], definition_, line, column, facts_.map.definitions);
  }

 private:
  template <typename Items>  // the record's definitions or calls
  static int Find(const std::vector<int>& list, size_t& next, long line, long column,
                  const Items& items) {
    auto before = [&](int i) {
      const auto& item = items[size_t(i)];
      return item.sourceLine < line || (item.sourceLine == line && item.column < column);
    };
    while (next < list.size() && before(list[next])) ++next;
    if (next == list.size()) return -1;
    const auto& item = items[size_t(list[next])];
    return item.sourceLine == line && item.column == column ? list[next] : -1;
  }

  static bool Before(const lang::NameRef& a, const lang::NameRef& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
  struct Href {
    std::string text;
    bool known = false;
  };
  const SiteFacts& facts_;
  size_t file_;
  const lang::ProgramFacts& program_;
  std::vector<uint32_t> order_;  // of program.refs by place; empty when they are in order
  std::vector<Href> hrefs_;      // of each name of the file, once worked out
  size_t call_ = 0, definition_ = 0, ref_ = 0;
};

// A name span: a call linked to its target, a definition to its callers,
// another name to its entry.
void AppendName(std::string& out, std::string_view word, long line, long column,
                const SiteFacts& facts, std::string_view page, Places& places,
                const HtmlCharset& charset, long& shown) {
  std::string owned;  // a call's or definition's href; a name's is the page's own
  std::string_view href;
  const char* kind = "";
  if (const int call = places.CallAt(line, column); call >= 0) {
    owned = facts.CallHref(page, call);
    kind = " class=\"k\"";
  } else if (const int def = places.DefinitionAt(line, column); def >= 0) {
    owned = Href(page, kRoutinesPage, "r" + std::to_string(def));
    kind = " class=\"d\"";
  }
  href = owned.empty() && !*kind ? std::string_view(places.NameHrefAt(line, column, page))
                                 : std::string_view(owned);
  if (href.empty()) {
    AppendCode(out, word, charset, shown);
    return;
  }
  out += "<a";
  out += kind;
  out += " href=\"";
  out += href;
  out += "\">";
  AppendCode(out, word, charset, shown);
  out += "</a>";
}

void AppendLine(std::string& out, std::string_view text, long line,
                const lang::ProgramFacts& program, const SiteFacts& facts, std::string_view page,
                Places& places, const HtmlCharset& charset) {
  const std::string id = LineId(line);
  out += "<span class=\"l\" id=\"" + id + "\"><a class=\"g\" href=\"#" + id + "\">" +
         std::to_string(line) + "</a>";
  long shown = 0;
  size_t at = 0;  // bytes of the line written
  if (size_t(line) <= program.lines.size()) {
    for (const lang::Span& span : program.SpansOf(uint32_t(line))) {
      const size_t begin = span.column - 1;
      if (begin < at || begin >= text.size()) continue;
      size_t length = std::min<size_t>(span.length, text.size() - begin);
      AppendCode(out, text.substr(at, begin - at), charset, shown);
      if (span.Kind() == lang::SpanKind::name) {
        // A call's target may run over several spans (SET PROCEDURE TO
        // lib\TOOLS): its link takes them all.
        length = std::min(text.size() - begin,
                          std::max(length, places.CallLengthAt(line, long(span.column))));
        AppendName(out, text.substr(begin, length), line, long(span.column), facts, page, places,
                   charset, shown);
      } else {
        const std::string_view word = text.substr(begin, length);
        out += OpenTag(span.Kind());
        AppendCode(out, word, charset, shown);
        out += CloseTag(span.Kind());
      }
      at = begin + length;
    }
  }
  if (at < text.size()) AppendCode(out, text.substr(at), charset, shown);
  out += "</span>";  // block elements: no line break between them in the <pre>
}

const char* KindName(MapKind kind) {
  return kind == MapKind::function ? "function" : "procedure";
}

// A call's place as a link: "MENU.PRG:5".
void AppendCallPlace(std::string& out, const SiteFacts& facts, std::string_view page, int call,
                     const HtmlCharset& charset) {
  const MapCallView c = facts.map.calls[size_t(call)];
  const std::string place = facts.PathOf(c.file) + ":" + std::to_string(c.sourceLine);
  AppendLink(out, Href(page, facts.pages[size_t(c.file)], LineId(c.sourceLine)), place, charset);
}

void AppendDefinitions(std::string& out, const SiteFacts& facts, int file, std::string_view page,
                       const HtmlCharset& charset) {
  const std::vector<int>& definitions = facts.definitionsOf[size_t(file)];
  if (definitions.empty()) return;
  out += "<h2>Procedures and functions</h2>\n<table class=\"defs\">\n";
  for (int d : definitions) {
    const MapDefinition& def = facts.map.definitions[size_t(d)];
    out += "<tr><td><a href=\"#" + LineId(def.sourceLine) + "\">";
    AppendHtmlText(out, facts.Spelling(d), charset);
    out += std::string("</a></td><td>") + KindName(def.kind) + "</td><td>";
    const std::vector<int>& callers = facts.callersOf[size_t(d)];
    if (callers.empty())
      out += "<span class=\"dim\">not called</span>";
    else
      out += "called from ";
    for (size_t i = 0; i < callers.size(); ++i) {
      if (i > 0) out += ", ";
      AppendCallPlace(out, facts, page, callers[i], charset);
    }
    out += "</td></tr>\n";
  }
  out += "</table>\n";
}

void AppendReachedBy(std::string& out, const SiteFacts& facts, int file, std::string_view page,
                     const HtmlCharset& charset) {
  const MapFile& f = facts.map.files[size_t(file)];
  out += "<p class=\"dim\">" + std::to_string(f.sourceLines) + " lines; ";
  if (f.reachedBy.empty()) {
    out += "no main reaches this file</p>\n";
    return;
  }
  out += "reached from ";
  for (size_t i = 0; i < f.reachedBy.size(); ++i) {
    if (i > 0) out += ", ";
    const int main = f.reachedBy[i];
    AppendLink(out, Href(page, facts.pages[size_t(main)]), facts.PathOf(main), charset);
  }
  out += "</p>\n";
}

}  // namespace

void WriteFilePage(const SiteFacts& facts, int file, std::string_view text,
                   const lang::ProgramFacts& program, const HtmlCharset& charset, std::string& out,
                   PageFile& page) {
  const std::string& name = facts.pages[size_t(file)];
  const std::string& path = facts.PathOf(file);
  StartPage(out, name, path, charset);
  out += "<h1>";
  AppendHtmlText(out, path, charset);
  out += "</h1>\n";
  AppendReachedBy(out, facts, file, name, charset);
  AppendDefinitions(out, facts, file, name, charset);
  out += "<pre class=\"src\">";
  Places places(facts, file, program);
  long line = 0;
  ForEachLine(text, [&](std::string_view bytes) {
    AppendLine(out, bytes, ++line, program, facts, name, places, charset);
    page.WriteIfFull(out);
  });
  out += "</pre>\n";
  EndPage(out, name);
  page.Write(out);
}

}  // namespace site
