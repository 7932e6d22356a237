// The calls of the application resolved against its definitions and files, the call tree
// walked depth first without recursion, the callers of each definition, and the checks.
#include "calls/call_graph.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Names compared as the index compares them: blanks trimmed, letter case ignored.
std::string NameKey(std::string_view name) {
  while (!name.empty() && uint8_t(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && uint8_t(name.back()) <= ' ') name.remove_suffix(1);
  // Only bytes up to the blank are trimmed, compared as unsigned so that characters from 128 up
  // stay; " post " and "Post" both give the key "POST".
  return UpperName(name);
}

using NameTable = std::unordered_map<std::string, int>;

// Each name's definition that the index keeps: the last one met.
NameTable KeptDefinitions(const RunMap& map) {
  NameTable kept;
  kept.reserve(map.definitions.size());
  for (size_t i = 0; i < map.definitions.size(); ++i)
    kept[NameKey(map.definitions[i].name)] = int(i);
  return kept;
}

// The file a DO of a name found: the name as listed or without its extension, the first file
// listed under it.
NameTable FilesByName(const RunMap& map) {
  NameTable files;
  files.reserve(2 * map.files.size());
  for (size_t i = 0; i < map.files.size(); ++i) {
    std::string key = NameKey(map.files[i].name);
    files.try_emplace(key, int(i));
    size_t dot = key.rfind('.');
    if (dot != std::string::npos) files.try_emplace(key.substr(0, dot), int(i));
  }
  return files;
}

// Gives -1 for an absent name; callers test for >= 0 because 0 is a valid index.
int Find(const NameTable& table, const std::string& key) {
  auto it = table.find(key);
  return it == table.end() ? -1 : it->second;
}

CallTargetKind KindOf(const MapDefinition& d) {
  return d.kind == MapKind::function ? CallTargetKind::function : CallTargetKind::procedure;
}

// What a called name resolves to: a kept definition, else a file a DO found (-1: neither).
struct Resolution {
  int definition = -1;
  int file = -1;
};

// Each name the calls use resolved once: an application calls few names many times.
std::vector<Resolution> ResolveNames(const RunMap& map, const NameTable& kept,
                                     const NameTable& files) {
  std::vector<Resolution> resolved(map.calls.NameCount());
  for (size_t id = 0; id < resolved.size(); ++id) {
    const std::string key = NameKey(map.calls.Name(uint32_t(id)));
    resolved[id] = Resolution{Find(kept, key), Find(files, key)};
  }
  return resolved;
}

std::vector<ResolvedCall> ResolveCalls(const RunMap& map, const NameTable& kept,
                                       const NameTable& files) {
  const std::vector<Resolution> resolved = ResolveNames(map, kept, files);
  std::vector<ResolvedCall> calls;
  calls.reserve(map.calls.size());  // no more than that, and no copy on the way
  for (size_t i = 0; i < map.calls.size(); ++i) {
    const MapCallView c = map.calls[i];
    if (c.how == MapCallKind::setProcedure) continue;
    const Resolution& to = resolved[c.targetId];
    ResolvedCall r;
    r.call = int(i);
    r.caller = c.caller >= 0 ? CallNode{false, c.caller} : CallNode{true, c.file};
    if (to.definition >= 0) {
      r.kind = KindOf(map.definitions[size_t(to.definition)]);
      r.target = to.definition;
    } else if (c.how == MapCallKind::parenthesis) {
      continue;  // a function of the language, or an array
    } else if (to.file >= 0) {
      r.kind = CallTargetKind::file;
      r.target = to.file;
    }
    calls.push_back(r);
  }
  return calls;
}

// Node numbers for flat tables: the files first, then the definitions.
struct NodeNumbers {
  size_t fileCount;
  // With 3 files, file 2 is node 2 and definition 0 is node 3, so one vector can serve both kinds.
  size_t Of(CallNode n) const { return n.isFile ? size_t(n.index) : fileCount + size_t(n.index); }
};

// A node of the tree being walked, and its next call.
struct Frame {
  size_t node;
  size_t next = 0;
};

// The main programs the tree starts at: in a whole application each main (a file its own
// mains reach), else the main program.
std::vector<int> TreeRoots(const RunMap& map) {
  std::vector<int> roots;
  for (size_t f = 0; f < map.files.size(); ++f)
    for (int main : map.files[f].reachedBy)
      if (size_t(main) == f) roots.push_back(int(f));
  if (roots.empty()) roots.push_back(0);
  return roots;
}

// The calls each node makes, in listing order, as the calls were met: the calls of node n are
// calls[first[n] .. first[n + 1]), one array for all of them.
struct CallsOfNodes {
  std::vector<uint32_t> first;
  std::vector<int> calls;

  CallsOfNodes(const std::vector<ResolvedCall>& resolved, const NodeNumbers& number, size_t nodes)
      : first(nodes + 1, 0), calls(resolved.size()) {
    for (const ResolvedCall& c : resolved) ++first[number.Of(c.caller) + 1];
    for (size_t n = 1; n <= nodes; ++n) first[n] += first[n - 1];
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < resolved.size(); ++i)
      calls[next[number.Of(resolved[i].caller)]++] = int(i);
  }
  size_t Count(size_t node) const { return first[node + 1] - first[node]; }
  int Call(size_t node, size_t k) const { return calls[first[node] + k]; }
};

