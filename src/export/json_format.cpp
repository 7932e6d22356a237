// The JSON document: a small writer of members and values, the program's names decoded from
// their code page, and one function per member.
#include "export/json_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <utility>

#include "calls/call_graph.h"
#include "map/run_map.h"

namespace {

// Builds the text of the document; commas are placed by remembering whether a list or object
// has had an element yet. Each piece is composed in place in the text, in room asked for once.
class Json {
 public:
  // With `out`, the text is written out in blocks of kBlock bytes as it grows.
  Json(const CodePage& page, TextWriter* out) : page_(page), out_(out) {}

  void Open(char bracket) {
    char* p = Separated(Room(2));
    *p++ = bracket;
    End(p);
    first_ = true;
  }
  void Close(char bracket) {
    *Room(1) = bracket;
    ++used_;
    first_ = false;
  }
  void Flush() {
    if (out_) TextWriteBytes(*out_, std::string_view(text_.data(), used_));
    if (out_) used_ = 0;
  }
  // A member's name: Quillon's own, plain ASCII that needs no escape.
  void Key(std::string_view key) {
    char* p = Separated(Room(key.size() + 4));
    *p++ = '"';
    p = Put(p, key);
    *p++ = '"';
    *p++ = ':';
    End(p);
    afterKey_ = true;
  }
  // A text of the program, decoded from its code page.
  void Program(std::string_view bytes) {
    End(Separated(Room(1)));
    Quoted(bytes, &page_);
  }
  // A text of Quillon's own (ASCII).
  void Own(std::string_view text) {
    End(Separated(Room(1)));
    Quoted(text, nullptr);
  }
  // A path as the file system holds it: bytes, not program text. Valid UTF-8 passes through;
  // any other byte is escaped as the character of its value (\u00XX).
  void Path(std::string_view bytes) {
    End(Separated(Room(1)));
    Append("\"");
    size_t i = 0;
    while (i < bytes.size()) {
      i = PlainRun(bytes, i);
      if (i == bytes.size()) break;
      const uint8_t b = uint8_t(bytes[i]);
      if (b < 0x80) {
        EscapeAscii(b);
        ++i;
      } else if (size_t n = Utf8Length(bytes.substr(i))) {
        Append(bytes.substr(i, n));
        i += n;
      } else {
        HexEscape(b);
        ++i;
      }
    }
    Append("\"");
  }
  void Number(long value) {
    char* p = Separated(Room(24));
    End(std::to_chars(p, p + 22, value).ptr);
  }
  // A reference of the cross reference, {"listing_line":N,"outside_blocks":B}, put together at
  // once: a document holds millions of them.
  void Reference(long line, bool outsideBlocks) {
    char* p = Separated(Room(80));
    p = Put(p, "{\"listing_line\":");
    p = std::to_chars(p, p + 22, line).ptr;
    End(Put(p, outsideBlocks ? ",\"outside_blocks\":true}" : ",\"outside_blocks\":false}"));
  }
  void Bool(bool value) {
    End(Separated(Room(1)));
    Append(value ? "true" : "false");
  }
  void Null() {
    End(Separated(Room(1)));
    Append("null");
  }
  void Raw(std::string_view text) { Append(text); }
  std::string Take() {
    text_.resize(used_);
    used_ = 0;
    return std::move(text_);
  }

 private:
  // Room for `n` more bytes at the end of the text: a full block goes out first (to the
  // output), or the text grows (without one).
  char* Room(size_t n) {
    if (used_ + n > text_.size()) [[unlikely]]
      Grow(n);
    return text_.data() + used_;
  }
  [[gnu::noinline]] void Grow(size_t n) {
    if (out_ && used_ >= kBlock) Flush();
    if (used_ + n > text_.size()) text_.resize(std::max(used_ + n, 2 * kBlock + text_.size()));
  }
  void End(char* p) { used_ = size_t(p - text_.data()); }
  static char* Put(char* p, std::string_view bytes) {
    std::memcpy(p, bytes.data(), bytes.size());
    return p + bytes.size();
  }
  void Append(std::string_view bytes) { End(Put(Room(bytes.size()), bytes)); }

