// Questions asked of the application model: what stands at a place, where it is defined, who
// refers to it, who calls what. Everything in lines and byte columns; the protocol's columns
// are the caller's concern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lsp/app_model.h"

namespace lsp {

enum class TargetKind { none, definition, file, variable };

// A thing a place names: the definitions of a name, a program file, or a variable.
struct Target {
  TargetKind kind = TargetKind::none;
  std::string upper;  // the name (definition, variable) or the file name
  int file = -1;      // the file, for TargetKind::file
  SourcePlace place;  // where the name stands at the place asked about
};

struct Location {
  int file = 0;
  SourcePlace place;
};

Target TargetAt(const AppModel& model, int file, uint32_t line, uint32_t column);
// The definitions of a target (a file's definition is its first line).
std::vector<Location> DefinitionsOf(const AppModel& model, const Target& target);
// Every place that names the target across the application, the definitions first when asked.
std::vector<Location> ReferencesOf(const AppModel& model, const Target& target,
                                   bool includeDeclaration);

// A node of the call tree: a definition, or a program file's own code (index -1).
struct Caller {
  int file = 0;
  int definition = -1;
  bool operator==(const Caller&) const = default;
};

// The definition whose lines hold `line` (the innermost), or -1.
int DefinitionHolding(const FileFacts& facts, uint32_t line);
// The calls that reach `node`, each with the node it stands in.
struct CallSite {
  Caller from;
  Caller to;
  Location place;
};
std::vector<CallSite> CallsInto(const AppModel& model, Caller node);
std::vector<CallSite> CallsOutOf(const AppModel& model, Caller node);
// A call's target as a node, or false when it reaches nothing.
bool NodeOfTarget(CallTarget target, Caller& node);

}  // namespace lsp