// The walk's state: where each node was shown (its row and that row's call) and which nodes
// are on the path from the main program being walked.
struct Walk {
  const std::vector<ResolvedCall>& calls;
  const NodeNumbers& number;
  const CallsOfNodes& callsOf;
  const CallTreeVisit& each;
  std::vector<int> shownAt, shownCall;
  std::vector<bool> onPath;
  size_t rows = 0;

  void Row(const CallTreeRow& row, int seeCall = -1) { each(row, rows++, seeCall); }

  // Depth first from the file on `path`, each caller's calls in line order.
  void From(std::vector<Frame>& path) {
    while (!path.empty()) {
      Frame& top = path.back();
      if (top.next == callsOf.Count(top.node)) {
        onPath[top.node] = false;
        path.pop_back();
        continue;
      }
      const int c = callsOf.Call(top.node, top.next++);
      const ResolvedCall& call = calls[size_t(c)];
      CallTreeRow row;
      row.depth = int(path.size());
      row.call = c;
      if (call.kind == CallTargetKind::missing) {
        row.mark = CallTreeRow::Mark::missing;
        Row(row);
        continue;
      }
      const size_t target = number.Of(CallNode{call.kind == CallTargetKind::file, call.target});
      if (onPath[target]) {
        row.mark = CallTreeRow::Mark::recursive;
      } else if (shownAt[target] >= 0) {
        row.mark = CallTreeRow::Mark::seeAbove;
        row.seeRow = shownAt[target];
        Row(row, shownCall[target]);
        continue;
      } else {
        row.mark = CallTreeRow::Mark::expanded;
        shownAt[target] = int(rows);
        shownCall[target] = c;
        onPath[target] = true;
        path.push_back(Frame{target});
      }
      Row(row);
    }
  }
};

// Kept definitions in name order; a name defined twice counts once.
std::vector<int> KeptByName(const NameTable& kept) {
  std::vector<const NameTable::value_type*> named;
  named.reserve(kept.size());
  for (const auto& entry : kept) named.push_back(&entry);
  std::sort(named.begin(), named.end(), [](const auto* a, const auto* b) { return *a < *b; });
  std::vector<int> order;
  order.reserve(named.size());
  for (const auto* entry : named) order.push_back(entry->second);
  return order;
}

