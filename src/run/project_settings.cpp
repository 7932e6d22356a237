// Settings from the command line, the project file and the environment, in that order.
#include "run/project_settings.h"

#include <cstdlib>

#include "app/diagnostics.h"
#include "run/command_line.h"
#include "source/dialect.h"

void ApplyProjectFile(BatchSettings& s, const ProjectFile& p) {
  if (p.dialect && !s.dialectGiven) s.dialect = FindDialect(*p.dialect);
  if (p.encoding && !s.encodingGiven) s.output.encoding = *p.encoding;
  if (p.width && !s.widthGiven) s.options.lineWidth = *p.width;
  // There is no separate given flag here: the optional itself is empty until the command line
  // chooses. Any word but "dos" selects the language reading.
  if (p.reading && !s.reading)
    s.reading =
        *p.reading == "dos" ? BatchSettings::Reading::dos : BatchSettings::Reading::language;
  // Tested once, before the loop, so the first name added does not shut out the rest of the
  // project file's list.
  if (s.failOn.Empty())
    for (const std::string& name : p.failOn) AddCheckNamed(name, s.failOn);
}

std::optional<SettingsProblem> ApplyEnvironment(BatchSettings& s, bool projectNamedDialect) {
  // ApplyProjectFile leaves dialectGiven unset, so the caller must say that the project chose; a
  // bad variable then goes unnoticed.
  if (s.dialectGiven || projectNamedDialect) return std::nullopt;
  const char* name = std::getenv("QUILLON_DIALECT");
  if (name == nullptr || *name == 0) return std::nullopt;
  const Dialect* dialect = FindDialect(name);
  if (dialect == nullptr)
    return SettingsProblem{"QUILLON_DIALECT",
                           std::string("not a dialect (dbase, foxpro or clipper): ") + name};
  s.dialect = dialect;
  return std::nullopt;
}

std::optional<SettingsProblem> ResolveSettings(BatchSettings& s, const std::string& found,
                                               ProjectFile& project) {
  // Emptied first: with no file to read, project.dialect stays empty and the environment still
  // gets its turn.
  project = ProjectFile{};
  const std::string path = s.projectFile.empty() ? found : s.projectFile;
  if (!path.empty()) {
    ProjectProblem problem;
    if (!ReadProjectFile(path, project, problem))
      return SettingsProblem{ProjectProblemPlace(problem), ProjectProblemText(problem)};
    // Reached after a successful read only, so a faulty file changes no setting.
    ApplyProjectFile(s, project);
  }
  return ApplyEnvironment(s, project.dialect.has_value());
}
