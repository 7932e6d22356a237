// The language server's input: bytes framed into messages, each decoded as JSON and answered
// from a small application as the server answers it. Whatever the client sends, the server
// gives an answer or an error and goes on: no crash, no hang, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lsp/analysis.h"
#include "lsp/framing.h"
#include "lsp/requests.h"

using namespace lsp;

namespace {

const AppModel& SmallApplication() {
  static std::shared_ptr<AppModel> model = [] {
    auto encoding = std::make_shared<TextEncoding>();
    encoding->Load("cp437");
    AnalysisInput input;
    input.encoding = encoding;
    input.open["/app/MAIN.PRG"] = OpenTextOf(
        *encoding, "SET PROCEDURE TO Procs\r\nDO Greet WITH x\r\ny = Twice(x)\r\nDO &prog\r\n", 1);
    input.open["/app/PROCS.PRG"] = OpenTextOf(
        *encoding,
        "PROCEDURE Greet\r\nPARAMETERS who\r\nIF who = \"?\"\r\n  ? who\r\nENDIF\r\nRETURN\r\n"
        "FUNCTION Twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n",
        1);
    static Analyzer analyzer;
    return analyzer.Analyze(input);
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const AppModel& model = SmallApplication();
  FrameReader reader;
  reader.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string body;
  for (;;) {
    FrameReader::Result r = reader.Next(body);
    if (r == FrameReader::Result::needMore) break;
    if (r == FrameReader::Result::broken) continue;
    Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded() || !message.is_object()) continue;
    std::string method = StringField(message, "method");
    if (!IsModelRequest(method)) continue;
    Json params = message.contains("params") ? message["params"] : Json::object();
    try {
      AnswerRequest(model, lang::Lang::dbase, method, params).dump();
    } catch (const RequestRefused&) {
    } catch (const Json::exception&) {
    }
  }
  return 0;
}