std::vector<CalledBy> CallersOf(const std::vector<int>& byName,
                                const std::vector<ResolvedCall>& calls, size_t definitions) {
  // Maps a definition index to its place in `callers`. Only kept definitions get a slot, and
  // ResolveCalls targets only those, so the lookup below never meets -1.
  std::vector<int> slot(definitions, -1);
  std::vector<CalledBy> callers;
  for (int d : byName) {
    slot[size_t(d)] = int(callers.size());
    callers.push_back(CalledBy{d, {}});
  }
  for (size_t i = 0; i < calls.size(); ++i) {
    const ResolvedCall& c = calls[i];
    if (c.kind == CallTargetKind::procedure || c.kind == CallTargetKind::function)
      callers[size_t(slot[size_t(c.target)])].calls.push_back(int(i));
  }
  return callers;
}

std::vector<MissingTarget> MissingTargets(const RunMap& map,
                                          const std::vector<ResolvedCall>& calls) {
  std::unordered_map<std::string, size_t> slot;
  std::vector<MissingTarget> missing;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != CallTargetKind::missing) continue;
    std::string key = NameKey(map.calls[size_t(calls[i].call)].target);
    auto [it, added] = slot.try_emplace(key, missing.size());
    if (added) missing.push_back(MissingTarget{key, {}});
    missing[it->second].calls.push_back(int(i));
  }
  // An #include whose file was not read is missing too, by the name it gives (no call is).
  for (const MapInclude& include : map.includes) {
    if (!include.missing) continue;
    if (slot.try_emplace(include.file, missing.size()).second)
      missing.push_back(MissingTarget{include.file, {}});
  }
  std::stable_sort(missing.begin(), missing.end(),
                   [](const MissingTarget& a, const MissingTarget& b) { return a.name < b.name; });
  return missing;
}

std::vector<DefinedMoreThanOnce> DefinedTwice(const RunMap& map, const NameTable& kept,
                                              const std::vector<int>& byName) {
  // The kept definition of each definition's name, and how many definitions each name has:
  // only the names defined more than once are gathered.
  const size_t n = map.definitions.size();
  std::vector<int> keptOf(n), count(n, 0);
  for (size_t i = 0; i < n; ++i)
    if ((keptOf[i] = Find(kept, NameKey(map.definitions[i].name))) >= 0) ++count[size_t(keptOf[i])];
  std::unordered_map<int, std::vector<int>> all;  // kept definition -> every one of its name
  for (size_t i = 0; i < n; ++i)
    if (keptOf[i] >= 0 && count[size_t(keptOf[i])] > 1) all[keptOf[i]].push_back(int(i));
  std::vector<DefinedMoreThanOnce> twice;
  for (int d : byName)
    if (count[size_t(d)] > 1)
      twice.push_back(DefinedMoreThanOnce{NameKey(map.definitions[size_t(d)].name), all[d], d});
  return twice;
}

std::vector<int> UsedOnce(const RunMap& map, const NameTable& kept, const NameTable& files) {
  std::vector<int> single;  // the names with one reference: most applications have few
  for (size_t i = 0; i < map.names.size(); ++i)
    if (map.names[i].refCount == 1) single.push_back(int(i));
  std::vector<int> once;
  if (single.empty()) return once;
  std::unordered_set<std::string> targets;
  targets.reserve(map.calls.NameCount());
  std::vector<bool> seen(map.calls.NameCount(), false);
  for (const MapCallView c : map.calls)
    if (!seen[c.targetId]) {
      seen[c.targetId] = true;
      targets.insert(NameKey(c.target));
    }
  for (int i : single) {
    std::string key = NameKey(map.names[size_t(i)].name);
    if (targets.count(key) || Find(kept, key) >= 0 || Find(files, key) >= 0) continue;
    once.push_back(i);
  }
  return once;
}

}  // namespace

