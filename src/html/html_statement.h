// The styling of a listing line's statement: comments and literals apart from code, keywords
// as the record's spans mark them, names linked to their cross-reference entries where the
// cross reference lists them at the line, calls and definitions linked to what they lead to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/html_text.h"
#include "listing/listing_record.h"

namespace html {

struct Site;

// A link one listing line gives a word: the target of a call, or the index entry of the
// definition on the line. Each is used by its first word.
struct WordLink {
  const std::string* word;  // upper case
  const std::string* href;
  bool used = false;
  bool quoted = false;  // a file between the quotes or angle brackets of an #include
};

// Letters, digits and "_" stand for themselves in `charset`: a word needs no escape.
bool WordsAsTheyAre(const HtmlCharset& charset);

// The bars in front of a statement, drawn as box lines where `bars` has the bar character
// (blanks alone stay blanks).
void WriteBars(HtmlOut& o, std::string_view bars, char bar);

class StatementWriter {
 public:
  StatementWriter(const Site& site, HtmlOut& out) : site_(site), o_(out) {}

  // A file begins: no literal or comment goes on from the lines before.
  void StartFile() {
    quote_ = 0;
    inBlockComment_ = false;
  }
  // The names the cross reference lists at the line being written, [begin, end) of
  // lineNames, each taken once for the words of the line to be matched against (a name
  // printed as one before it never links). The names of the lines that follow, up to `last`,
  // are fetched into the cache meanwhile, as they lie all over the table.
  void SetLineNames(const uint32_t* begin, const uint32_t* end, const uint32_t* last);
  // The text of a row, its keywords marked by `spans`. The text lies in a block that has
  // room to read 16 bytes past its end.
  void Write(std::string_view s, std::vector<WordLink>& links, std::span<const ListingSpan> spans);
  // The same for a row whose spans mark every comment and literal as well: the text between
  // them is code, read for its words only.
  void WriteMarked(std::string_view s, std::vector<WordLink>& links,
                   std::span<const ListingSpan> spans);

 private:
  // A name listed on the line being written, as words are matched against it.
  struct LineName {
    uint64_t head0, head1;  // its first 16 bytes, zero-filled
    uint32_t length;
    uint32_t name;     // index into map.names
    const char* href;  // the address of its entry
    size_t hrefLength;
  };

  bool SlashComments() const;
  size_t BlockComment(std::string_view s, size_t i);
  void Plain(std::string_view s);
  char* PutWord(char* p, std::string_view word);
  void PlainWord(std::string_view word);
  void Comment(std::string_view s);
  size_t Literal(std::string_view s, size_t i, bool opening, std::vector<WordLink>& links);
  bool IncludedFile(std::string_view s, size_t open, char close, std::vector<WordLink>& links);
  void Code(std::string_view s, size_t from, size_t to, std::vector<WordLink>& links);
  void MarkKeywords(size_t i);
  size_t NextMark() const;
  void CloseEmphasis();
  void LinkedWord(std::string_view word, std::string_view cls, std::string_view href);
  void Word(std::string_view word, std::vector<WordLink>& links);

  const Site& site_;
  HtmlOut& o_;
  std::vector<LineName> lineNames_;
  const uint32_t* prefetched_ = nullptr;  // the names before it were fetched ahead
  std::span<const ListingSpan> spans_;    // the keywords of the row being written
  size_t nextSpan_ = 0;                   // the first of them not yet met
  size_t emphasisEnd_ = 0;                // where the keyword being written ends
  char quote_ = 0;
  bool inBlockComment_ = false;  // inside a Clipper /* ... */ that began on an earlier line
  bool bold_ = false, underline_ = false;
};

}  // namespace html
