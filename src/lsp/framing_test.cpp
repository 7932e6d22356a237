/*
 * Checks the framing from both sides: streams are fed to a FrameReader whole, in pieces or byte by
 * byte, and the results of Next are compared with the expected bodies. FrameMessage builds many of
 * the inputs, and its own output is checked at the end.
 */
#include "lsp/framing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lsp;

namespace {

// Stops at the first result other than message, so a broken header would end the list just as
// needMore does.
std::vector<std::string> Bodies(FrameReader& reader) {
  std::vector<std::string> bodies;
  std::string body;
  while (reader.Next(body) == FrameReader::Result::message) bodies.push_back(body);
  return bodies;
}

TEST(Framing, MessagesCutWhereverTheBytesArrive) {
  std::string stream =
      FrameMessage("{\"a\":1}") + FrameMessage("{}") + FrameMessage("[\"\xc3\xa9\"]");
  // Fed one byte at a time, the same three bodies come out, each once, in order.
  FrameReader reader;
  std::vector<std::string> bodies;
  for (char c : stream) {
    // Most of these calls end inside a header or a body, so Next has to resume from the kept bytes
    // each time.
    reader.Feed(std::string_view(&c, 1));
    for (std::string& b : Bodies(reader)) bodies.push_back(b);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"{\"a\":1}", "{}", "[\"\xc3\xa9\"]"}));
}

TEST(Framing, HeaderFieldsAsClientsWriteThem) {
  struct Case {
    const char* stream;
    const char* body;
  } cases[] = {
      {"Content-Length: 2\r\n\r\n{}", "{}"},
      {"content-length:2\r\n\r\n{}", "{}"},  // any letter case, no blank
      {"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 2\r\n\r\n{}",
       "{}"},
      {"Content-Length: 2\n\n{}", "{}"},        // bare line feeds
      {"\r\nContent-Length: 1\r\n\r\n7", "7"},  // a blank line between messages
  };
  for (const Case& c : cases) {
    FrameReader reader;
    reader.Feed(c.stream);
    std::string body;
    ASSERT_EQ(reader.Next(body), FrameReader::Result::message) << c.stream;
    EXPECT_EQ(body, c.body) << c.stream;
  }
}

TEST(Framing, ABadHeaderIsReportedAndTheNextMessageStillRead) {
  FrameReader reader;
  // The letter makes the length unusable, but the blank line still marks where the header ends, so
  // the framed message behind it can be found.
  reader.Feed("Content-Length: x1\r\n\r\n");
  reader.Feed(FrameMessage("{}"));
  std::string body;
  EXPECT_EQ(reader.Next(body), FrameReader::Result::broken);
  EXPECT_FALSE(reader.Problem().empty());
  ASSERT_EQ(reader.Next(body), FrameReader::Result::message);
  EXPECT_EQ(body, "{}");
}

TEST(Framing, ABodyNotYetWholeWaits) {
  FrameReader reader;
  reader.Feed("Content-Length: 10\r\n\r\n12345");
  std::string body;
  // Five of ten bytes are there; the header must stay in the buffer for the second Feed to
  // complete the message.
  EXPECT_EQ(reader.Next(body), FrameReader::Result::needMore);
  reader.Feed("67890");
  ASSERT_EQ(reader.Next(body), FrameReader::Result::message);
  EXPECT_EQ(body, "1234567890");
  EXPECT_EQ(reader.Next(body), FrameReader::Result::needMore);
}

TEST(Framing, AFramedMessageCountsBytesNotCharacters) {
  // One character in UTF-8, two bytes, hence the length 2.
  EXPECT_EQ(FrameMessage("\xc3\xa9"), "Content-Length: 2\r\n\r\n\xc3\xa9");
}

}  // namespace
