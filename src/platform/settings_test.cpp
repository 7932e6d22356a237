// The settings of the environment: what each variable accepts and what stops the run.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Settings, MemorySizes) {
  struct Case {
    const char* text;
    bool good;
    size_t bytes;
  };
  // The large values sit on both sides of the limit. 8589934591 is 2^33 - 1, so with G it comes to
  // 2^63 - 2^30 and fits, while one more would reach 2^63. 18446744073709551616 is 2^64, which
  // would wrap to 0 in 64 bits if the overflow test were missing. In "12KB" the last letter is no
  // suffix, so the K is met as a digit and refused.
  const Case cases[] = {
      {"262144", true, 262144},
      {"4K", true, 4096},
      {"4k", true, 4096},
      {"64M", true, size_t(64) << 20},
      {"1G", true, size_t(1) << 30},
      {"1", true, 1},
      {"9223372036854775807", true, 9223372036854775807ULL},  // half the address space
      {"8589934591G", true, 8589934591ULL << 30},
      {"9223372036854775808", false, 0},
      {"8589934592G", false, 0},
      {"18446744073709551616", false, 0},
      {"0", false, 0},
      {"0K", false, 0},
      {"abc", false, 0},
      {"1e15", false, 0},
      {"0x1000", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"K", false, 0},
      {"12KB", false, 0},
      {"1.5M", false, 0},
      {"2T", false, 0},
  };
  for (const Case& c : cases) {
    size_t bytes = 0;
    EXPECT_EQ(ParseMemorySetting(c.text, bytes), c.good) << c.text;
    // The size in a refused row is only a filler and is not compared.
    if (c.good) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

TEST(Settings, EpochSeconds) {
  struct Case {
    const char* text;
    bool good;
    long long seconds;
  };
  // 67768036191676799 fits a 64-bit integer and is refused by the year limit alone; the row of 23
  // nines would overflow one.
  const Case cases[] = {
      {"0", true, 0},
      {"630000000", true, 630000000},
      {"253402300799", true, 253402300799LL},  // 9999-12-31 23:59:59 UTC
      {"253402300800", false, 0},              // the year 10000
      {"67768036191676799", false, 0},
      {"99999999999999999999999", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"abc", false, 0},
      {"1e9", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no good row expects, so the "0" row shows that the result was really
    // written.
    long long seconds = -1;
    EXPECT_EQ(ParseEpochSetting(c.text, seconds), c.good) << c.text;
    if (c.good) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

TEST(Settings, PrinterSettings) {
  EXPECT_TRUE(PrinterSettingIsSound("/dev/null"));
  EXPECT_TRUE(PrinterSettingIsSound("lp -d office -o raw"));
  // Nothing needs to exist under this name: a failed stat counts as sound.
  EXPECT_TRUE(PrinterSettingIsSound("no-such-file.prn"));
  EXPECT_FALSE(PrinterSettingIsSound("/"));  // a folder
  EXPECT_FALSE(PrinterSettingIsSound("."));
  EXPECT_FALSE(PrinterSettingIsSound("cat\n>x"));
  EXPECT_FALSE(PrinterSettingIsSound("a\tb"));
  // 127 lies above the range below 32, so it has its own test in the code.
  EXPECT_FALSE(PrinterSettingIsSound("a\x7f"));
}

// The environment is shared by the whole process, so the variables set here are removed again at
// the end.
TEST(Settings, TheFirstBadVariableIsNamed) {
  ::setenv("QUILLON_MEMORY", "64M", 1);
  ::setenv("SOURCE_DATE_EPOCH", "", 1);  // empty: not set
  ::setenv("QUILLON_LPT2", "/", 1);
  // The sound memory size passes and the empty epoch is skipped, so the check gets as far as the
  // printers.
  auto problem = CheckSettings();
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->variable, "QUILLON_LPT2");
  ::setenv("QUILLON_MEMORY", "1e15", 1);
  // The printer setting is still bad, which shows that memory is reported ahead of it.
  problem = CheckSettings();
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->variable, "QUILLON_MEMORY");
  EXPECT_NE(problem->message.find("1e15"), std::string::npos);
  ::unsetenv("QUILLON_MEMORY");
  ::unsetenv("SOURCE_DATE_EPOCH");
  ::unsetenv("QUILLON_LPT2");
  EXPECT_FALSE(CheckSettings());
}
