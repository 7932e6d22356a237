// The printer control strings.
#include "state/printer_profile.h"

// Each code string is cleared by name, so a new one needs its own line.
void EmptyCodeStrings(PrinterProfile& p) {
  p.highlightOn = "";
  p.highlightOff = "";
  p.underlineOn = "";
  p.underlineOff = "";
  p.compressedOn = "";
  p.spacingEighth = "";
  p.spacingSixth = "";
}
