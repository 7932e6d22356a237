/*
 * Cuts a byte stream into message bodies by the Content-Length of each header, and frames bodies
 * for sending. Feed appends to one buffer whose unread part begins at start_, and Next takes at
 * most one body from there, so a caller feeds a block and then calls Next until it returns
 * needMore. A broken result has already moved past the bad header or emptied the buffer, so Next
 * can simply be called again.
 */
#include "lsp/framing.h"

#include <cctype>
#include <cstdlib>

namespace lsp {

// A message may be large (a whole file's text) but never absurd: a length past this is taken
// for a broken stream rather than waited for.
constexpr size_t kLargestBody = size_t{1} << 30;

void FrameReader::Feed(std::string_view bytes) {
  // Waiting until about half the buffer is used up keeps the tail that erase moves no larger than
  // roughly what it drops.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {  // drop what was handed out, now and then
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

static bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

static std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The length the header fields give, or -1 when none is usable.
static long long ContentLength(std::string_view header) {
  long long length = -1;
  while (!header.empty()) {
    size_t end = header.find('\n');
    std::string_view field = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    size_t colon = field.find(':');
    if (colon == std::string_view::npos) continue;
    if (!SameLetters(Trimmed(field.substr(0, colon)), "content-length")) continue;
    std::string_view value = Trimmed(field.substr(colon + 1));
    // Twelve digits at most keep n far inside a long long; Next checks the real limit. A minus
    // sign fails the digit test below.
    if (value.empty() || value.size() > 12) return -1;
    long long n = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    // The loop goes on after a match, so of two Content-Length fields the last one counts.
    length = n;
  }
  return length;
}

FrameReader::Result FrameReader::Next(std::string& body) {
  std::string_view rest(buffer_.data() + start_, buffer_.size() - start_);
  // Blank lines between messages are tolerated, as some clients send them.
  size_t skip = 0;
  while (skip < rest.size() && (rest[skip] == '\r' || rest[skip] == '\n')) skip++;
  rest.remove_prefix(skip);
  start_ += skip;
  size_t headerEnd = rest.find("\r\n\r\n");
  size_t separator = 4;
  // The earlier separator ends the header. npos is the largest size_t, so this also holds when no
  // "\r\n\r\n" was found.
  if (size_t lf = rest.find("\n\n"); lf != std::string_view::npos && lf < headerEnd) {
    headerEnd = lf;
    separator = 2;
  }
  if (headerEnd == std::string_view::npos) {
    if (rest.size() > 65536) {
      problem_ = "a message header longer than 64 KiB";
      buffer_.clear();
      start_ = 0;
      return Result::broken;
    }
    return Result::needMore;
  }
  long long length = ContentLength(rest.substr(0, headerEnd));
  if (length < 0 || static_cast<unsigned long long>(length) > kLargestBody) {
    problem_ = "a message header without a usable Content-Length";
    // Without a length the end of the body is unknown, so only the header is passed over.
    start_ += headerEnd + separator;
    return Result::broken;
  }
  size_t bodyStart = headerEnd + separator;
  // start_ still points at the header, which is therefore parsed again on the next call, when more
  // bytes may be there.
  if (rest.size() - bodyStart < static_cast<size_t>(length)) return Result::needMore;
  body.assign(rest.substr(bodyStart, static_cast<size_t>(length)));
  start_ += bodyStart + static_cast<size_t>(length);
  return Result::message;
}

std::string FrameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace lsp
