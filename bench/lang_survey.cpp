// lang_survey: the language reading measured on a folder of real programs.
//
//   lang_survey dbase|foxpro|clipper FOLDER...     one summary line per folder
//   lang_survey LANG --dump FILE                    each line with its depths and flags
//
// For each folder (every *.prg below it, any letter case): the files that end at depth 0 and
// never go below it; the definitions found against a plain count of the definition lines
// outside comments (and how many of those lines a definition begins on); the places that do
// not point at their name; the names in the cross reference that are keywords; the time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lang/keywords.h"
#include "lang/program_facts.h"

using namespace lang;
namespace fs = std::filesystem;

namespace {

// The file is read in binary so that CR, LF and Ctrl-Z bytes reach the reader and Lines unchanged.
// A file that can't be opened gives an empty string, so it is surveyed as a program of no lines.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Splits at CR, LF or CR LF without copying: the views point into the caller's text, which must
// outlive them. A line end after the last line adds no empty line, so "a\r\n" gives one line and
// "a\n\nb" gives three, the middle one empty.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Whatever follows the first Ctrl-Z is not part of the program, so it is cut off before any line
  // is counted.
  size_t stop = text.find('\x1A');
  if (stop != std::string_view::npos) text = text.substr(0, stop);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    // CR LF counts as one end: for "a\r\nb" end is 1, the CR moves pos to 2 and the LF to 3, where
    // the next line begins. An LF followed by a CR is two ends.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n' && (pos == end || pos == end + 1)) ++pos;
  }
  return lines;
}

// Changes byte for byte, so the result is as long as the input; PlaceIs relies on that when it
// compares a piece of a line with a name.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperByte(c);
  return u;
}

// Skips blanks from pos, returns the run of name bytes there and leaves pos just after it, so a
// second call reads the next word. The result is empty when something other than a name byte comes
// first.
std::string_view FirstWord(std::string_view line, size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  size_t begin = pos;
  while (pos < line.size() && IsNameByte(line[pos])) ++pos;
  return line.substr(begin, pos - begin);
}

// The lines a grep for definitions finds: PROCEDURE/FUNCTION (4 letters or more, any prefix
// STATIC, INIT, EXIT, PROTECTED, HIDDEN) then a name; Clipper METHOD name ... CLASS. Lines
// inside /* */ and TEXT ... ENDTEXT and comment lines are left out.
std::vector<uint32_t> GrepDefinitions(const std::vector<std::string_view>& lines, Lang lang) {
  std::vector<uint32_t> found;
  // Both states carry over from line to line, so the lines must be taken in order.
  bool inBlock = false, inText = false;
  for (uint32_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (lang == Lang::clipper) {
      bool wasInBlock = inBlock;
      size_t open = line.find("/*"), close = line.find("*/");
      if (inBlock && close != std::string_view::npos)
        inBlock = false;
      else if (!inBlock && open != std::string_view::npos &&
               (close == std::string_view::npos || close < open))
        inBlock = true;
      if (wasInBlock) continue;
    }
    size_t pos = 0;
    std::string_view word = FirstWord(line, pos);
    std::string w = Upper(word);
    if (inText) {  // TEXT ... ENDTEXT is text, whatever it holds
      // ENDTEXT may be shortened to four letters: "ENDT" ends the text, "END" does not. The
      // closing line itself is never tested for a definition.
      inText = !(w.size() >= 4 && std::string_view("ENDTEXT").starts_with(w));
      continue;
    }
    // With an equals sign later on the line, TEXT is taken for a variable being assigned, as in
    // "TEXT = 1". Taking that for a text block would hide the definitions after it.
    if (w == "TEXT" && line.find('=', pos) == std::string_view::npos) {
      inText = true;
      continue;
    }
    // One prefix is dropped and the word after it is tested instead; pos moves on with it, so the
    // name is still looked for behind the right word.
    if (w == "STATIC" || w == "INIT" || w == "EXIT" || w == "PROTECTED" || w == "HIDDEN")
      w = Upper(FirstWord(line, pos));
    bool method =
        lang == Lang::clipper && w == "METHOD" && Upper(line).find(" CLASS ") != std::string::npos;
    if (!method && !Abbreviates(w, "PROCEDURE") && !Abbreviates(w, "FUNCTION")) continue;
    // "PROC Main" counts and "PRO Main" does not. This also drops the empty word of a line that
    // begins with no name byte.
    if (w.size() < 4) continue;
    // At least one blank and then the start of a name must follow, which leaves out "PROC = 1" and
    // "FUNCTION(".
    size_t name = pos;
    while (name < line.size() && (line[name] == ' ' || line[name] == '\t')) ++name;
    if (name == pos || name >= line.size() || !IsNameStart(line[name])) continue;
    // Line numbers count from 1, as in the facts they are compared with.
    found.push_back(i + 1);
  }
  return found;
}