  // The comma before an element but the first (none after a key), at `p`.
  char* Separated(char* p) {
    if (afterKey_) {
      afterKey_ = false;
      return p;
    }
    if (!first_) *p++ = ',';
    first_ = false;
    return p;
  }
  // Appends the bytes from `i` on up to the first that is not plain ASCII (a control byte, DEL,
  // a quote, a backslash or a byte above 127), all at once; returns where that byte is.
  size_t PlainRun(std::string_view bytes, size_t i) {
    const size_t from = i;
    while (i < bytes.size() && IsPlain(uint8_t(bytes[i]))) ++i;
    Append(bytes.substr(from, i - from));
    return i;
  }
  static bool IsPlain(uint8_t b) { return b >= 0x20 && b < 0x7f && b != '"' && b != '\\'; }

  // An ASCII byte that is not plain: a quote or backslash after a backslash, every control byte
  // (0 to 31) and DEL as \u00XX, so that no raw control byte is left in a string.
  void EscapeAscii(uint8_t b) {
    if (b == '"' || b == '\\') {
      const char escape[2] = {'\\', char(b)};
      Append(std::string_view(escape, 2));
    } else {
      HexEscape(b);
    }
  }
  void HexEscape(uint8_t b) {
    static const char kHex[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
    Append(std::string_view(escape, 6));
  }

  // The length of the UTF-8 sequence that `bytes` starts with (2 to 4), or 0 when it starts
  // with none: overlong forms, surrogates and values past U+10FFFF are none.
  static size_t Utf8Length(std::string_view bytes) {
    const auto at = [&](size_t k) { return k < bytes.size() ? uint8_t(bytes[k]) : 0; };
    const auto follows = [&](size_t k) { return (at(k) & 0xc0) == 0x80; };
    const uint8_t b = at(0), c = at(1);
    if (b >= 0xc2 && b <= 0xdf) return follows(1) ? 2 : 0;
    if (b >= 0xe0 && b <= 0xef) {
      const bool ok = (b == 0xe0 ? c >= 0xa0 : b == 0xed ? c < 0xa0 : true);
      return ok && follows(1) && follows(2) ? 3 : 0;
    }
    if (b >= 0xf0 && b <= 0xf4) {
      const bool ok = (b == 0xf0 ? c >= 0x90 : b == 0xf4 ? c < 0x90 : true);
      return ok && follows(1) && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
  }

  // With `page`, the bytes above 127 are program text decoded from it; without, they are kept.
  void Quoted(std::string_view bytes, const CodePage* page) {
    Append("\"");
    size_t i = 0;
    while (i < bytes.size()) {
      i = PlainRun(bytes, i);
      if (i == bytes.size()) break;
      const uint8_t b = uint8_t(bytes[i++]);
      if (b < 0x80) {
        EscapeAscii(b);
      } else if (!page) {
        Append(std::string_view(bytes.data() + i - 1, 1));
      } else {
        const CodePage::Entry& e = page->entries[b];
        if (e.length == 1 && !IsPlain(uint8_t(e.bytes[0])) && uint8_t(e.bytes[0]) < 0x80)
          EscapeAscii(uint8_t(e.bytes[0]));  // a page that maps a byte to ASCII
        else
          Append(std::string_view(e.bytes, e.length));
      }
    }
    Append("\"");
  }

  static constexpr size_t kBlock = size_t(1) << 20;  // bytes a write of the output moves
  const CodePage& page_;
  TextWriter* out_;
  std::string text_;  // its first used_ bytes are the text not yet written out
  size_t used_ = 0;
  bool first_ = true;
  bool afterKey_ = false;
};

std::string_view KindName(MapKind kind) {
  switch (kind) {
    case MapKind::file:
      return "file";
    case MapKind::function:
      return "function";
    case MapKind::procedure:
      break;
  }
  return "procedure";
}

// A file's path as found on disk, relative to the main program's folder; `workFolder` is the
// current folder, asked once for all the files.
std::string RelativePath(const std::string& file, const std::filesystem::path& mainFolder,
                         const std::filesystem::path& workFolder) {
  std::filesystem::path found = ResolveFileName(file);
  if (found.is_relative()) {
    if (workFolder.empty()) return file;  // the current folder is gone
    found = workFolder / found;
  }
  found = found.lexically_normal();  // ./src/MAIN.PRG and ../app/Main as well
  std::filesystem::path relative = found.lexically_relative(mainFolder);
  return relative.empty() ? file : relative.generic_string();
}

void Files(Json& j, const RunMap& map, const std::string& programFolder) {
  std::error_code error;
  std::filesystem::path mainFolder =
      std::filesystem::absolute(programFolder.empty() ? "." : programFolder, error)
          .lexically_normal();
  const std::filesystem::path workFolder = std::filesystem::current_path(error);
  j.Key("files");
  j.Open('[');
  for (const MapFile& f : map.files) {
    j.Open('{');
    j.Key("name");
    j.Program(f.name);
    j.Key("path");
    // The language reading found the file by its name on disk.
    j.Path(map.places ? f.path : RelativePath(programFolder + f.name, mainFolder, workFolder));
    j.Key("first_line");
    j.Number(f.firstLine);
    j.Key("last_line");
    j.Number(f.lastLine);
    j.Key("source_lines");
    j.Number(f.sourceLines);
    if (map.places) {
      j.Key("reached_by");
      j.Open('[');
      for (int main : f.reachedBy) j.Path(map.files[size_t(main)].path);
      j.Close(']');
    }
    j.Close('}');
  }
  j.Close(']');
}

// The place of a fact, in the record's second version: the file as on disk (relative to the
// main program's folder), line, column and length.
void Place(Json& j, const RunMap& map, int file, long line, long column, long length) {
  if (!map.places) return;
  j.Key("path");
  j.Path(map.files[size_t(file)].path);
  if (line >= 0) {
    j.Key("line");
    j.Number(line);
  }
  j.Key("column");
  j.Number(column);
  j.Key("length");
  j.Number(length);
}

void Definitions(Json& j, const RunMap& map) {
  j.Key("definitions");
  j.Open('[');
  for (const MapDefinition& d : map.definitions) {
    j.Open('{');
    j.Key("name");
    j.Program(d.name);
    j.Key("kind");
    j.Own(KindName(d.kind));
    j.Key("file");
    j.Program(map.files[size_t(d.file)].name);
    j.Key("line");
    j.Number(d.sourceLine);
    j.Key("begin");
    j.Number(d.beginLine);
    j.Key("end");
    if (d.endLine > 0)
      j.Number(d.endLine);
    else
      j.Null();
    Place(j, map, d.file, -1, d.column, d.length);
    j.Close('}');
  }
  j.Close(']');
}

void Calls(Json& j, const RunMap& map, const CallReport& report) {
  j.Key("calls");
  j.Open('[');
  for (const ResolvedCall& c : report.calls) {
    const MapCallView call = map.calls[size_t(c.call)];
    j.Open('{');
    j.Key("caller");
    j.Program(CallNodeName(map, c.caller));
    j.Key("caller_kind");
    j.Own(CallNodeKind(map, c.caller));
    j.Key("target");
    j.Program(CallTargetName(map, c));
    j.Key("target_kind");
    j.Own(CallTargetKindName(c.kind));
    j.Key("file");
    j.Program(map.files[size_t(call.file)].name);
    j.Key("line");
    j.Number(call.sourceLine);
    j.Key("listing_line");
    j.Number(call.listingLine);
    Place(j, map, call.file, -1, call.column, call.length);
    j.Close('}');
  }
  j.Close(']');
}

void Names(Json& j, const RunMap& map) {
  j.Key("names");
  j.Open('[');
  if (map.refSpill) map.refSpill->Rewind();
  for (const MapName& n : map.names) {
    j.Open('{');
    j.Key("name");
    j.Program(n.name);
    j.Key("refs");
    j.Open('[');
    if (map.refSpill) {  // the references wait in their file, in this order
      for (size_t i = 0; i < n.refCount; ++i) {
        const MapRef ref = map.refSpill->Next();
        j.Reference(ref < 0 ? -long(ref) : long(ref), ref < 0);
      }
      j.Close(']');
      j.Close('}');
      continue;
    }
    const MapRef* refs = MapRefsOf(map, n);
    for (size_t i = 0; i < n.refCount; ++i) {
      const long line = refs[i] < 0 ? -long(refs[i]) : long(refs[i]);
      if (!map.places) {
        j.Reference(line, refs[i] < 0);
        continue;
      }
      j.Open('{');
      j.Key("listing_line");
      j.Number(line);
      j.Key("outside_blocks");
      j.Bool(refs[i] < 0);
      const MapPlace& at = map.refPlaces[n.firstRef + i];
      Place(j, map, at.file, at.line, at.column, at.length);
      j.Close('}');
    }
    j.Close(']');
    j.Close('}');
  }
  j.Close(']');
}

std::string_view MarkName(CallTreeRow::Mark mark) {
  switch (mark) {
    case CallTreeRow::Mark::root:
      return "root";
    case CallTreeRow::Mark::expanded:
      return "expanded";
    case CallTreeRow::Mark::seeAbove:
      return "see_above";
    case CallTreeRow::Mark::recursive:
      return "recursive";
    case CallTreeRow::Mark::missing:
      break;
  }
  return "missing";
}

void Tree(Json& j, const RunMap& map, const CallReport& report) {
  j.Key("call_tree");
  j.Open('[');
  for (const CallTreeRow& row : report.tree) {
    j.Open('{');
    j.Key("depth");
    j.Number(row.depth);
    j.Key("target");
    if (row.call < 0) {
      j.Program(map.files[size_t(row.rootFile)].name);
      j.Key("target_kind");
      j.Own("file");
      j.Key("listing_line");
      j.Null();
    } else {
      const ResolvedCall& c = report.calls[size_t(row.call)];
      j.Program(CallTargetName(map, c));
      j.Key("target_kind");
      j.Own(CallTargetKindName(c.kind));
      j.Key("listing_line");
      j.Number(map.calls[size_t(c.call)].listingLine);
    }
    j.Key("mark");
    j.Own(MarkName(row.mark));
    j.Close('}');
  }
  j.Close(']');
}

void NameList(Json& j, std::string_view key, const std::vector<std::string>& names) {
  j.Key(key);
  j.Open('[');
  for (const std::string& n : names) j.Program(n);
  j.Close(']');
}

void Checks(Json& j, const RunMap& map, const CallReport& report) {
  const CallChecks& checks = report.checks;
  std::vector<std::string> missing, never, twice, once;
  for (const MissingTarget& m : checks.missing) missing.push_back(m.name);
  for (int d : checks.neverCalled) never.push_back(UpperName(map.definitions[size_t(d)].name));
  for (const DefinedMoreThanOnce& t : checks.definedTwice) twice.push_back(t.name);
  for (int n : checks.usedOnce) once.push_back(UpperName(map.names[size_t(n)].name));
  j.Key("checks");
  j.Open('{');
  NameList(j, "missing", missing);
  NameList(j, "never_called", never);
  NameList(j, "defined_more_than_once", twice);
  NameList(j, "used_once", once);
  if (map.places) {
    j.Key("same_10");
    j.Open('[');
    for (const AlikeInTen& group : checks.sameTen) {
      j.Open('{');
      j.Key("first_10");
      j.Program(group.first10);
      j.Key("names");
      j.Open('[');
      for (int n : group.names) {
        const MapName& name = map.names[size_t(n)];
        const MapPlace& at = map.refPlaces[name.firstRef];
        j.Open('{');
        j.Key("name");
        j.Program(name.name);
        Place(j, map, at.file, at.line, at.column, at.length);
        j.Close('}');
      }
      j.Close(']');
      j.Close('}');
    }
    j.Close(']');
    j.Key("dynamic_calls");
    j.Number(map.dynamicCalls);
  }
  j.Close('}');
}

// The labels of the totals block and their members.
struct TotalName {
  std::string_view label, key;
};
// Labels are compared exactly with those in `map.totals`, so a label reworded there must be
// changed here too, or its total drops out of the document without an error.
const TotalName kTotals[] = {
    {"Number Include Files", "include_files"},
    {"Total Number Procedures", "procedures"},
    {"Total Different Variables", "different_variables"},
    {"Total Variables Used", "variables_used"},
    {"Total Lines Processed", "lines_processed"},
    {"Cross Reference Pages", "cross_reference_pages"},
    {"Total Pages in Listing", "pages_in_listing"},
};

void Totals(Json& j, const RunMap& map) {
  j.Key("totals");
  j.Open('{');
  for (const auto& [label, value] : map.totals)
    for (const TotalName& t : kTotals)
      if (label == t.label) {
        j.Key(t.key);
        // strtol skips leading blanks, stops at the first character that is not a digit and gives
        // 0 for a text without a number.
        j.Number(std::strtol(value.c_str(), nullptr, 10));
      }
  j.Close('}');
}

void WriteDocument(Json& j, const RunMap& map, const std::string& programFolder);

class JsonFormat : public TextFormat {
 public:
  JsonFormat(const RunMap& map, std::string folder, const CodePage& page)
      : map_(map), folder_(std::move(folder)), page_(page) {}
  // The text of the run is dropped: what came into the buffer as it is, at each line end.
  void Text(TextWriter&, std::string_view) override {}
  void Drawn(TextWriter&, std::string_view) override {}
  void Emphasis(TextWriter&, bool, bool) override {}
  void LineEnd(TextWriter& w) override { Drop(w); }
  void PageBreak(TextWriter& w) override { Drop(w); }
  void Finish(TextWriter& w) override {
    Drop(w);
    if (map_.totals.empty()) return;  // the run did not finish
    Json j(page_, &w);
    WriteDocument(j, map_, folder_);
    j.Flush();
  }

 private:
  static void Drop(TextWriter& w) {
    if (w.textDropped) w.used = 0;
  }

  const RunMap& map_;
  std::string folder_;
  CodePage page_;
};

void WriteDocument(Json& j, const RunMap& map, const std::string& programFolder) {
  const CallReport report = AnalyseCalls(map);
  j.Open('{');
  j.Key("format");
  j.Own("quillon");
  // Version 2 adds the places of the language reading; every member of version 1 stays.
  j.Key("version");
  j.Number(map.places ? 2 : 1);
  j.Key("main");
  if (map.files.empty())
    j.Null();
  else
    j.Program(map.files[0].name);
  Files(j, map, programFolder);
  Definitions(j, map);
  Calls(j, map, report);
  Names(j, map);
  Tree(j, map, report);
  Checks(j, map, report);
  Totals(j, map);
  j.Close('}');
  j.Raw("\n");
}

}  // namespace

std::string JsonDocument(const RunMap& map, const std::string& programFolder,
                         const CodePage& programText) {
  // With no writer nothing is flushed on the way, so Take returns the whole document. Unlike
  // Finish, this path does not test the totals: if they are empty, it writes an empty `totals`
  // object.
  Json j(programText, nullptr);
  WriteDocument(j, map, programFolder);
  return j.Take();
}

std::unique_ptr<TextFormat> MakeJsonFormat(const RunMap& map, const std::string& programFolder,
                                           const CodePage& programText) {
  return std::make_unique<JsonFormat>(map, programFolder, programText);
}

void UseJsonFormat(TextWriter& out, const RunMap& map, const std::string& programFolder,
                   const CodePage& programText) {
  out.format = MakeJsonFormat(map, programFolder, programText);
  out.textDropped = true;
}
