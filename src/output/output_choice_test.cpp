// The format names and when colour is on.
#include "output/output_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

// Checks the parsing and listing of format names, then runs the colour decision through a table of
// cases, changing NO_COLOR in the process environment for each and putting it back at the end.
TEST(OutputChoice, FormatNames) {
  OutputFormat format = OutputFormat::dos;
  EXPECT_TRUE(ParseOutputFormat("text", format));
  EXPECT_EQ(format, OutputFormat::text);
  EXPECT_TRUE(ParseOutputFormat("dos", format));
  EXPECT_EQ(format, OutputFormat::dos);
  // Matching is case-sensitive, and the empty string equals no table entry.
  EXPECT_FALSE(ParseOutputFormat("TEXT", format));
  EXPECT_FALSE(ParseOutputFormat("", format));
  EXPECT_TRUE(ParseOutputFormat("json", format));
  EXPECT_EQ(format, OutputFormat::json);
  EXPECT_TRUE(ParseOutputFormat("html", format));
  EXPECT_EQ(format, OutputFormat::html);
  EXPECT_EQ(OutputFormatNames(), "dos|text|json|html");
}

TEST(OutputChoice, ColourOnlyInTextOnATerminalOrAlways) {
  struct Case {
    OutputFormat format;
    ColorChoice color;
    const char* noColor;  // nullptr: not set
    bool terminal;
    bool wanted;
  } cases[] = {
      {OutputFormat::text, ColorChoice::automatic, nullptr, true, true},
      {OutputFormat::text, ColorChoice::automatic, nullptr, false, false},
      {OutputFormat::text, ColorChoice::automatic, "1", true, false},
      {OutputFormat::text, ColorChoice::automatic, "", true, true},
      {OutputFormat::text, ColorChoice::always, "1", false, true},
      {OutputFormat::text, ColorChoice::never, nullptr, true, false},
      {OutputFormat::dos, ColorChoice::always, nullptr, true, false},
      {OutputFormat::dos, ColorChoice::automatic, nullptr, true, false},
  };
  const char* saved = getenv("NO_COLOR");
  // Copied before the loop because setenv and unsetenv may invalidate the pointer getenv returned.
  std::string kept = saved ? saved : "";
  for (const Case& c : cases) {
    // An empty string is really set, not removed, so the fourth case tests something other than
    // the unset first one.
    if (c.noColor)
      setenv("NO_COLOR", c.noColor, 1);
    else
      unsetenv("NO_COLOR");
    OutputChoice choice;
    choice.format = c.format;
    choice.color = c.color;
    EXPECT_EQ(ColorWanted(choice, c.terminal), c.wanted)
        << int(c.format) << int(c.color) << (c.noColor ? c.noColor : "unset") << c.terminal;
  }
  // Tests the pointer, not the copy, so a variable that was set but empty comes back empty rather
  // than unset.
  if (saved)
    setenv("NO_COLOR", kept.c_str(), 1);
  else
    unsetenv("NO_COLOR");
}
