// Keyboard sources (not built yet).
#include "platform/keyboard.h"

void KeyboardFromScript(Keyboard& k, std::string_view keys) {
  k.fd = -1;
  k.queued.assign(keys.begin(), keys.end());
  k.ended = true;
}
void KeyboardFromFd(Keyboard& k, int fd) {
  k.fd = fd;
}
