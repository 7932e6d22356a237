// The text output: the report of the DOS output, line for line, for today's terminals, pagers
// and editors. Lines end with LF and lose their trailing blanks; the program text is decoded
// from its code page into UTF-8 and the drawn bars from code page 437; a page break is a form
// feed at the start of the new page's first line, as pr writes it; keyword emphasis is SGR
// bold and underline when colour is on. With colour off no escape byte is written, and control
// characters of the program are shown as pictures.
#pragma once

#include <memory>

#include "output/code_page.h"
#include "platform/dos_file.h"

// Gives the writer the text format, before anything is written.
void UseTextFormat(TextWriter& w, const CodePage& programText, bool color);
