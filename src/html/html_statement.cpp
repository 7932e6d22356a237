// The statement styler: a row's text taken as the scanner takes words, comments and literals,
// its keywords as the record marks them.
#include "html/html_statement.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "html/html_site_plan.h"
#include "state/dialect.h"
#include "state/run_state.h"

namespace html {

namespace {

// in a statement goes on up to the next byte that may start something else.
enum : uint8_t { kWordStart = 1, kWordPart = 2, kPlainStop = 4 };

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool part = letter || (c >= '0' && c <= '9') || c == '_';
    bool stop = letter || c == '\'' || c == '"' || c == '&' || c == '/' || c == '<';
    classes[size_t(c)] =
        uint8_t((letter ? kWordStart : 0) | (part ? kWordPart : 0) | (stop ? kPlainStop : 0));
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClass = MakeByteClasses();

bool Is(char c, uint8_t byteClass) {
  return kByteClass[uint8_t(c)] & byteClass;
}

// Where the letters, digits and "_" from s[i] on end, sixteen bytes at a time where the
// processor has them (a row lies in a block that has room to read past its end).
size_t WordEnd(std::string_view s, size_t i) {
#if defined(__SSE2__)
  // Adding to a byte takes the range sought to the lowest signed bytes.
  const __m128i toLetters = _mm_set1_epi8(char(128 - 'a')), letters = _mm_set1_epi8(-128 + 26);
  const __m128i toDigits = _mm_set1_epi8(char(128 - '0')), digits = _mm_set1_epi8(-128 + 10);
  const __m128i lowerCase = _mm_set1_epi8(0x20), underscore = _mm_set1_epi8('_');
  for (; i < s.size(); i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(x, lowerCase), toLetters), letters);
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, toDigits), digits);
    const __m128i part = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(x, underscore));
    const unsigned other = ~unsigned(_mm_movemask_epi8(part)) & 0xFFFF;
    if (other != 0) return std::min(s.size(), i + size_t(__builtin_ctz(other)));
  }
  return s.size();
#else
  while (i < s.size() && Is(s[i], kWordPart)) ++i;
  return i;
#endif
}

char UpperByte(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The first `n` (1 to 8) of the eight bytes at `p` in upper case, as one word, the bytes after
// them zero.
uint64_t UpperHead(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t x;
  std::memcpy(&x, p, 8);
  if (n < 8) x &= (uint64_t(1) << 8 * n) - 1;
  uint64_t low7 = x & 0x7F * kOnes;
  uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit set where the byte is 'a' or more
  uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // where it is past 'z'
  uint64_t lower = fromA & ~pastZ & ~x & 0x80 * kOnes;
  return x ^ (lower >> 2);  // 'a' - 'A' is 0x20
}

// A line that is a comment from its first word: "*", "&&" or NOTE.
bool StartsComment(std::string_view s) {
  if (s.starts_with("*") || s.starts_with("&&")) return true;
  return s.size() >= 4 && UpperByte(s[0]) == 'N' && UpperByte(s[1]) == 'O' &&
         UpperByte(s[2]) == 'T' && UpperByte(s[3]) == 'E' && (s.size() == 4 || s[4] == ' ');
}

// `word` in upper case is `upper`.
bool SameUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (UpperByte(word[k]) != upper[k]) return false;
  return true;
}

}  // namespace

bool WordsAsTheyAre(const HtmlCharset& charset) {
  for (int c = 0; c < 256; ++c) {
    const CodePage::Entry& e = charset.text[size_t(c)];
    if (Is(char(c), kWordPart) && (e.length != 1 || e.bytes[0] != char(c))) return false;
  }
  return true;
}

void WriteBars(HtmlOut& o, std::string_view bars, char bar) {
  if (bars.find(bar) == std::string_view::npos) return AppendHtmlText(o, bars, Cp437Charset());
  char* out = o.Room(bars.size() * 3 + 32);
  out = Put(out, "<span class=\"r\">");
  for (char c : bars) out = c == bar ? Put(out, "\u2502") : Put(out, " ");
  o.End(Put(out, "</span>"));
}

void StatementWriter::SetLineNames(const uint32_t* begin, const uint32_t* end,
                                   const uint32_t* last) {
  if (prefetched_ == nullptr || prefetched_ < end) prefetched_ = end;
  for (const uint32_t* ahead = last - end > 8 ? end + 8 : last; prefetched_ < ahead; ++prefetched_)
    __builtin_prefetch(&site_.nameKeys[*prefetched_]);
  lineNames_.clear();
  for (const uint32_t* p = begin; p != end; ++p) {
    const NameKey& key = site_.nameKeys[uint32_t(*p)];
    if (!key.first) continue;
    LineName n;
    std::memcpy(&n.head0, key.head, 8);
    std::memcpy(&n.head1, key.head + 8, 8);
    n.length = key.length;
    n.name = uint32_t(*p);
    n.href = site_.nameHrefs.data() + key.hrefStart;
    n.hrefLength = key.hrefLength;
    __builtin_prefetch(n.href);
    lineNames_.push_back(n);
  }
}