// The sums for one folder, filled by Survey one file at a time. The sample lists stop growing at a
// fixed size, but the counters beside them go on, so the summary line stays exact.
struct Totals {
  size_t files = 0, atZero = 0, lines = 0, definitions = 0, grepped = 0, matched = 0;
  size_t places = 0, badPlaces = 0, refs = 0, keywordRefs = 0, members = 0, calls = 0;
  size_t dynamic = 0;
  double seconds = 0;
  std::map<std::string, size_t> keywordNames;
  std::map<std::string, std::string> keywordSamples;
  std::vector<std::string> badFiles, missedDefinitions, badPlaceSamples, extraDefinitions;
  std::set<std::string> defined, stems;                      // across the folder
  // Kept until the whole folder is read, since the routine or file a DO names may come in a later
  // file.
  std::vector<std::pair<std::string, std::string>> doCalls;  // target, place
  size_t missing = 0;
  std::map<std::string, size_t> missingNames;
};

// Line and column count from 1, and upper must already be in upper case. For "DO Greet", column 4
// and GREET, 3 + 5 = 8 just fits the 8 bytes, and the 5 bytes from offset 3 match. Zeros are
// refused first because subtracting 1 from them would wrap around.
bool PlaceIs(const std::vector<std::string_view>& lines, uint32_t line, uint32_t column,
             std::string_view upper) {
  if (line == 0 || line > lines.size() || column == 0) return false;
  std::string_view text = lines[line - 1];
  if (column - 1 + upper.size() > text.size()) return false;
  return Upper(text.substr(column - 1, upper.size())) == upper;
}

