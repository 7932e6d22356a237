// The fixture of the screen tests: a run state in a temporary folder, keys from a script, and
// the rows of the console as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/test_support.h"

struct RunState;

struct ScreenFixture {
  ScreenFixture();
  ~ScreenFixture();

  // The keys the next key waits read; at their end every wait reads ESC.
  void Keys(std::string_view keys);
  // Row `row` (1 to 25) of the screen, all 80 columns.
  std::string Row(int row) const;
  // Row `row` of the menus' window, which starts at screen row 6.
  std::string WindowRow(int row) const;
  // `count` columns of screen row `row`, from `column` (1-based) on.
  std::string RowPart(int row, int column, int count) const;

  TempDir dir;
  std::unique_ptr<RunState> rs;
};