void StatementWriter::Write(std::string_view s, std::vector<WordLink>& links,
                            std::span<const ListingSpan> spans) {
  spans_ = spans;
  nextSpan_ = 0;
  size_t i = 0;
  if (inBlockComment_) i = BlockComment(s, 0);  // the rest of a Clipper /* ... */
  size_t first = s.find_first_not_of(' ', i);
  if (quote_ == 0 && first != std::string_view::npos && StartsComment(s.substr(first))) {
    Plain(s.substr(i, first - i));
    Comment(s.substr(first));
    return;
  }
  if (quote_ != 0) i = Literal(s, 0, false, links);
  const bool slashComments = SlashComments();
  while (i < s.size()) {
    MarkKeywords(i);
    char c = s[i];
    if (Is(c, kWordStart)) {
      const size_t end = WordEnd(s, i + 1);
      Word(s.substr(i, end - i), links);
      i = end;
    } else if (c == '\'' || c == '"') {
      quote_ = c;
      i = Literal(s, i, true, links);
    } else if (c == '<' && IncludedFile(s, i, '>', links)) {
      i = s.find('>', i) + 1;
    } else if (c == '&' && i + 1 < s.size() && s[i + 1] == '&') {
      Comment(s.substr(i));
      i = s.size();
    } else if (slashComments && c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      Comment(s.substr(i));
      i = s.size();
    } else if (slashComments && c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      inBlockComment_ = true;
      i = BlockComment(s, i);
    } else {
      size_t end = i + 1;
      const size_t mark = NextMark();
      while (end < s.size() && end < mark && !Is(s[end], kPlainStop)) ++end;
      Plain(s.substr(i, end - i));
      i = end;
    }
  }
  CloseEmphasis();
}

bool StatementWriter::SlashComments() const {
  return site_.rs.dialect && site_.rs.dialect->slashComments;
}

// A /* ... */ comment from position i to its close, or to the end of the line when it goes
// on; returns the position after it.
void StatementWriter::WriteMarked(std::string_view s, std::vector<WordLink>& links,
                                  std::span<const ListingSpan> spans) {
  spans_ = {};
  nextSpan_ = 0;
  size_t i = 0;
  for (const ListingSpan& span : spans) {
    const size_t begin = std::max<size_t>(span.begin, i);
    const size_t end = std::min(s.size(), size_t(span.begin) + span.length);
    if (begin >= end) continue;
    Code(s, i, begin, links);
    const std::string_view piece = s.substr(begin, end - begin);
    switch (span.kind) {
      case ListingSpanKind::comment:
        Comment(piece);
        break;
      case ListingSpanKind::literal:
        o_ += "<span class=\"s\">";
        // An #include's file between quotes links to its listing, as in a line read here.
        if (piece.size() < 2 || (piece[0] != '"' && piece[0] != '\'') || piece.back() != piece[0] ||
            !IncludedFile(s, begin, piece[0], links))
          Plain(piece);
        o_ += "</span>";
        break;
      case ListingSpanKind::keyword:
        bold_ = span.bold;
        underline_ = span.underline;
        if (bold_) o_ += "<b>";
        if (underline_) o_ += "<u>";
        Plain(piece);
        CloseEmphasis();
        break;
      case ListingSpanKind::name:
        Word(piece, links);
        break;
    }
    i = end;
  }
  Code(s, i, s.size(), links);
}

// The text [from, to) of a row read for its words only: each linked as Word links it, the
// rest plain; a file between angle brackets that the line includes links to its listing.
void StatementWriter::Code(std::string_view s, size_t from, size_t to,
                           std::vector<WordLink>& links) {
  for (size_t i = from; i < to;) {
    if (Is(s[i], kWordStart)) {
      const size_t end = std::min(to, WordEnd(s, i + 1));
      Word(s.substr(i, end - i), links);
      i = end;
    } else if (s[i] == '<' && IncludedFile(s, i, '>', links)) {
      i = s.find('>', i) + 1;
    } else {
      size_t end = i + 1;
      while (end < to && !Is(s[end], kWordStart) && s[end] != '<') ++end;
      Plain(s.substr(i, end - i));
      i = end;
    }
  }
}

size_t StatementWriter::BlockComment(std::string_view s, size_t i) {
  size_t close = s.find("*/", i + (s.substr(i).starts_with("/*") ? 2 : 0));
  size_t end = close == std::string_view::npos ? s.size() : close + 2;
  Comment(s.substr(i, end - i));
  if (close != std::string_view::npos) inBlockComment_ = false;
  return end;
}

void StatementWriter::Plain(std::string_view s) {
  AppendHtmlText(o_, s, site_.charset);
}

// A word: its bytes stand for themselves in every code page taken, and need no escape.
char* StatementWriter::PutWord(char* p, std::string_view word) {
  return site_.wordsAsTheyAre ? Put(p, word) : PutHtmlText(p, word, site_.charset);
}
void StatementWriter::PlainWord(std::string_view word) {
  o_.End(PutWord(o_.Room(HtmlTextRoom(word.size())), word));
}

