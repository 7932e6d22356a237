// Findings in the GNU form, and the checks that fail a run.
#include "app/diagnostics.h"

#include <unistd.h>

#include <array>

namespace {

constexpr std::array<std::string_view, kCheckCount> kCheckNames = {
    "missing", "dynamic", "twice", "never-called", "used-once", "same-10"};

// Editors read the line up to its end: a line break in the text would start a new finding.
void AppendOnOneLine(std::string& line, std::string_view text) {
  for (char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
}

bool IsWordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 128;
}

unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 32 : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;  // standard error gone: nowhere else to say it
    done += size_t(n);
  }
}

}  // namespace

std::string_view CheckName(Check check) {
  return kCheckNames[size_t(check)];
}

bool AddCheckNamed(std::string_view name, CheckSet& set) {
  if (name == "any") return set.AddAll(), true;
  for (size_t i = 0; i < kCheckNames.size(); ++i)
    if (name == kCheckNames[i]) return set.Add(Check(i)), true;
  return false;
}

bool ParseCheckList(std::string_view list, CheckSet& set, std::string& bad) {
  if (list.empty()) return bad.clear(), false;
  for (;;) {
    size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (!AddCheckNamed(name, set)) return bad = std::string(name), false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

std::string CheckNames() {
  std::string names;
  for (std::string_view name : kCheckNames) names += std::string(name) + ", ";
  names.resize(names.size() - 2);
  return names + " or any";
}

std::string DiagnosticLine(const Diagnostic& finding) {
  std::string line;
  AppendOnOneLine(line, finding.path);
  line += ':' + std::to_string(finding.line > 0 ? finding.line : 1);
  line += ':' + std::to_string(finding.column > 0 ? finding.column : 1);
  line += ": warning: ";
  AppendOnOneLine(line, finding.text);
  std::string_view tag = finding.isCheck ? CheckName(finding.check) : finding.warningTag;
  if (!tag.empty()) {
    line += " [";
    line += tag;
    line += ']';
  }
  line += '\n';
  return line;
}

bool FailsRun(const std::vector<Diagnostic>& findings, const CheckSet& failOn) {
  for (const Diagnostic& finding : findings)
    if (finding.isCheck && failOn.Has(finding.check)) return true;
  return false;
}

void WriteDiagnostics(const std::vector<Diagnostic>& findings) {
  constexpr size_t kPiece = 64 * 1024;
  std::string text;
  for (const Diagnostic& finding : findings) {
    text += DiagnosticLine(finding);
    if (text.size() >= kPiece) WriteAll(text), text.clear();
  }
  WriteAll(text);
}

long ColumnOfWord(std::string_view line, std::string_view word) {
  if (word.empty() || word.size() > line.size()) return 0;
  for (size_t at = 0; at + word.size() <= line.size(); ++at) {
    if (at > 0 && IsWordByte(line[at - 1])) continue;
    if (at + word.size() < line.size() && IsWordByte(line[at + word.size()])) continue;
    if (SameLetters(line.substr(at, word.size()), word)) return long(at) + 1;
  }
  return 0;
}
