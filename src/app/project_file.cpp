// Reading quillon.toml: every key known, every value checked, the first fault named with its
// line.
#include "app/project_file.h"

#include <sys/stat.h>
#include <toml++/toml.h>

#include <fstream>
#include <sstream>

#include "app/diagnostics.h"
#include "output/code_page.h"
#include "source/dialect.h"

namespace {

// Turns TOML text into a ProjectFile and stops at the first fault met. ReadProjectFile loads the
// bytes and hands them to ReadProjectText, which parses the whole text before it walks the
// top-level keys: IsKnownKey turns unknown ones away, then Reader::Key sends each value to the
// check for its setting. A failing check fills the caller's problem through Fail and its false
// travels straight up. Settings taken before the fault stay in the project, so its content counts
// only when the result is true.
constexpr long kWidestLine = 255;

struct Reader {
  std::string_view fileName;
  ProjectProblem& problem;

  // The result is false on every call, so a check can report and give up in one return statement.
  // The line is that of the node passed in: for an element of a list written over several lines it
  // is the element's own line.
  bool Fail(const toml::node& node, std::string_view key, std::string what) {
    problem.file = std::string(fileName);
    problem.line = long(node.source().begin.line);
    problem.key = std::string(key);
    problem.what = std::move(what);
    return false;
  }

  bool String(const toml::node& node, std::string_view key, std::string& value) {
    const auto* text = node.as_string();
    if (text == nullptr) return Fail(node, key, "a string in quotes is wanted");
    value = text->get();
    return true;
  }

  // A string out of a fixed list, checked by `known`.
  template <typename Known>
  bool Choice(const toml::node& node, std::string_view key, std::optional<std::string>& value,
              Known known, std::string_view names) {
    std::string text;
    if (!String(node, key, text)) return false;
    if (!known(text)) return Fail(node, key, "\"" + text + "\" is not " + std::string(names));
    value = text;
    return true;
  }

  // An array of strings; a lone string is taken as an array of one.
  bool Strings(const toml::node& node, std::string_view key, std::vector<std::string>& values) {
    // push_back gives no value, so the comma operator makes true the result.
    if (node.is_string()) return values.push_back(node.as_string()->get()), true;
    const auto* array = node.as_array();
    if (array == nullptr) return Fail(node, key, "a list of strings is wanted ([\"a\", \"b\"])");
    for (const toml::node& element : *array) {
      std::string text;
      if (!String(element, key, text)) return false;
      if (text.empty()) return Fail(element, key, "an empty name");
      values.push_back(std::move(text));
    }
    return true;
  }

  bool Width(const toml::node& node, std::string_view key, std::optional<int>& width) {
    const auto* number = node.as_integer();
    if (number == nullptr) return Fail(node, key, "a number from 1 to 255 is wanted");
    int64_t value = number->get();
    // The range is checked on the 64-bit value, before the narrowing to int: 4294967428 would
    // otherwise wrap to 132 and pass.
    if (value < 1 || value > kWidestLine)
      return Fail(node, key, std::to_string(value) + " is not 1 to 255");
    width = int(value);
    return true;
  }

  bool FailOn(const toml::node& node, std::string_view key, std::vector<std::string>& names) {
    if (!Strings(node, key, names)) return false;
    for (const std::string& name : names) {
      CheckSet set;
      if (!AddCheckNamed(name, set))
        return Fail(node, key, "\"" + name + "\" is not " + CheckNames());
    }
    return true;
  }

  bool Key(std::string_view key, const toml::node& value, ProjectFile& p) {
    if (key == "mains") return Strings(value, key, p.mains);
    if (key == "dialect")
      return Choice(
          value, key, p.dialect, [](const std::string& n) { return FindDialect(n) != nullptr; },
          "dbase, foxpro or clipper");
    if (key == "reading")
      return Choice(
          value, key, p.reading, [](const std::string& n) { return n == "dos" || n == "language"; },
          "dos or language");
    if (key == "encoding")
      return Choice(
          value, key, p.encoding, [](const std::string& n) { return IsCodePageName(n); },
          "a code page of one byte per character that iconv knows");
    if (key == "width") return Width(value, key, p.width);
    if (key == "exclude") return Strings(value, key, p.exclude);
    if (key == "include-folders") return Strings(value, key, p.includeFolders);
    if (key == "fail-on") return FailOn(value, key, p.failOn);
    // Reached only by a key that IsKnownKey lets through and no branch above handles. The problem
    // is not filled here, so a new key has to be added in both places.
    return false;
  }
};

bool IsKnownKey(std::string_view key) {
  for (std::string_view known : {"mains", "dialect", "reading", "encoding", "width", "exclude",
                                 "include-folders", "fail-on"})
    if (key == known) return true;
  return false;
}

}  // namespace

std::string ProjectProblemPlace(const ProjectProblem& problem) {
  // A place without a line is the bare file name, with no ":0" after it.
  if (problem.line <= 0) return problem.file;
  return problem.file + ":" + std::to_string(problem.line);
}

std::string ProjectProblemText(const ProjectProblem& problem) {
  if (problem.key.empty()) return problem.what;
  return problem.key + ": " + problem.what;
}

bool ReadProjectText(std::string_view text, std::string_view fileName, ProjectFile& project,
                     ProjectProblem& problem) {
  // Starts from an empty project, so one used before carries no old settings over. The path is set
  // at once and is there even when the reading fails.
  project = ProjectFile{};
  project.path = std::string(fileName);
  toml::table table;
  try {
    table = toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    problem.file = std::string(fileName);
    problem.line = long(error.source().begin.line);
    // A key left from an earlier problem would be put before this message by ProjectProblemText.
    problem.key.clear();
    problem.what = "not TOML: " + std::string(error.description());
    return false;
  }
  Reader reader{fileName, problem};
  for (const auto& [key, value] : table) {
    if (!IsKnownKey(key.str())) {
      problem.file = std::string(fileName);
      problem.line = long(key.source().begin.line);
      problem.key = std::string(key.str());
      problem.what =
          "unknown key (mains, dialect, reading, encoding, width, exclude, include-folders, "
          "fail-on)";
      return false;
    }
    if (!reader.Key(key.str(), value, project)) return false;
  }
  return true;
}

bool ReadProjectFile(const std::string& path, ProjectFile& project, ProjectProblem& problem) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // The stream tested is the file's. An empty file sets the fail state on `text` alone, so it
  // passes here and reads as a project with no settings.
  if (!in || in.bad()) {
    problem = ProjectProblem{path, 0, "", "cannot be read"};
    return false;
  }
  return ReadProjectText(text.str(), path, project, problem);
}

std::string FindProjectFile(std::string_view folder) {
  std::string path(folder);
  // An empty folder gets no slash, which would turn the path into "/quillon.toml"; it stays
  // relative to the current folder.
  if (!path.empty() && path.back() != '/') path += '/';
  path += kProjectFileName;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return "";
  return path;
}
