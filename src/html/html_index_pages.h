// index.html, which orients: the program files, the procedures and functions, the totals;
// and indexes.html, the indexes as the report writes them.
#pragma once

namespace html {

struct PageOut;
struct Site;

// index.html.
void WriteIndexPage(const Site& site, PageOut& out);
// indexes.html, the rows of the record's indexes.
void WriteIndexesPage(const Site& site, PageOut& out);

}  // namespace html
