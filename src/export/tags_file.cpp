// The tags file: one tag per definition and per program file, sorted with case folded, written
// as the listing is written.
#include "export/tags_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>
#include <vector>

#include "map/run_map.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "platform/printer_device.h"

namespace {

constexpr std::string_view kHeader =
    "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
    "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/\n"
    "!_TAG_PROGRAM_NAME\tQuillon\t//\n";

struct Tag {
  std::string name, path;
  long line;
  char kind;
};

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return folded;
}

// The path of a source file from the tags file's folder.
std::string PathFrom(const std::filesystem::path& folder, const std::string& file) {
  std::error_code error;
  std::filesystem::path found = std::filesystem::absolute(ResolveFileName(file), error);
  if (error) return file;
  found = found.lexically_normal();  // ./src/MAIN.PRG and ../app/Main as well
  std::filesystem::path relative = found.lexically_relative(folder);
  return relative.empty() ? found.generic_string() : relative.generic_string();
}

// A name or path as a field of its line. One that holds a tab or a line end, which would break
// the line, is written with the escapes Universal Ctags uses (\t, \r, \n, and \\ for a
// backslash); any other is written as it is, as every tags reader takes it.
std::string Field(const std::string& text) {
  if (text.find_first_of("\t\r\n") == std::string::npos) return text;
  std::string field;
  for (char c : text) {
    switch (c) {
      case '\t':
        field += "\\t";
        break;
      case '\r':
        field += "\\r";
        break;
      case '\n':
        field += "\\n";
        break;
      case '\\':
        field += "\\\\";
        break;
      default:
        field += c;
    }
  }
  return field;
}

std::string Stem(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The language reading: a tag for every spelling the code uses of a name, as written in its
// definition and in each call of it (Pegresp, PEGRESP, pegresp), since an editor that matches
// letter case (vim's default) jumps only to a tag spelled as the word under the cursor.
std::vector<Tag> TagsOfSpellings(const RunMap& map, const std::vector<std::string>& paths) {
  std::unordered_map<std::string, std::set<std::string>> spellings;  // by upper case
  for (const MapCallView c : map.calls)
    if (!c.written.empty()) spellings[Folded(c.written)].insert(c.written);
  std::vector<Tag> tags;
  auto add = [&](const std::string& written, const std::string& path, long line, char kind) {
    std::set<std::string> names = spellings[Folded(written)];
    names.insert(written);
    for (const std::string& name : names) tags.push_back(Tag{name, path, line, kind});
  };
  for (size_t i = 0; i < map.files.size(); ++i)
    add(Stem(std::filesystem::path(map.files[i].path).filename().string()), paths[i], 1, 'F');
  // Also under the index's spelling (Post for PROCEDURE post), as the dos reading's tags name it.
  for (const MapDefinition& d : map.definitions) spellings[Folded(d.name)].insert(d.name);
  for (const MapDefinition& d : map.definitions)
    add(d.written.empty() ? d.name : d.written, paths[size_t(d.file)], std::max(d.sourceLine, 1L),
        d.kind == MapKind::function ? 'f' : 'p');
  return tags;
}

}  // namespace

std::string TagsText(const RunMap& map, const std::string& programFolder,
                     const std::string& tagsFolder) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(tagsFolder, error).lexically_normal();
  std::vector<std::string> paths;
  // Files by their names on disk in the language reading.
  for (const MapFile& f : map.files)
    paths.push_back(PathFrom(folder, programFolder + (map.places ? f.path : f.name)));
  std::vector<Tag> tags;
  if (map.places) {
    tags = TagsOfSpellings(map, paths);
  } else {
    for (size_t i = 0; i < map.files.size(); ++i)
      tags.push_back(Tag{Stem(map.files[i].name), paths[i], 1, 'F'});
    for (const MapDefinition& d : map.definitions)
      tags.push_back(Tag{d.name, paths[size_t(d.file)], std::max(d.sourceLine, 1L),
                         d.kind == MapKind::function ? 'f' : 'p'});
  }
  std::stable_sort(tags.begin(), tags.end(),
                   [](const Tag& a, const Tag& b) { return Folded(a.name) < Folded(b.name); });
  std::string text(kHeader);
  for (const Tag& t : tags)
    text += Field(t.name) + '\t' + Field(t.path) + '\t' + std::to_string(t.line) + ";\"\t" +
            t.kind + '\n';
  return text;
}

void WriteTagsFile(const RunMap& map, const std::string& programFolder, const std::string& path,
                   bool freeAtStart, const std::string& writeTo) {
  std::filesystem::path target(path);
  std::string folder = target.parent_path().string();
  const std::string text = TagsText(map, programFolder, folder.empty() ? "." : folder);
  // Never over a program that the run read.
  struct stat tags {};
  if (::stat(path.c_str(), &tags) == 0)
    for (const MapFile& f : map.files) {
      struct stat input {};
      if (::stat(ResolveFileName(programFolder + f.name).c_str(), &input) == 0 &&
          input.st_dev == tags.st_dev && input.st_ino == tags.st_ino)
        RaiseRuntimeError(5, "the input is the output", path);
    }
  // Written as the listing is: a new file renamed over a regular one (a link is followed), a
  // device or pipe written in place, the new file removed if a signal ends the run. A bare
  // LPT1 or PRN is a file here, never the printer.
  TextWriter w;
  w.publishLater = writeTo.empty();
  w.nameWasFree = freeAtStart;
  const std::string& file = writeTo.empty() ? path : writeTo;
  CreateTextWriter(w, IsPrinterDevice(file) ? "./" + file : file, true);
  TextWriteBytes(w, text);
  CloseTextWriter(w);
}

bool TagsFileReplaceable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;  // nothing there to lose
  if (!S_ISREG(info.st_mode)) return false;           // never opened to be read: a pipe would wait
  std::ifstream in(path, std::ios::binary);
  std::string first(6, '\0');
  in.read(first.data(), 6);
  return in.gcount() == 6 && first == "!_TAG_";
}
