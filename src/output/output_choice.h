// What the batch command line chooses about the form of the output: the format, the code page
// of the program text and colour. The DOS output is the default and the interactive program's.
#pragma once

#include <string>
#include <string_view>

enum class OutputFormat { dos, text, json, html };
enum class ColorChoice { automatic, always, never };

struct OutputChoice {
  OutputFormat format = OutputFormat::dos;
  std::string encoding = "cp437";  // the code page of the program text, as iconv names it
  ColorChoice color = ColorChoice::automatic;
};

// "dos", "text", "json", "html"; false for any other name.
bool ParseOutputFormat(std::string_view name, OutputFormat& format);
// The names ParseOutputFormat takes, as the usage shows them: "dos|text|json|html".
std::string OutputFormatNames();
// "auto", "always", "never".
bool ParseColorChoice(std::string_view name, ColorChoice& color);
// Colour is used with the text format only: always, or with `auto` on a terminal when NO_COLOR
// is not set (or empty).
bool ColorWanted(const OutputChoice& choice, bool outputIsTerminal);
