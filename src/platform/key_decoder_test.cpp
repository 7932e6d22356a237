// The escape sequences of special keys against the DOS keys they give, with every split of the
// bytes into two reads.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace {

std::string Decode(std::string_view first, std::string_view second) {
  KeyDecoder d;
  std::deque<uint8_t> keys;
  DecodeKeyBytes(d, first, keys);
  DecodeKeyBytes(d, second, keys);
  FlushKeyBytes(d, keys);
  return std::string(keys.begin(), keys.end());
}

std::string Key(uint8_t scanCode) {
  return std::string{'\0', char(scanCode)};
}

}  // namespace

TEST(KeyDecoder, SequencesGiveExtendedKeysInAnySplit) {
  struct Case {
    const char* bytes;
    std::string keys;
  } cases[] = {
      {"\x1b[A", Key(72)},     // Up
      {"\x1b[B", Key(80)},     // Down
      {"\x1b[C", Key(77)},     // Right
      {"\x1b[D", Key(75)},     // Left
      {"\x1bOA", Key(72)},     // Up in application mode
      {"\x1b[H", Key(71)},     // Home
      {"\x1b[F", Key(79)},     // End
      {"\x1bOH", Key(71)},     // Home
      {"\x1b[1~", Key(71)},    // Home (VT220)
      {"\x1b[4~", Key(79)},    // End (VT220)
      {"\x1b[2~", Key(82)},    // Insert
      {"\x1b[3~", Key(83)},    // Delete
      {"\x1b[5~", Key(73)},    // PgUp
      {"\x1b[6~", Key(81)},    // PgDn
      {"\x1bOP", Key(59)},     // F1
      {"\x1bOS", Key(62)},     // F4
      {"\x1b[[A", Key(59)},    // F1 on the Linux console
      {"\x1b[[E", Key(63)},    // F5 on the Linux console
      {"\x1b[15~", Key(63)},   // F5
      {"\x1b[17~", Key(64)},   // F6
      {"\x1b[21~", Key(68)},   // F10
      {"\x1b[23~", Key(133)},  // F11
      {"\x1b[24~", Key(134)},  // F12
      {"\x1b[1;5C", Key(77)},  // Ctrl+Right: the plain key
      {"\x1b[3;2~", Key(83)},  // Shift+Delete
      {"\x1b[200~", ""},       // a sequence of no key is dropped
      {"\x1b[99x", ""},        // also with an unknown final byte
      {"a\x1b[Db", "a" + Key(75) + "b"},
      {"\x1b[A\x1b[B", Key(72) + Key(80)},
      {"\x1b", "\x1b"},  // a lone ESC
      {"x\x1b", "x\x1b"},
      {"\x1b\x1b", "\x1b\x1b"},  // two ESC keys
      {"\x1bx", "\x1bx"},        // ESC and a key that starts no sequence
      {"\x1b[", ""},             // a sequence cut short is never ESC
      {"\x1bO", ""},
  };
  for (const Case& c : cases) {
    std::string_view bytes = c.bytes;
    for (size_t split = 0; split <= bytes.size(); ++split)
      EXPECT_EQ(Decode(bytes.substr(0, split), bytes.substr(split)), c.keys)
          << "bytes " << testing::PrintToString(std::string(bytes)) << " split at " << split;
  }
}

TEST(KeyDecoder, AnEscWaitsForWhatFollows) {
  KeyDecoder d;
  std::deque<uint8_t> keys;
  DecodeKeyBytes(d, "\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(KeyBytesPending(d));
  FlushKeyBytes(d, keys);  // nothing came in time: the ESC key
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b");
  EXPECT_FALSE(KeyBytesPending(d));
}
