// The page of one program file: its procedures and functions at its top, each with the calls
// that reach it, then every line of the file under the id of its own source line ("L12"),
// styled from the spans the language reader found (keywords, comments, literals, ...), each
// call linked to what it calls and each name to its entry in the names pages.
#pragma once

#include <string>
#include <string_view>

#include "html/html_text.h"
#include "lang/program_facts.h"
#include "site/site_frame.h"

namespace site {

struct SiteFacts;

// Writes the page of file `file` of the record, from its text and the facts the language
// reader gives for that text, into `out`, handing full pieces to `page`.
void WriteFilePage(const SiteFacts& facts, int file, std::string_view text,
                   const lang::ProgramFacts& program, const HtmlCharset& charset, std::string& out,
                   PageFile& page);

// The lines of a file's text as the language reader counts them: ends at CR, LF or CR LF, the
// text ends at a Ctrl-Z.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  if (size_t eof = text.find('\x1a'); eof != std::string_view::npos) text = text.substr(0, eof);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
}

}  // namespace site
