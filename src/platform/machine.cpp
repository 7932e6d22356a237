// Key test, key read, line input, tones and delays (not built yet).
#include "platform/machine.h"

bool KeyPressed(Machine& m) {
  return !m.keyboard.queued.empty();
}
uint8_t ReadKey(Machine& m) {
  if (m.keyboard.queued.empty()) return 27;
  uint8_t key = m.keyboard.queued.front();
  m.keyboard.queued.pop_front();
  return key;
}
bool KeyFollows(Machine& m) {
  return !m.keyboard.queued.empty();
}
std::string ReadLineEcho(Machine&, int) {
  return {};
}
void Delay(Machine&, int) {}
void Tone(Machine& m, int, int) {
  ++m.console.bells;
}
