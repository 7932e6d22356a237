// The base protocol of the language server: messages framed by a Content-Length header, read
// from a stream in large blocks and cut into message bodies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lsp {

// Collects the bytes read from the client and hands out whole message bodies. A header the
// framing cannot read is a broken stream: the reader says so and keeps nothing of it.
class FrameReader {
 public:
  enum class Result { message, needMore, broken };

  void Feed(std::string_view bytes);
  // The next whole body into `body`; needMore when the bytes so far end inside a message;
  // broken (with `problem` set) when the header has no usable Content-Length.
  Result Next(std::string& body);
  const std::string& Problem() const { return problem_; }

 private:
  std::string buffer_;
  size_t start_ = 0;
  std::string problem_;
};

// Body framed for sending: the header, a blank line, the body.
std::string FrameMessage(std::string_view body);

}  // namespace lsp
