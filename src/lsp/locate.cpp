/*
 * Answers questions about places and calls by searching the application model, which it only
 * reads. TargetAt turns a position into a Target, and DefinitionsOf and ReferencesOf turn that
 * Target into locations, matching definitions and variables by name and program files by index.
 * The call tree functions work on Caller nodes instead, with NodeOfTarget translating a resolved
 * call into a node. Throughout, entry i of a file's targets belongs to entry i of its facts'
 * calls.
 */
#include "lsp/locate.h"

#include <algorithm>

namespace lsp {

// Both ends count, so a cursor just behind the last letter still holds: column 4 with length 3
// takes columns 4 to 7.
static bool Holds(const SourcePlace& place, uint32_t line, uint32_t column) {
  return place.line == line && column >= place.column && column <= place.column + place.length;
}

static Target FileTarget(const AppModel& model, int file, SourcePlace place) {
  Target t;
  t.kind = TargetKind::file;
  t.file = file;
  t.upper = model.files[size_t(file)].path;
  t.place = place;
  return t;
}

// The kind depends on the name alone: a call whose name has no definition anywhere in the model
// comes out as a variable.
static Target NameTarget(const AppModel& model, const std::string& upper, SourcePlace place) {
  Target t;
  t.kind = model.definitionsByName.count(upper) ? TargetKind::definition : TargetKind::variable;
  t.upper = upper;
  t.place = place;
  return t;
}

Target TargetAt(const AppModel& model, int file, uint32_t line, uint32_t column) {
  // An index outside the model gives an empty Target of kind none, which DefinitionsOf and
  // ReferencesOf answer with an empty list.
  if (file < 0 || size_t(file) >= model.files.size()) return {};
  const FileFacts& facts = *model.files[size_t(file)].facts;
  for (const Definition& d : facts.definitions)
    if (Holds(d.place, line, column)) return NameTarget(model, d.upper, d.place);
  const std::vector<CallTarget>& targets = model.files[size_t(file)].targets;
  for (size_t i = 0; i < targets.size(); i++) {
    const Call& c = facts.calls[i];
    if (!Holds(c.place, line, column)) continue;
    // A resolved call takes the name from its definition, not from the text of the call. A file
    // with a negative definition index means the call reaches the program file itself.
    if (targets[i].definition >= 0) {
      const Definition& d = model.Def(DefinitionRef{targets[i].file, targets[i].definition});
      return NameTarget(model, d.upper, c.place);
    }
    if (targets[i].file >= 0) return FileTarget(model, targets[i].file, c.place);
    return NameTarget(model, c.target, c.place);
  }
  // The reading counts lines from 1.
  for (const std::vector<lang::NameRef>* uses : {&facts.References(), &facts.Members()}) {
    auto first = std::lower_bound(uses->begin(), uses->end(), line + 1,
                                  [](const lang::NameRef& r, uint32_t l) { return r.line < l; });
    for (auto r = first; r != uses->end() && r->line == line + 1; ++r)
      if (Holds(facts.PlaceOf(*r), line, column))
        return NameTarget(model, std::string(facts.NameOf(*r)), facts.PlaceOf(*r));
  }
  return {};
}

std::vector<Location> DefinitionsOf(const AppModel& model, const Target& target) {
  std::vector<Location> found;
  if (target.kind == TargetKind::file) {
    found.push_back({target.file, SourcePlace{0, 0, 0}});
  } else if (target.kind == TargetKind::definition) {
    auto defs = model.definitionsByName.find(target.upper);
    if (defs != model.definitionsByName.end())
      for (DefinitionRef r : defs->second) found.push_back({r.file, model.Def(r).place});
  }
  return found;
}

// Calls are matched by name, not by the one definition they reach: with the same name defined in
// two files, calls to either match. An unresolved call is compared by its own text, and a call
// that reaches a program file never matches a name.
static bool CallNames(const AppModel& model, const Call& c, CallTarget t, const Target& target) {
  if (target.kind == TargetKind::file) return t.file == target.file && t.definition < 0;
  if (t.definition >= 0)
    return model.Def(DefinitionRef{t.file, t.definition}).upper == target.upper;
  return t.file < 0 && c.target == target.upper;
}

std::vector<Location> ReferencesOf(const AppModel& model, const Target& target,
                                   bool includeDeclaration) {
  std::vector<Location> found;
  if (target.kind == TargetKind::none) return found;
  if (includeDeclaration && target.kind == TargetKind::definition)
    found = DefinitionsOf(model, target);
  for (size_t f = 0; f < model.files.size(); f++) {
    const FileFacts& facts = *model.files[f].facts;
    if (target.kind != TargetKind::variable) {
      const std::vector<CallTarget>& targets = model.files[f].targets;
      for (size_t i = 0; i < targets.size(); i++)
        if (CallNames(model, facts.calls[i], targets[i], target))
          found.push_back({int(f), facts.calls[i].place});
    }
    if (target.kind == TargetKind::file) continue;
    // Name indexes belong to one file's facts, so the name is looked up anew in each file; a
    // negative index means the file doesn't use it.
    int name = facts.NameIndex(target.upper);
    if (name < 0) continue;
    // A routine is named by its calls, and a method by its sends too; a variable of the same
    // name (an array GETNAME[1] beside a FUNCTION GetName) is another thing.
    const std::vector<lang::NameRef>& uses =
        target.kind == TargetKind::variable ? facts.References() : facts.Members();
    for (const lang::NameRef& r : uses)
      if (r.name == uint32_t(name)) found.push_back({int(f), facts.PlaceOf(r)});
  }
  return found;
}

int DefinitionHolding(const FileFacts& facts, uint32_t line) {
  int best = -1;
  for (size_t i = 0; i < facts.definitions.size(); i++) {
    const Definition& d = facts.definitions[i];
    if (line < d.beginLine || line > d.endLine) continue;
    if (best < 0 || d.beginLine >= facts.definitions[size_t(best)].beginLine) best = int(i);
  }
  return best;
}

// Leaves `node` untouched when the call reaches nothing. A definition index of -1 is carried over
// and stands for the file's own code.
bool NodeOfTarget(CallTarget target, Caller& node) {
  if (target.file < 0) return false;
  node = {target.file, target.definition};
  return true;
}

// Nothing is indexed by callee, so this goes through the calls of every file; CallsOutOf needs
// only the file of its node.
std::vector<CallSite> CallsInto(const AppModel& model, Caller node) {
  std::vector<CallSite> sites;
  for (size_t f = 0; f < model.files.size(); f++)
    for (size_t i = 0; i < model.files[f].targets.size(); i++) {
      const Call& c = model.files[f].facts->calls[i];
      Caller to;
      if (NodeOfTarget(model.files[f].targets[i], to) && to == node)
        sites.push_back({Caller{int(f), c.caller}, to, Location{int(f), c.place}});
    }
  return sites;
}

std::vector<CallSite> CallsOutOf(const AppModel& model, Caller node) {
  std::vector<CallSite> sites;
  // The file index isn't checked here, so the node must come from the same model.
  const ModelFile& file = model.files[size_t(node.file)];
  for (size_t i = 0; i < file.targets.size(); i++) {
    const Call& c = file.facts->calls[i];
    Caller to;
    if (c.caller == node.definition && NodeOfTarget(file.targets[i], to))
      sites.push_back({node, to, Location{node.file, c.place}});
  }
  return sites;
}

}  // namespace lsp