void StatementWriter::Comment(std::string_view s) {
  o_ += "<span class=\"c\">";
  Plain(s);
  o_ += "</span>";
}

// From position i (an opening quote, or the start of a line inside a literal) to the
// closing quote; returns the position after it.
size_t StatementWriter::Literal(std::string_view s, size_t i, bool opening,
                                std::vector<WordLink>& links) {
  size_t close = s.find(quote_, opening ? i + 1 : i);
  size_t end = close == std::string_view::npos ? s.size() : close + 1;
  o_ += "<span class=\"s\">";
  if (opening && close != std::string_view::npos && IncludedFile(s, i, quote_, links)) {
    o_ += "</span>";
    quote_ = 0;
    return end;
  }
  Plain(s.substr(i, end - i));
  o_ += "</span>";
  if (close != std::string_view::npos) quote_ = 0;
  return end;
}

// The file an #include names between the mark at `open` and `close`, linked to its listing
// when it is one of the line's links; false when it is not. A file's name may hold any byte:
// it is escaped.
bool StatementWriter::IncludedFile(std::string_view s, size_t open, char close,
                                   std::vector<WordLink>& links) {
  for (WordLink& link : links) {
    if (link.used || !link.quoted) continue;
    size_t end = s.find(close, open + 1);
    if (end == std::string_view::npos) return false;
    std::string_view file = s.substr(open + 1, end - open - 1);
    if (!SameUpper(file, *link.word)) continue;
    link.used = true;
    Plain(s.substr(open, 1));
    o_ += "<a class=\"k\" href=\"";
    o_ += *link.href;
    o_ += "\">";
    Plain(file);
    o_ += "</a>";
    Plain(s.substr(end, 1));
    return true;
  }
  return false;
}

void StatementWriter::CloseEmphasis() {
  if (underline_) o_ += "</u>";
  if (bold_) o_ += "</b>";
  bold_ = underline_ = false;
}

// The keyword being written ends before `i`, and the one the spans mark at `i` begins; those
// that began before (in a literal or a comment) are passed over.
void StatementWriter::MarkKeywords(size_t i) {
  if ((bold_ || underline_) && i >= emphasisEnd_) CloseEmphasis();
  while (nextSpan_ < spans_.size() && spans_[nextSpan_].begin < i) ++nextSpan_;
  if (bold_ || underline_ || nextSpan_ >= spans_.size() || spans_[nextSpan_].begin != i) return;
  const ListingSpan& keyword = spans_[nextSpan_++];
  if (keyword.kind != ListingSpanKind::keyword || !(keyword.bold || keyword.underline)) return;
  bold_ = keyword.bold;
  underline_ = keyword.underline;
  if (bold_) o_ += "<b>";
  if (underline_) o_ += "<u>";
  emphasisEnd_ = size_t(keyword.begin) + keyword.length;
}

// Where the keyword being written ends, or else where the next one the spans mark begins; the
// end of any line when neither.
size_t StatementWriter::NextMark() const {
  if (bold_ || underline_) return emphasisEnd_;
  return nextSpan_ < spans_.size() ? spans_[nextSpan_].begin : std::string_view::npos;
}

// The word, linked to `href` when it is given, with the class attribute `cls` ("" or a
// whole ` class="..."`).
void StatementWriter::LinkedWord(std::string_view word, std::string_view cls,
                                 std::string_view href) {
  char* p = o_.Room(HtmlTextRoom(word.size()) + cls.size() + href.size() + 16);
  p = Put(p, "<a");
  p = Put(p, cls);
  p = Put(p, " href=\"");
  p = Put(p, href);
  p = Put(p, "\">");
  p = PutWord(p, word);
  o_.End(Put(p, "</a>"));
}

void StatementWriter::Word(std::string_view word, std::vector<WordLink>& links) {
  if (bold_ || underline_) return PlainWord(word);  // a keyword
  if (links.empty() && lineNames_.empty()) return PlainWord(word);
  // Words are compared in upper case, by their first 32 bytes.
  const size_t n = std::min<size_t>(word.size(), 32);
  for (WordLink& link : links) {
    if (!link.used && !link.quoted && SameUpper(word.substr(0, n), *link.word)) {
      link.used = true;
      return LinkedWord(word, " class=\"k\"", *link.href);
    }
  }
  // A name of the report links where the report lists it on this line.
  // (A word lies in a block that has room to read past its end.)
  const uint64_t head0 = UpperHead(word.data(), std::min<size_t>(n, 8));
  const uint64_t head1 = n > 8 ? UpperHead(word.data() + 8, std::min<size_t>(n - 8, 8)) : 0;
  for (const LineName& name : lineNames_) {
    if (name.length != n || name.head0 != head0 || name.head1 != head1) continue;
    if (n > 16 && !SameUpper(word.substr(16, n - 16),
                             std::string_view(site_.map.names[name.name].name).substr(16)))
      continue;
    return LinkedWord(word, "", std::string_view(name.href, name.hrefLength));
  }
  PlainWord(word);
}

}  // namespace html
