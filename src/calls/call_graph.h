// How the application hangs together, read from the record of the run: every call with its
// caller and its target, the tree of calls from the main program, the callers of each
// procedure and function, and the checks (missing targets, definitions nothing calls, names
// defined more than once, names used only once).
//
// Nothing is scanned again: the calls, definitions, files and cross-reference names are the
// record's, so every output that shows these results (the dos and text pages, the HTML pages,
// JSON) agrees with the listing and its reports. `AnalyseCalls` is one pure function; the
// outputs only read the `CallReport` it returns.
//
// A call is a `DO name` or a `name(` where `name` is a procedure or function of the
// application (`SET PROCEDURE TO` and a parenthesis after any other name are no calls). Its
// target is the definition of that name the index keeps (names compared as the index compares
// them), else, for a DO, the program file the DO found, else it is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "map/run_map.h"

enum class CallTargetKind : uint8_t { file, procedure, function, missing };

// A node of the call graph: a program file or a definition. A missing target is no node.
// Four bytes, so that a resolved call takes sixteen: a large application has millions.
struct CallNode {
  bool isFile : 1 = true;
  int index : 31 = 0;  // into map.files when isFile, else into map.definitions
  bool operator==(const CallNode&) const = default;
};

struct ResolvedCall {
  int call = 0;  // index into map.calls
  CallNode caller;
  CallTargetKind kind = CallTargetKind::missing;
  int target = -1;  // into map.files (a file) or map.definitions; -1 when missing
};
static_assert(sizeof(ResolvedCall) <= 16, "a resolved call stays small");

// One row of the call tree, in the order the tree is written (depth first from the main
// program, each caller's calls in line order; in a whole application from each main in turn,
// what an earlier main showed given as "see above").
struct CallTreeRow {
  enum class Mark : uint8_t {
    root,       // the main program, the first row
    expanded,   // the target's own calls follow, one level deeper
    seeAbove,   // already shown: "(see line N)" with N the listing line of the row at `seeRow`
    recursive,  // a call back into a node on the current path: "(recursive)"
    missing     // the target is missing
  };
  int depth = 0;     // 0: a main program
  int call = -1;     // index into CallReport::calls; -1 for the root
  int rootFile = 0;  // the root: its file (into map.files); a whole application has one a main
  Mark mark = Mark::root;
  int seeRow = -1;  // seeAbove: the row where the target was expanded
};

// The callers of one procedure or function: the calls that resolve to it, in listing order.
struct CalledBy {
  int definition = 0;      // into map.definitions: the one the index keeps
  std::vector<int> calls;  // into CallReport::calls
};

struct MissingTarget {
  std::string name;        // upper case; an #include's file as the line names it
  std::vector<int> calls;  // into CallReport::calls: every line that calls it (none: #include)
};

struct DefinedMoreThanOnce {
  std::string name;              // upper case
  std::vector<int> definitions;  // into map.definitions, in the order met
  int kept = 0;                  // the one the index keeps (and calls go to)
};

// Names that agree in their first 10 characters and differ after: one variable to dBASE III and
// IV, Clipper and FoxPro 2.x, which keep 10 characters of a name (Visual FoxPro keeps more).
struct AlikeInTen {
  std::string first10;     // upper case
  std::vector<int> names;  // into map.names, two or more, in the report's order
};

struct CallChecks {
  std::vector<MissingTarget> missing;             // by name
  std::vector<int> neverCalled;                   // kept definitions nothing calls, by name
  std::vector<DefinedMoreThanOnce> definedTwice;  // by name
  // Cross-reference names with one reference, in the report's order, leaving out the names
  // of definitions, program files and call targets (one DO of a file is no misspelling).
  std::vector<int> usedOnce;  // into map.names
  // Only a record with places (the language reading) has this check: the dos reading keeps
  // the report as the DOS program wrote it.
  std::vector<AlikeInTen> sameTen;
};

struct CallReport {
  std::vector<ResolvedCall> calls;  // in the order met, which is listing order
  std::vector<CallTreeRow> tree;    // empty when the record holds no file
  std::vector<CalledBy> calledBy;   // every kept procedure and function, by name
  CallChecks checks;
};

// The whole analysis of a filled record. Without `withTree`, CallReport::tree is left empty,
// for an output that walks the tree as it writes it (WalkCallTree).
CallReport AnalyseCalls(const RunMap& map, bool withTree = true);

// Each row of the call tree of `calls` (a report's) in turn, as CallReport::tree would hold it,
// with its number there and, on a row marked seeAbove, the call of the row it points to (-1: a
// main program's row): the tree walked and not held, which in a large application has a row
// for each call site.
using CallTreeVisit = std::function<void(const CallTreeRow& row, size_t number, int shownCall)>;
void WalkCallTree(const RunMap& map, const std::vector<ResolvedCall>& calls,
                  const CallTreeVisit& each);

// --- Naming what the report holds ---

// The name of a node as the reports print it: a file as listed, a definition as the index
// prints it.
const std::string& CallNodeName(const RunMap& map, CallNode node);
// "file", "procedure" or "function".
std::string_view CallNodeKind(const RunMap& map, CallNode node);
// The target of a call as the reports print it: its node's name, or the called name (upper
// case) when missing.
const std::string& CallTargetName(const RunMap& map, const ResolvedCall& call);
// "file", "procedure", "function" or "missing".
std::string_view CallTargetKindName(CallTargetKind kind);
// The name upper-cased as the checks and the cross reference print names.
std::string UpperName(std::string_view name);