// The names are in byte order of their upper case, so names alike in their first 10
// characters stand together.
std::vector<AlikeInTen> AlikeInTheirFirstTen(const RunMap& map) {
  constexpr size_t kKept = 10;
  std::vector<AlikeInTen> alike;
  for (size_t n = 0; n < map.names.size();) {
    const std::string first = UpperName(map.names[n].name).substr(0, kKept);
    size_t end = n + 1;
    while (end < map.names.size() && first.size() == kKept &&
           UpperName(map.names[end].name).compare(0, kKept, first) == 0)
      ++end;
    if (end - n > 1) {
      AlikeInTen group{first, {}};
      for (size_t i = n; i < end; ++i) group.names.push_back(int(i));
      alike.push_back(std::move(group));
    }
    n = end;
  }
  return alike;
}

void WalkCallTree(const RunMap& map, const std::vector<ResolvedCall>& calls,
                  const CallTreeVisit& each) {
  if (map.files.empty()) return;
  const NodeNumbers number{map.files.size()};
  const size_t nodes = map.files.size() + map.definitions.size();
  const CallsOfNodes callsOf(calls, number, nodes);
  Walk walk{calls,
            number,
            callsOf,
            each,
            std::vector<int>(nodes, -1),
            std::vector<int>(nodes, -1),
            std::vector<bool>(nodes, false)};
  for (int root : TreeRoots(map)) {
    const size_t first = number.Of(CallNode{true, root});
    if (walk.shownAt[first] >= 0) continue;  // shown under an earlier main
    std::vector<Frame> path{{first}};
    CallTreeRow rootRow;
    rootRow.rootFile = root;
    walk.shownAt[first] = int(walk.rows);
    walk.Row(rootRow);
    walk.onPath[first] = true;
    walk.From(path);
  }
}

CallReport AnalyseCalls(const RunMap& map, bool withTree) {
  const NameTable kept = KeptDefinitions(map);
  const NameTable files = FilesByName(map);
  CallReport report;
  report.calls = ResolveCalls(map, kept, files);
  // Each node is expanded once, so each call is at most one row, below one root per main: the
  // rows are laid out once, at their size.
  if (withTree) report.tree.reserve(report.calls.size() + map.files.size());
  if (withTree)
    WalkCallTree(map, report.calls,
                 [&report](const CallTreeRow& row, size_t, int) { report.tree.push_back(row); });
  const std::vector<int> byName = KeptByName(kept);
  report.calledBy = CallersOf(byName, report.calls, map.definitions.size());
  report.checks.missing = MissingTargets(map, report.calls);
  for (const CalledBy& c : report.calledBy)
    if (c.calls.empty()) report.checks.neverCalled.push_back(c.definition);
  report.checks.definedTwice = DefinedTwice(map, kept, byName);
  report.checks.usedOnce = UsedOnce(map, kept, files);
  if (map.places) report.checks.sameTen = AlikeInTheirFirstTen(map);
  return report;
}

// The reference points into the record, so it is valid only while `map` lives and its lists are
// unchanged.
const std::string& CallNodeName(const RunMap& map, CallNode node) {
  return node.isFile ? map.files[size_t(node.index)].name
                     : map.definitions[size_t(node.index)].name;
}

std::string_view CallNodeKind(const RunMap& map, CallNode node) {
  if (node.isFile) return "file";
  return map.definitions[size_t(node.index)].kind == MapKind::function ? "function" : "procedure";
}

const std::string& CallTargetName(const RunMap& map, const ResolvedCall& call) {
  // A missing target has index -1, so this must be settled before a node is looked up.
  if (call.kind == CallTargetKind::missing) return map.calls[size_t(call.call)].target;
  return CallNodeName(map, CallNode{call.kind == CallTargetKind::file, call.target});
}

std::string_view CallTargetKindName(CallTargetKind kind) {
  switch (kind) {
    case CallTargetKind::file:
      return "file";
    case CallTargetKind::procedure:
      return "procedure";
    case CallTargetKind::function:
      return "function";
    case CallTargetKind::missing:
      break;
  }
  return "missing";
}

// Only a to z change, whatever the locale; accented letters in a DOS code page keep their bytes.
std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper;
}
