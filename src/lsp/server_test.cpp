// The server as the client sees it: messages written to its input, the answers read back from
// its output, through the real threads.
#include "lsp/server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "lsp/framing.h"

using namespace lsp;

namespace {

using Json = nlohmann::json;

// `status` keeps -1 until the server has returned, a value neither outcome of RunLanguageServer
// uses; `out` holds the messages in the order they were written.
struct Session {
  int status = -1;
  std::vector<Json> out;  // every message the server wrote

  // Messages with a method are passed over, since a request from the server to the client may
  // carry the same id. The pointer leads into `out`, so it lasts no longer than the session; null
  // means no answer came.
  const Json* Answer(int id) const {
    for (const Json& m : out)
      if (m.contains("id") && m["id"] == id && !m.contains("method")) return &m;
    return nullptr;
  }
};

// Runs a server on `input` (written whole before it starts, so that it reads it in one block).
Session Serve(const std::string& input) {
  int in[2], out[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(out), 0);
  // Nothing reads the pipe yet, so the input must fit its buffer or this write would block for
  // good. Closing the write end afterwards is what lets the server see the end of the input.
  EXPECT_EQ(::write(in[1], input.data(), input.size()), ssize_t(input.size()));
  ::close(in[1]);
  std::string written;
  // Drains the output while the server runs; otherwise a full pipe would block the server's writes
  // and RunLanguageServer could not return. The loop ends when read gives 0, which takes the
  // closing of out[1].
  std::thread reader([&] {
    char block[4096];
    for (ssize_t n; (n = ::read(out[0], block, sizeof block)) > 0;)
      written.append(block, size_t(n));
  });
  Session session;
  session.status = RunLanguageServer(in[0], out[1]);
  ::close(out[1]);
  // The join has to follow the closing of out[1], or it would wait forever, and to precede the use
  // of `written`, which the thread appends to without a lock.
  reader.join();
  ::close(in[0]);
  ::close(out[0]);
  FrameReader frames;
  frames.Feed(written);
  std::string body;
  // Stops at the first result that is not a whole message, be it the end of the output or a frame
  // that cannot be read.
  while (frames.Next(body) == FrameReader::Result::message)
    session.out.push_back(Json::parse(body));
  return session;
}

// Takes the message by value so that the version member can be added here and the tests can leave
// it out.
std::string Message(Json message) {
  message["jsonrpc"] = "2.0";
  return FrameMessage(message.dump());
}

std::string Initialize() {
  return Message(
      {{"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}});
}

// Request 8 repeats the query of request 7 without a cancel, which shows that the cancel touches
// its own id and nothing after it.
TEST(LanguageServer, ARequestCancelledBeforeItsTurnIsAnsweredAsCancelled) {
  Session s =
      Serve(Initialize() +
            Message({{"id", 7}, {"method", "workspace/symbol"}, {"params", {{"query", ""}}}}) +
            Message({{"method", "$/cancelRequest"}, {"params", {{"id", 7}}}}) +
            Message({{"id", 8}, {"method", "workspace/symbol"}, {"params", {{"query", ""}}}}) +
            Message({{"id", 9}, {"method", "shutdown"}}) + Message({{"method", "exit"}}));
  ASSERT_NE(s.Answer(7), nullptr);
  EXPECT_EQ((*s.Answer(7))["error"]["code"], -32800);
  ASSERT_NE(s.Answer(8), nullptr);
  EXPECT_TRUE((*s.Answer(8))["result"].is_array());
  ASSERT_NE(s.Answer(9), nullptr);
  EXPECT_TRUE((*s.Answer(9))["result"].is_null());
  EXPECT_EQ(s.status, 0);
}

// Each bad message stands before request 6, whose ordinary answer proves that the server outlived
// them all. Id 5, with a number for its method, has no expectation of its own.
TEST(LanguageServer, BadMessagesGetErrorsAndTheServerGoesOn) {
  Session s = Serve(
      Message({{"id", 2}, {"method", "workspace/symbol"}, {"params", {{"query", ""}}}}) +
      Initialize() + FrameMessage("{not json") + FrameMessage("[1,2]") +
      Message({{"id", 3}, {"method", "no/such/method"}}) +
      Message({{"id", 4}, {"method", "textDocument/definition"}, {"params", {{"position", 1}}}}) +
      Message({{"id", 5}, {"method", 17}}) +
      Message({{"id", 6}, {"method", "workspace/symbol"}, {"params", {{"query", ""}}}}) +
      Message({{"method", "exit"}}));
  EXPECT_EQ((*s.Answer(2))["error"]["code"], -32002);  // before initialize
  EXPECT_EQ((*s.Answer(3))["error"]["code"], -32601);
  EXPECT_EQ((*s.Answer(4))["error"]["code"], -32600);  // params of the wrong shape
  int parseErrors = 0;
  // The two broken frames carry no id to look an answer up by, so their errors are counted by
  // code: one is not JSON, the other is valid JSON but an array instead of an object.
  for (const Json& m : s.out)
    if (m.contains("error") && m["error"]["code"] == -32700) parseErrors++;
  EXPECT_EQ(parseErrors, 2);
  ASSERT_NE(s.Answer(6), nullptr);
  EXPECT_TRUE((*s.Answer(6))["result"].is_array());
  EXPECT_EQ(s.status, 1);  // exit without shutdown
}

// After `shutdown` a request other than `exit` errs with InvalidRequest, notifications are
// dropped, and no diagnostics follow the shutdown's answer.
TEST(LanguageServer, AfterShutdownRequestsErrAndNothingIsPublished) {
  auto open = [](const std::string& uri) {
    return Message({{"method", "textDocument/didOpen"},
                    {"params",
                     {{"textDocument",
                       {{"uri", uri},
                        {"languageId", "dbase"},
                        {"version", 1},
                        {"text", "x = 1\nDO Missing\n"}}}}}});
  };
  Json position{{"textDocument", {{"uri", "file:///nowhere/a.prg"}}},
                {"position", {{"line", 0}, {"character", 0}}}};
  Session s =
      Serve(Initialize() + Message({{"method", "initialized"}}) + open("file:///nowhere/a.prg") +
            Message({{"id", 2}, {"method", "shutdown"}}) +
            Message({{"id", 3}, {"method", "textDocument/definition"}, {"params", position}}) +
            open("file:///nowhere/b.prg") + Message({{"id", 4}, {"method", "shutdown"}}) +
            Message({{"method", "exit"}}));
  // The size stands for "not found", and the ASSERT_LT below ends the test before it could be used
  // as an index. A position is needed here, not just the answer, because the last loop checks what
  // comes after it.
  size_t shutdownAnswer = s.out.size();
  for (size_t i = 0; i < s.out.size(); i++)
    if (s.out[i].contains("id") && s.out[i]["id"] == 2 && !s.out[i].contains("method"))
      shutdownAnswer = i;
  ASSERT_LT(shutdownAnswer, s.out.size());
  EXPECT_TRUE(s.out[shutdownAnswer]["result"].is_null());
  // Id 4 is a second shutdown: it errs like any other late request, yet the status stays 0 on the
  // strength of the first.
  for (int id : {3, 4}) {
    ASSERT_NE(s.Answer(id), nullptr) << id;
    EXPECT_EQ((*s.Answer(id))["error"]["code"], -32600) << id;
    EXPECT_NE((*s.Answer(id))["error"]["message"].get<std::string>().find("shutting down"),
              std::string::npos)
        << id;
  }
  // Answers have no method, so `value` gives them the empty default and they pass.
  for (size_t i = shutdownAnswer + 1; i < s.out.size(); i++)
    EXPECT_NE(s.out[i].value("method", ""), "textDocument/publishDiagnostics") << s.out[i].dump();
  EXPECT_EQ(s.status, 0);
}

// Without an exit notification the closed input alone must end the server, and with no shutdown
// before it the status is 1.
TEST(LanguageServer, TheInputsEndEndsTheServer) {
  Session s = Serve(Initialize());
  EXPECT_NE(s.Answer(1), nullptr);
  EXPECT_EQ(s.status, 1);
}

}  // namespace
