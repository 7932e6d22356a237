// The text output: the report of the DOS output, line for line, for today's terminals, pagers
// and editors. Lines end with LF and lose their trailing blanks; the program text is decoded
// from its code page into UTF-8 and the drawn bars from code page 437; a page break is a form
// feed at the start of the new page's first line, as pr writes it; keyword emphasis is SGR
// bold and underline when colour is on. With colour off no escape byte is written, and control
// characters of the program are shown as pictures.
#pragma once

#include <memory>
#include <string_view>

#include "output/code_page.h"
#include "platform/dos_file.h"

// Gives the writer the text format, before anything is written.
void UseTextFormat(TextWriter& w, const CodePage& programText, bool color);
// The bytes written to `w` since the last line end or drawn character are printable ASCII (32 to
// 126), as the number and depth columns in front of a listing line are: the text format takes
// them as they are and does not read them again. Nothing for any other writer.
void TextMarkPlain(TextWriter& w);
// Puts `statement` at `at` in the buffer of a writer of the text format, where a listing line
// has been composed since the last line end of printable ASCII only, with room for the
// statement and three bytes more; and ends the line. A plain statement is checked as it is
// copied, and the line then ends at once, its trailing blanks taken back; any other statement
// is followed by a blank and decoded with the line at its end.
void TextEndLineWith(TextWriter& w, char* at, std::string_view statement);
// True when every byte of `bytes` is printable ASCII (32 to 126).
bool IsPlainAscii(std::string_view bytes);