void Survey(const fs::path& file, Lang lang, Totals& t) {
  std::string text = ReadFile(file);
  // Only ReadProgram is timed; reading the file and the checks below stay out of the figure per
  // line.
  auto start = std::chrono::steady_clock::now();
  ProgramFacts facts = ReadProgram(text, lang);
  t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::string_view> lines = Lines(text);
  ++t.files;
  t.lines += lines.size();
  // A block left open is a fault even where the next routine's beginning ends it.
  bool unclosed = false;
  for (const Block& b : facts.blocks) unclosed = unclosed || !b.closed;
  if (facts.finalDepth == 0 && facts.lowestDepth >= 0 && !unclosed)
    ++t.atZero;
  else if (t.badFiles.size() < 400)
    t.badFiles.push_back(file.string() + " final " + std::to_string(facts.finalDepth) + " lowest " +
                         std::to_string(facts.lowestDepth) + (unclosed ? " unclosed" : ""));
  // A set of lines, so two definitions that begin on the same line count once when compared with
  // the grep.
  std::set<uint32_t> begins;
  for (const Definition& d : facts.definitions) {
    // GrepDefinitions looks for no class lines, so counting classes here would upset the
    // comparison.
    if (d.kind == DefinitionKind::klass) continue;
    ++t.definitions;
    begins.insert(d.beginLine);
    ++t.places;
    if (!PlaceIs(lines, d.place.line, d.place.column, facts.Text(d.name)) ||
        d.place.length != facts.Text(d.name).size()) {
      ++t.badPlaces;
      if (t.badPlaceSamples.size() < 30)
        t.badPlaceSamples.push_back(file.string() + ":" + std::to_string(d.place.line) +
                                    " definition " + std::string(facts.Text(d.name)));
    }
  }
  std::vector<uint32_t> grepped = GrepDefinitions(lines, lang);
  std::set<uint32_t> grepSet(grepped.begin(), grepped.end());
  // Definitions on lines the grep did not find. Here and below, lines is indexed by line number
  // less 1, which relies on ReadProgram and Lines splitting the text alike.
  for (uint32_t line : begins)
    if (!grepSet.count(line) && t.extraDefinitions.size() < 200)
      t.extraDefinitions.push_back(file.string() + ":" + std::to_string(line) + ": " +
                                   std::string(lines[line - 1].substr(0, 100)));
  for (uint32_t line : grepped) {
    ++t.grepped;
    if (begins.count(line))
      ++t.matched;
    else if (t.missedDefinitions.size() < 400)
      t.missedDefinitions.push_back(file.string() + ":" + std::to_string(line) + ": " +
                                    std::string(lines[line - 1].substr(0, 100)));
  }
  // Counts each place it is given, good or bad, for names and members. Definitions and calls do
  // the same in their own loops because they also compare the length of the place.
  auto check = [&](const NameRef& r, const char* what) {
    ++t.places;
    if (!PlaceIs(lines, r.line, r.column, facts.Text(r.name))) {
      ++t.badPlaces;
      if (t.badPlaceSamples.size() < 30)
        t.badPlaceSamples.push_back(file.string() + ":" + std::to_string(r.line) + " " + what +
                                    " " + std::string(facts.Text(r.name)));
    }
  };
  for (const NameRef& r : facts.refs) {
    check(r, "name");
    ++t.refs;
    std::string_view name = facts.Text(r.name);
    if (CommandOf(name, lang) != Command::none || ClauseOf(name, lang) != Clause::none ||
        (lang == Lang::foxpro &&
         (name == "AND" || name == "OR" || name == "NOT" || name == "THEN" || name == "IN"))) {
      ++t.keywordRefs;
      // The count before the increment is tested, so the first two uses (0 and 1) leave a sample
      // and later ones only add to the count.
      if (t.keywordNames[std::string(name)]++ < 2)
        t.keywordSamples[std::string(name)] += " " + file.filename().string() + ":" +
                                               std::to_string(r.line) + ": " +
                                               std::string(lines[r.line - 1].substr(0, 90)) + "\n";
    }
  }
  for (const NameRef& r : facts.members) check(r, "member"), ++t.members;
  t.stems.insert(Upper(file.stem().string()));
  for (const Definition& d : facts.definitions) t.defined.insert(std::string(facts.Text(d.name)));
  for (const Call& c : facts.calls)
    if (c.kind == CallKind::program || c.kind == CallKind::file)
      t.doCalls.push_back({std::string(facts.Text(c.target)),
                           file.filename().string() + ":" + std::to_string(c.place.line)});
  for (const Call& c : facts.calls) {
    ++t.calls;
    // A dynamic call is counted, but its place is not compared with a name.
    if (c.kind == CallKind::dynamic) {
      ++t.dynamic;
      continue;
    }
    ++t.places;
    if (!PlaceIs(lines, c.place.line, c.place.column, facts.Text(c.target)) ||
        c.place.length != facts.Text(c.target).size()) {
      ++t.badPlaces;
      if (t.badPlaceSamples.size() < 30)
        t.badPlaceSamples.push_back(file.string() + ":" + std::to_string(c.place.line) + " call " +
                                    std::string(facts.Text(c.target)));
    }
  }
}

bool IsProgram(const fs::path& path) {
  std::string ext = Upper(path.extension().string());
  return ext == ".PRG";
}

