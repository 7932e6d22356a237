// The names of the output formats and of the colour choices.
#include "output/output_choice.h"

#include <cstdlib>

namespace {

// Matches names exactly to set an enum, returning false and leaving it untouched when nothing
// matches, and combines the parsed choice with the environment to decide on colour.
struct FormatName {
  std::string_view name;
  OutputFormat format;
};

// Parsing and the list of names both walk this table, so its order is the order shown.
const FormatName kFormats[] = {
    {"dos", OutputFormat::dos},
    {"text", OutputFormat::text},
    {"json", OutputFormat::json},
    {"html", OutputFormat::html},
};

}  // namespace

bool ParseOutputFormat(std::string_view name, OutputFormat& format) {
  for (const FormatName& f : kFormats)
    if (name == f.name) return format = f.format, true;
  return false;
}

std::string OutputFormatNames() {
  std::string names;
  for (const FormatName& f : kFormats) {
    if (!names.empty()) names += '|';
    names += f.name;
  }
  return names;
}

bool ParseColorChoice(std::string_view name, ColorChoice& color) {
  if (name == "auto") return color = ColorChoice::automatic, true;
  if (name == "always") return color = ColorChoice::always, true;
  if (name == "never") return color = ColorChoice::never, true;
  return false;
}

bool ColorWanted(const OutputChoice& choice, bool outputIsTerminal) {
  if (choice.format != OutputFormat::text || choice.color == ColorChoice::never) return false;
  if (choice.color == ColorChoice::always) return true;
  // Reached only for automatic colour in the text format; `always` has already returned, so
  // NO_COLOR does not override it.
  const char* noColor = std::getenv("NO_COLOR");
  return outputIsTerminal && (noColor == nullptr || *noColor == '\0');
}
