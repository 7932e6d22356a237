// Time of day and date, fixed by SOURCE_DATE_EPOCH when it is set.
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

#include "platform/settings.h"

namespace {

ClockTime FromSeconds(time_t seconds, int hundredths, bool utc) {
  struct tm parts {};
  if (utc)
    gmtime_r(&seconds, &parts);
  else
    localtime_r(&seconds, &parts);
  ClockTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  t.hundredths = hundredths;
  return t;
}

}  // namespace

void ClockConfigure(Clock& c) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (!epoch || !*epoch) return;
  long long seconds = 0;
  if (!ParseEpochSetting(epoch, seconds)) return;  // checked before the run starts
  c.fixed = true;
  c.fixedTime = FromSeconds(time_t(seconds), 0, true);
}

ClockTime ReadClock(const Clock& c) {
  if (c.fixed) return c.fixedTime;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);  // a few milliseconds of resolution is plenty
  if (now.tv_sec != c.readSecond) {
    c.readSecond = now.tv_sec;
    c.readTime = FromSeconds(now.tv_sec, 0, false);
  }
  ClockTime t = c.readTime;
  t.hundredths = int(now.tv_nsec / 10000000);
  return t;
}
