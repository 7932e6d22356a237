// Time of day and date, fixed by SOURCE_DATE_EPOCH when it is set.
#include "platform/clock.h"

#include <sys/time.h>

#include <cstdlib>
#include <ctime>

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
  char* end = nullptr;
  long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0' || seconds < 0) return;
  c.fixed = true;
  c.fixedTime = FromSeconds(time_t(seconds), 0, true);
}

ClockTime ReadClock(const Clock& c) {
  if (c.fixed) return c.fixedTime;
  struct timeval now {};
  gettimeofday(&now, nullptr);
  return FromSeconds(now.tv_sec, int(now.tv_usec / 10000), false);
}
