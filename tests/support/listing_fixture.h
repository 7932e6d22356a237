// A run state writing its listing into a temporary folder, for the listing tests, and a guard
// that fails a test whose work does not end in time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/test_support.h"

struct RunState;

struct ListingFixture {
  ListingFixture();
  ~ListingFixture();
  // Closes the listing and returns its bytes (once).
  std::string Bytes();

  TempDir dir;
  std::unique_ptr<RunState> rs;
  bool closed = false;
};

// Runs `work`; if it has not returned within `seconds`, reports the hang and ends the test
// program, since the work cannot be stopped.
void FinishesWithin(int seconds, const std::function<void()>& work);
