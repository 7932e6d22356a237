// Findings as editors read them: one line on standard error for each finding of the checks and
// each warning, in the GNU form
//
//     path:line:column: warning: text [check]
//
// with the path as it is on disk, so that vim's quickfix list (its default errorformat), Emacs'
// compile mode and CI annotations jump to the place. The checks named by --fail-on decide the
// exit status of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The checks a run can make, as --checks reports them and --fail-on names them.
enum class Check : uint8_t {
  missing,      // a call whose target is neither defined nor a file
  dynamic,      // a call whose target is known only when the program runs (DO (x), DO &m)
  twice,        // a name defined more than once
  neverCalled,  // a procedure or function nothing calls
  usedOnce,     // a variable that appears once
  same10,       // names that are one variable to the interpreter (the same first 10 letters)
};
inline constexpr int kCheckCount = 6;

// "missing", "dynamic", "twice", "never-called", "used-once", "same-10".
std::string_view CheckName(Check check);

// A set of checks, as --fail-on gives it.
class CheckSet {
 public:
  void Add(Check check) { bits_ |= uint8_t(1u << unsigned(check)); }
  void AddAll() { bits_ = uint8_t((1u << kCheckCount) - 1); }
  bool Has(Check check) const { return (bits_ >> unsigned(check)) & 1u; }
  bool Empty() const { return bits_ == 0; }

 private:
  uint8_t bits_ = 0;
};

// Adds the check of that name, or every check for "any". False for any other name.
bool AddCheckNamed(std::string_view name, CheckSet& set);
// A comma-separated list ("missing,twice"): false, with `bad` the first name that is none, when
// a name is unknown or the list is empty.
bool ParseCheckList(std::string_view list, CheckSet& set, std::string& bad);
// The names AddCheckNamed takes, for messages: "missing, dynamic, ..., same-10 or any".
std::string CheckNames();

// Another place a finding concerns: another definition of a name defined twice, another name
// alike in its first 10 characters. Editors show them beside the finding; the GNU line has none.
struct DiagnosticPlace {
  std::string path;
  long line = 0, column = 0, length = 0;
  std::string text;
};

// One finding at its place.
struct Diagnostic {
  std::string path;  // as on disk, relative to the current folder or absolute
  long line = 0;     // from 1; 0 when the finding concerns the whole file
  long column = 0;   // from 1; 0 when not known (written as 1)
  std::string text;
  bool isCheck = true;  // a finding of a check; false: a warning of the run itself
  Check check = Check::missing;
  std::string warningTag;  // for a warning: the word in brackets, empty for none
};

// A finding as an editor shows it: with the length of the name at its place (in bytes, 0 when
// not known) and the other places it concerns.
struct PlacedFinding {
  Diagnostic finding;
  long length = 0;
  std::vector<DiagnosticPlace> related;
};

// The GNU line, ending in a newline: "MAIN.PRG:12:4: warning: TOTAL is used once [used-once]".
// Line breaks in the text become blanks, so that a finding is always one line.
std::string DiagnosticLine(const Diagnostic& finding);

// The findings that fail the run: whether any of `findings` comes from a check in `failOn`.
bool FailsRun(const std::vector<Diagnostic>& findings, const CheckSet& failOn);

// Writes every line to standard error, in pieces of many lines (not one write per finding).
void WriteDiagnostics(const std::vector<Diagnostic>& findings);

// The column of `word` in `line` (from 1, bytes), letter case ignored, where it stands as a
// word of its own; 0 when it is not there. For places the record keeps only by line.
long ColumnOfWord(std::string_view line, std::string_view word);

struct RunMap;
struct CallReport;

// The lines of the program files that findings point into, each file read once and only when a
// finding needs it: the record of the dos reading keeps places by line, so the column is where
// the name stands on that line.
class SourceLines {
 public:
  // The column of `word` on line `line` of the file at `path` (from 1); 1 when not found.
  long ColumnOf(const std::string& path, long line, std::string_view word);

 private:
  struct File {
    std::string path;
    std::string text;
    std::vector<size_t> starts;  // where each line begins
  };
  const File& Load(const std::string& path);
  std::vector<File> files_;
};

// The findings of the checks in the record of a run, in the order of the report's lists, each
// at the place of the call, definition or reference concerned (a name: its first reference):
// by line and column in the language reading, by line in the dos reading (the column where the
// name stands on the line). `programFolder` is the folder the record's paths are relative to.
std::vector<Diagnostic> RecordFindings(const RunMap& map, const CallReport& report,
                                       std::string_view programFolder, SourceLines& lines);
// The same findings, each with its length and related places (the language server's
// diagnostics).
std::vector<PlacedFinding> RecordPlacedFindings(const RunMap& map, const CallReport& report,
                                                std::string_view programFolder, SourceLines& lines);

// In the language reading of a whole application: one warning for each file no main reaches
// ("no main reaches this file [unreached]" at its first line).
std::vector<Diagnostic> UnreachedFiles(const RunMap& map, std::string_view programFolder);
