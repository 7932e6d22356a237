#include "lsp/locate.h"

#include <algorithm>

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

static Target NameTarget(const AppModel& model, const std::string& upper, SourcePlace place) {
  Target t;
  t.kind = model.definitionsByName.count(upper) ? TargetKind::definition : TargetKind::variable;
  t.upper = upper;
  t.place = place;
  return t;
}

Target TargetAt(const AppModel& model, int file, uint32_t line, uint32_t column) {
  if (file < 0 || size_t(file) >= model.files.size()) return {};
  const FileFacts& facts = *model.files[size_t(file)].facts;
  for (const Definition& d : facts.definitions)
    if (Holds(d.place, line, column)) return NameTarget(model, d.upper, d.place);
  for (const Call& c : model.files[size_t(file)].calls) {
    if (!Holds(c.place, line, column)) continue;
    if (c.targetDefinition >= 0) {
      const Definition& d =
          model.files[size_t(c.targetFile)].facts->definitions[size_t(c.targetDefinition)];
      return NameTarget(model, d.upper, c.place);
    }
    if (c.targetFile >= 0) return FileTarget(model, c.targetFile, c.place);
    return NameTarget(model, c.target, c.place);
  }
  auto first = std::lower_bound(facts.references.begin(), facts.references.end(), line,
                                [](const Reference& r, uint32_t l) { return r.place.line < l; });
  for (auto r = first; r != facts.references.end() && r->place.line == line; ++r)
    if (Holds(r->place, line, column)) return NameTarget(model, facts.names[r->name], r->place);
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

static bool CallNames(const AppModel& model, const Call& c, const Target& target) {
  if (target.kind == TargetKind::file) return c.targetFile == target.file && c.targetDefinition < 0;
  if (c.targetDefinition >= 0)
    return model.files[size_t(c.targetFile)].facts->definitions[size_t(c.targetDefinition)].upper ==
           target.upper;
  return c.targetFile < 0 && c.target == target.upper;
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
      for (const Call& c : model.files[f].calls)
        if (CallNames(model, c, target)) found.push_back({int(f), c.place});
    }
    if (target.kind == TargetKind::file) continue;
    int name = facts.NameIndex(target.upper);
    if (name < 0) continue;
    for (const Reference& r : facts.references)
      if (r.name == uint32_t(name)) found.push_back({int(f), r.place});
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

bool CallTarget(const Call& call, Caller& node) {
  if (call.targetFile < 0) return false;
  node = {call.targetFile, call.targetDefinition};
  return true;
}

std::vector<CallSite> CallsInto(const AppModel& model, Caller node) {
  std::vector<CallSite> sites;
  for (size_t f = 0; f < model.files.size(); f++)
    for (const Call& c : model.files[f].calls) {
      Caller to;
      if (CallTarget(c, to) && to == node)
        sites.push_back({Caller{int(f), c.caller}, to, Location{int(f), c.place}});
    }
  return sites;
}

std::vector<CallSite> CallsOutOf(const AppModel& model, Caller node) {
  std::vector<CallSite> sites;
  for (const Call& c : model.files[size_t(node.file)].calls) {
    Caller to;
    if (c.caller == node.definition && CallTarget(c, to))
      sites.push_back({node, to, Location{node.file, c.place}});
  }
  return sites;
}
