// The fixture of the screen tests.
#include "support/screen_fixture.h"

#include "state/run_state.h"

// Feeds scripted keys to a run state and reads its console back as text, with the folder outliving
// the run state.
ScreenFixture::ScreenFixture() : rs(NewRunState()) {}

ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::Keys(std::string_view keys) {
  KeyboardFromScript(rs->machine.keyboard, keys);
}

std::string ScreenFixture::Row(int row) const {
  return ConsoleRowText(rs->machine.console, row);
}

std::string ScreenFixture::WindowRow(int row) const {
  return Row(row + 5);
}

std::string ScreenFixture::RowPart(int row, int column, int count) const {
  // Column 1 is offset 0; a count past the row's end is cut short.
  return Row(row).substr(size_t(column - 1), size_t(count));
}