void Dump(const fs::path& file, Lang lang) {
  std::string text = ReadFile(file);
  ProgramFacts facts = ReadProgram(text, lang);
  std::vector<std::string_view> lines = Lines(text);
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (uint32_t i = 0; i < lines.size() && i < facts.lines.size(); ++i) {
    const LineFacts& l = facts.lines[i];
    // The columns are line number, depth before, depth after, then o for opens, c for closes, D
    // for definition and t for text. The length is passed with the line because a view has no
    // ending zero.
    std::printf("%5u %3d %3d %c%c%c%c %.*s\n", i + 1, l.depthBefore, l.depthAfter,
                l.flags & kLineOpens ? 'o' : ' ', l.flags & kLineCloses ? 'c' : ' ',
                l.flags & kLineDefinition ? 'D' : ' ', l.flags & kLineText ? 't' : ' ',
                int(lines[i].size()), lines[i].data());
  }
  for (const Block& b : facts.blocks)
    if (!b.closed)
      std::printf("unclosed %u: %.*s\n", b.beginLine,
                  int(std::min<size_t>(100, lines[b.beginLine - 1].size())),
                  lines[b.beginLine - 1].data());
  for (const Definition& d : facts.definitions)
    std::printf("def %s %u-%u\n", facts.QualifiedName(d).c_str(), d.beginLine, d.endLine);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lang_survey dbase|foxpro|clipper FOLDER... | --dump FILE\n");
    return 2;
  }
  std::string name = argv[1];
  // Any word other than foxpro or clipper selects dBASE.
  Lang lang = name == "foxpro" ? Lang::foxpro : name == "clipper" ? Lang::clipper : Lang::dbase;
  if (std::string(argv[2]) == "--dump" && argc > 3) {
    Dump(argv[3], lang);
    return 0;
  }
  bool verbose = std::getenv("LANG_SURVEY_VERBOSE") != nullptr;
  std::printf("%-28s %6s %9s %8s %17s %17s %9s %8s %7s %7s\n", "folder", "files", "lines", "depth0",
              "definitions", "at grep lines", "bad place", "kw names", "missing", "us/line");
  for (int i = 2; i < argc; ++i) {
    // Fresh for each folder, so a DO is never matched with a routine of another folder on the
    // command line.
    Totals t;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
      if (entry.is_regular_file() && IsProgram(entry.path())) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the capped samples the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) Survey(file, lang, t);
    // A DO whose target is no routine of the folder and no program file in it.
    for (const auto& [target, place] : t.doCalls) {
      // Reduces a target to the bare name held in stems: "SUB\MENU.PRG" loses its extension, then
      // its folder, and leaves "MENU". The routine names are compared with the whole target
      // instead.
      std::string stem = target.substr(0, target.find('.'));
      size_t slash = stem.find_last_of("\\/");
      if (slash != std::string::npos) stem = stem.substr(slash + 1);
      if (t.defined.count(target) || t.stems.count(stem)) continue;
      // Counts calls, not names: three calls of one absent program add 3, though it is printed
      // once.
      ++t.missing;
      if (t.missingNames[target]++ == 0 && verbose)
        std::printf("  missing: %s (%s)\n", target.c_str(), place.c_str());
    }
    // Nothing out of nothing is 100 percent, so an empty folder shows no false failure and nothing
    // is divided by zero.
    auto pct = [](size_t a, size_t b) { return b ? 100.0 * double(a) / double(b) : 100.0; };
    std::printf("%-28s %6zu %9zu %7.2f%% %8zu/%-8zu %8zu=%6.2f%% %9zu %8zu %7zu %7.3f\n",
                fs::path(argv[i]).filename().c_str(), t.files, t.lines, pct(t.atZero, t.files),
                t.definitions, t.grepped, t.matched, pct(t.matched, t.grepped), t.badPlaces,
                t.keywordRefs, t.missing, t.lines ? t.seconds * 1e6 / double(t.lines) : 0.0);
    if (!verbose) continue;
    for (const std::string& s : t.badFiles) std::printf("  depth: %s\n", s.c_str());
    for (const std::string& s : t.missedDefinitions) std::printf("  missed: %s\n", s.c_str());
    for (const std::string& s : t.extraDefinitions) std::printf("  beyond grep: %s\n", s.c_str());
    for (const std::string& s : t.badPlaceSamples) std::printf("  place: %s\n", s.c_str());
    std::vector<std::pair<size_t, std::string>> top;
    for (const auto& [word, count] : t.keywordNames) top.push_back({count, word});
    // Sorting through reverse iterators puts the highest counts first, so the 40 printed are the
    // most frequent.
    std::sort(top.rbegin(), top.rend());
    for (size_t j = 0; j < top.size() && j < 40; ++j)
      std::printf("  keyword name: %s %zu\n%s", top[j].second.c_str(), top[j].first,
                  t.keywordSamples[top[j].second].c_str());
  }
  return 0;
}
