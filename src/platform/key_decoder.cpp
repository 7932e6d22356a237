// Escape sequences of xterm, the Linux console, tmux and screen, as their terminfo entries and
// the VT220 give them: CSI (ESC [) with a final letter or a number and "~", SS3 (ESC O) with a
// letter, and the Linux console's ESC [ [ A to E for F1 to F5. Modifiers (ESC [ 1 ; 5 C) give
// the plain key. A complete sequence that is none of these is dropped.
#include "platform/key_decoder.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr size_t kLongestSequence = 16;  // longer is no key: the bytes are dropped

// The key of a final letter after CSI or SS3; 0 when it names none.
uint8_t LetterKey(char letter) {
  switch (letter) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'Z':
      return scan::kShiftTab;
    case 'P':
      return scan::kF1;
    case 'Q':
      return scan::kF1 + 1;
    case 'R':
      return scan::kF1 + 2;
    case 'S':
      return scan::kF1 + 3;
    default:
      return 0;
  }
}

// The key of ESC [ n ~; 0 when n names none.
uint8_t NumberKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPgUp;
    case 6:
      return scan::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return uint8_t(scan::kF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return uint8_t(scan::kF1 + 5 + (n - 17));
    case 23:
      return scan::kF11;
    case 24:
      return scan::kF12;
    default:
      return 0;
  }
}

// The key of a complete CSI sequence (the bytes after ESC [, final byte included).
uint8_t CsiKey(std::string_view body) {
  char final = body.back();
  if (final != '~') return LetterKey(final);
  int n = 0;
  for (char c : body.substr(0, body.size() - 1)) {
    if (c == ';') break;  // modifiers follow
    if (c < '0' || c > '9' || n > 99) return 0;
    n = n * 10 + (c - '0');
  }
  return NumberKey(n);
}

enum class Sequence { incomplete, complete, none };

// What the pending bytes (ESC first) are so far.
Sequence Examine(std::string_view s, uint8_t& key) {
  key = 0;
  if (s.size() < 2) return Sequence::incomplete;
  if (s[1] == 'O') {
    if (s.size() < 3) return Sequence::incomplete;
    key = LetterKey(s[2]);
    return Sequence::complete;
  }
  if (s[1] != '[') return Sequence::none;
  if (s.size() < 3) return Sequence::incomplete;
  if (s[2] == '[') {  // the Linux console's F1 to F5
    if (s.size() < 4) return Sequence::incomplete;
    if (s[3] >= 'A' && s[3] <= 'E') key = uint8_t(scan::kF1 + (s[3] - 'A'));
    return Sequence::complete;
  }
  uint8_t last = uint8_t(s.back());
  if (last >= 0x40 && last <= 0x7e && s.size() > 2) {  // a CSI final byte
    key = CsiKey(s.substr(2));
    return Sequence::complete;
  }
  if (s.size() >= kLongestSequence) return Sequence::complete;  // no key: dropped
  return Sequence::incomplete;
}

}  // namespace

void DecodeKeyBytes(KeyDecoder& d, std::string_view bytes, std::deque<uint8_t>& keys) {
  for (char c : bytes) {
    if (d.pending.empty()) {
      if (uint8_t(c) == kEsc)
        d.pending = c;
      else
        keys.push_back(uint8_t(c));
      continue;
    }
    d.pending += c;
    uint8_t key = 0;
    switch (Examine(d.pending, key)) {
      case Sequence::incomplete:
        break;
      case Sequence::complete:
        if (key != 0) {
          keys.push_back(0);
          keys.push_back(key);
        }
        d.pending.clear();
        break;
      case Sequence::none:
        // ESC and a key that starts no sequence: both as they came (the byte may be ESC again,
        // which starts anew).
        keys.push_back(kEsc);
        d.pending.clear();
        DecodeKeyBytes(d, std::string_view(&c, 1), keys);
        break;
    }
  }
}

void FlushKeyBytes(KeyDecoder& d, std::deque<uint8_t>& keys) {
  if (d.pending.size() == 1) keys.push_back(kEsc);
  d.pending.clear();
}
