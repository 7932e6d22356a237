// Time of day and date. With SOURCE_DATE_EPOCH set, that instant is the time of the whole run,
// so listings can be made reproducible; a test may fix the time too.
#pragma once

struct ClockTime {
  int year = 1989, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct Clock {
  bool fixed = false;  // every reading gives `fixedTime`
  ClockTime fixedTime;
  // The last reading, turned into a time of day once a second: the status line asks for the
  // time with every line read.
  mutable long long readSecond = -1;
  mutable ClockTime readTime;
};

// Reads SOURCE_DATE_EPOCH (seconds since 1970, UTC) into a fixed clock when it is set.
void ClockConfigure(Clock& c);
ClockTime ReadClock(const Clock& c);
