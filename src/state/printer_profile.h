// The printer control strings the listing puts around keywords and in front of the pages.
#pragma once

#include "platform/short_string.h"

// The printer control strings; the built-in set is for Epson MX and FX printers.
struct PrinterProfile {
  ShortString<14> printerName = "Epson";
  ShortString<127> highlightOn = "\x1bG";
  ShortString<127> highlightOff = "\x1bH";
  ShortString<127> underlineOn = "\x1b-1";
  ShortString<127> underlineOff = "\x1b-0";
  ShortString<127> spacingEighth =
      "\x1b"
      "0";
  ShortString<127> spacingSixth =
      "\x1b"
      "2";
  ShortString<127> compressedOn = "\x0f";
};

// Empties the seven code strings (the printer's name is kept): what choosing a printer file
// does first, and all that "no file" leaves.
void EmptyCodeStrings(PrinterProfile& p);
