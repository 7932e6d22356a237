// Checking the settings of the environment: the memory area, the fixed clock, the printers.
#include "platform/settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <limits>

namespace {

// The last second of 31 December 9999, UTC.
constexpr long long kLastEpochSecond = 253402300799LL;

// A run of decimal digits as a number no larger than `limit`.
bool ParseDigits(std::string_view text, unsigned long long limit, unsigned long long& value) {
  // Without this an empty text would pass as 0, since the loop would find nothing to refuse.
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    unsigned digit = unsigned(c - '0');
    // Tests value * 10 + digit against the limit without computing it, so nothing overflows. With
    // limit 253402300799, reading the final 0 of 253402300800 compares 25340230080 with
    // 25340230079 and refuses.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

bool ParseMemorySetting(std::string_view text, size_t& bytes) {
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
    }
    // Only a recognised letter is removed. The T of "2T" stays and fails as a digit, while "K"
    // alone leaves an empty text, which fails too.
    if (shift > 0) text.remove_suffix(1);
  }
  // Half the address space at most, so that the size and the arena's arithmetic never wrap.
  const unsigned long long limit = (std::numeric_limits<size_t>::max() >> 1) >> shift;
  unsigned long long value = 0;
  // On failure the caller's variable is left untouched; zero is refused here because the digit
  // parser accepts it.
  if (!ParseDigits(text, limit, value) || value == 0) return false;
  // The limit was shifted down by the same amount, so shifting back cannot lose high bits.
  bytes = size_t(value << shift);
  return true;
}

bool ParseEpochSetting(std::string_view text, long long& seconds) {
  unsigned long long value = 0;
  if (!ParseDigits(text, kLastEpochSecond, value)) return false;
  seconds = (long long)value;
  return true;
}

bool PrinterSettingIsSound(std::string_view text) {
  // The cast matters where char is signed: bytes from 128 up would be negative there and be
  // refused as control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  // A value that stat cannot find passes, since it may be a command or a file not yet made. The
  // copy supplies the terminating null that stat needs and a string_view does not promise.
  struct stat info {};
  return !(::stat(std::string(text).c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// Memory is checked first, then the epoch, then the printers in the order listed; the first bad
// value returns at once, so later ones go unreported.
std::optional<SettingProblem> CheckSettings() {
  if (const char* memory = Setting("QUILLON_MEMORY")) {
    size_t bytes = 0;
    if (!ParseMemorySetting(memory, bytes))
      return SettingProblem{"QUILLON_MEMORY",
                            std::string("not a positive whole number of bytes (optionally with "
                                        "K, M or G): ") +
                                memory};
  }
  if (const char* epoch = Setting("SOURCE_DATE_EPOCH")) {
    long long seconds = 0;
    if (!ParseEpochSetting(epoch, seconds))
      return SettingProblem{
          "SOURCE_DATE_EPOCH",
          std::string("not a whole number of seconds from 0 to the end of the year 9999: ") +
              epoch};
  }
  for (const char* name : {"QUILLON_LPT1", "QUILLON_LPT2", "QUILLON_LPT3", "QUILLON_PRN"}) {
    const char* printer = Setting(name);
    if (printer && !PrinterSettingIsSound(printer))
      return SettingProblem{name,
                            "names a folder or holds a control character, not a printer device, "
                            "file or command"};
  }
  return std::nullopt;
}
