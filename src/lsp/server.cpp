#include "lsp/server.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "app/project_file.h"
#include "lsp/analysis.h"
#include "lsp/features.h"
#include "lsp/framing.h"
#include "lsp/requests.h"
#include "lsp/text_features.h"

namespace lsp {

namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;
constexpr int kRequestCancelled = -32800;

// Writes framed messages; any thread may send.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  void Send(const Json& message) {
    std::string framed = FrameMessage(message.dump(-1, ' ', false, Json::error_handler_t::replace));
    std::lock_guard<std::mutex> lock(mutex_);
    const char* p = framed.data();
    size_t left = framed.size();
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the client is gone; the input's end will stop the server
      p += n;
      left -= size_t(n);
    }
  }

 private:
  int fd_;
  std::mutex mutex_;
};

// The messages read so far, and the ids of requests cancelled before their turn.
class Inbox {
 public:
  void Put(std::vector<Json> messages) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Json& message : messages) {
      if (StringField(message, "method") == "$/cancelRequest" && message.contains("params")) {
        const Json& params = message["params"];
        // Clients cancel requests already answered too: those ids are never asked about, so
        // the set is emptied now and then rather than let grow over a long session.
        if (cancelled_.size() >= 4096) cancelled_.clear();
        if (params.is_object() && params.contains("id")) cancelled_.insert(params["id"].dump());
        continue;
      }
      queue_.push_back(std::move(message));
    }
    ready_.notify_one();
  }
  void End() {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    ready_.notify_one();
  }
  // The next message; false at the input's end.
  bool Take(Json& message) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return !queue_.empty() || ended_; });
    if (queue_.empty()) return false;
    message = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  bool Cancelled(const Json& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_.erase(id.dump()) > 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Json> queue_;
  std::set<std::string> cancelled_;
  bool ended_ = false;
};

// The dialect and the code page: the client's settings where it gives them, else the project
// file's (quillon.toml in the first workspace folder), else dBASE and code page 437.
struct Settings {
  std::optional<lang::Lang> clientLang, projectLang;
  std::optional<std::string> clientEncoding, projectEncoding;
  FeatureSettings features;
};

bool LangNamed(const std::string& name, lang::Lang& lang) {
  if (name == "dbase") return lang = lang::Lang::dbase, true;
  if (name == "foxpro") return lang = lang::Lang::foxpro, true;
  if (name == "clipper") return lang = lang::Lang::clipper, true;
  return false;
}

class Server {
 public:
  Server(int inFd, int outFd) : inFd_(inFd), out_(outFd) {}
  int Run();

 private:
  void ReadInput();
  void Analyse();
  void Handle(const Json& message);
  void HandleRequest(const Json& id, const std::string& method, const Json& params);
  void HandleNotification(const std::string& method, const Json& params);
  Json Answer(const std::string& method, const Json& params);
  Json Initialize(const Json& params);
  void TakeSettings(const Json& options);
  void ReadProjectFiles();
  void SettleSettings();
  void Open(const Json& params);
  void Change(const Json& params);
  void Close(const Json& params);
  void Reanalyse();
  std::shared_ptr<const AppModel> Model();
  void Reply(const Json& id, Json result) {
    out_.Send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void Fail(const Json& id, int code, const std::string& message) {
    out_.Send(
        Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }
  void Notify(const std::string& method, Json params) {
    out_.Send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  void ShowMessage(int type, const std::string& text) {
    Notify("window/showMessage", Json{{"type", type}, {"message", text}});
  }

  int inFd_;
  Output out_;
  Inbox inbox_;
  bool initialized_ = false;
  bool shutdown_ = false;
  int nextRequest_ = 1;
  bool askConfiguration_ = false;
  bool watchFiles_ = false;

  // Shared with the analysis thread.
  std::mutex mutex_;
  std::condition_variable wake_;  // the analysis has work, or the server stops
  std::condition_variable modelReady_;
  bool dirty_ = false;
  bool stopping_ = false;
  // Held while diagnostics go out: once the shutdown is answered, none follow it.
  std::mutex publishing_;
  bool silent_ = false;
  AnalysisInput input_;
  Settings settings_;
  std::shared_ptr<const AppModel> model_;
  std::map<std::string, uint64_t> published_;  // uri to the signature of the last diagnostics sent
};

void Server::ReadInput() {
  FrameReader reader;
  std::string block(1 << 16, '\0');
  std::string body;
  std::vector<Json> batch;
  for (;;) {
    ssize_t n = ::read(inFd_, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed(std::string_view(block.data(), size_t(n)));
    for (;;) {
      FrameReader::Result r = reader.Next(body);
      if (r == FrameReader::Result::needMore) break;
      if (r == FrameReader::Result::broken) {
        out_.Send(Json{{"jsonrpc", "2.0"},
                       {"id", nullptr},
                       {"error", {{"code", kParseError}, {"message", reader.Problem()}}}});
        continue;
      }
      Json message = Json::parse(body, nullptr, false);
      if (message.is_discarded() || !message.is_object()) {
        out_.Send(Json{
            {"jsonrpc", "2.0"},
            {"id", nullptr},
            {"error", {{"code", kParseError}, {"message", "a message that is no JSON object"}}}});
        continue;
      }
      bool exit = StringField(message, "method") == "exit";
      batch.push_back(std::move(message));
      if (exit) {
        inbox_.Put(std::move(batch));
        return inbox_.End();
      }
    }
    // The messages of one block at once: a request and its cancellation sent together are
    // seen together.
    inbox_.Put(std::move(batch));
    batch.clear();
  }
  inbox_.End();
}

void Server::Analyse() {
  Analyzer analyzer;
  std::shared_ptr<const AppModel> previous;
  for (;;) {
    AnalysisInput input;
    FeatureSettings features;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return dirty_ || stopping_; });
      if (stopping_) return;
      dirty_ = false;
      input = input_;
      features = settings_.features;
    }
    std::shared_ptr<AppModel> model;
    try {
      model = analyzer.Analyze(input);
    } catch (const std::exception& e) {
      ShowMessage(1, std::string("quillon: the analysis failed: ") + e.what());
      std::lock_guard<std::mutex> lock(mutex_);
      if (model_ == nullptr) {  // requests waiting for a first model get an empty one
        auto empty = std::make_shared<AppModel>();
        empty->encoding = input.encoding;
        model_ = empty;
        modelReady_.notify_all();
      }
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::swap(model_, previous);  // the model before: dropped below, outside the lock
      model_ = model;
      modelReady_.notify_all();
    }
    previous = nullptr;
    std::lock_guard<std::mutex> publishing(publishing_);
    if (silent_) continue;
    // Only what changed is sent again: a large application has many files. A file gone
    // from the workspace has its diagnostics taken away.
    std::map<std::string, uint64_t> published;
    std::vector<std::vector<int>> byFile = FindingsByFile(*model);
    for (size_t f = 0; f < model->files.size(); f++) {
      const std::string& uri = model->files[f].uri;
      uint64_t signature = DiagnosticsSignature(*model, features, byFile[f]);
      auto last = published_.find(uri);
      published[uri] = signature;
      if (last == published_.end() || last->second != signature)
        Notify("textDocument/publishDiagnostics",
               DiagnosticsOf(*model, features, int(f), byFile[f]));
    }
    for (const auto& [uri, signature] : published_)
      if (!published.count(uri))
        Notify("textDocument/publishDiagnostics",
               Json{{"uri", uri}, {"diagnostics", Json::array()}});
    published_ = std::move(published);
    ::malloc_trim(0);  // what the last reading freed goes back to the system
  }
}

std::shared_ptr<const AppModel> Server::Model() {
  std::unique_lock<std::mutex> lock(mutex_);
  modelReady_.wait(lock, [&] { return model_ != nullptr; });
  return model_;
}

void Server::Reanalyse() {
  std::lock_guard<std::mutex> lock(mutex_);
  dirty_ = true;
  wake_.notify_one();
}

// Under the lock: the dialect and code page the settings give, the open buffers converted
// again when the code page changes.
void Server::SettleSettings() {
  input_.lang = settings_.clientLang.value_or(settings_.projectLang.value_or(lang::Lang::dbase));
  std::string name = settings_.clientEncoding.value_or(settings_.projectEncoding.value_or("cp437"));
  if (input_.encoding && input_.encoding->Name() == name) return;
  auto encoding = std::make_shared<TextEncoding>();
  if (!encoding->Load(name)) encoding->Load("cp437");
  input_.encoding = encoding;
  for (auto& [path, text] : input_.open) text = OpenTextOf(*encoding, text->Utf8(), text->version);
}

void Server::TakeSettings(const Json& options) {
  if (!options.is_object()) return;
  std::string problem;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lang::Lang lang;
    std::string dialect = StringField(options, "dialect");
    if (LangNamed(dialect, lang))
      settings_.clientLang = lang;
    else if (!dialect.empty())
      problem = "quillon: not a dialect (dbase, foxpro or clipper): " + dialect;
    std::string encoding = StringField(options, "encoding");
    if (IsCodePageName(encoding))
      settings_.clientEncoding = encoding;
    else if (!encoding.empty())
      problem = "quillon: not a code page of one byte per character: " + encoding;
    if (options.contains("usedOnce") && options["usedOnce"].is_boolean())
      settings_.features.usedOnce = options["usedOnce"].get<bool>();
    SettleSettings();
  }
  if (!problem.empty()) ShowMessage(2, problem);
}

// The project file of the first workspace folder gives the dialect and the code page; each
// folder's leaves files out. A faulty one is said to the client and counts as none.
void Server::ReadProjectFiles() {
  std::vector<std::string> problems;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.projectLang.reset();
    settings_.projectEncoding.reset();
    for (size_t i = 0; i < input_.folders.size(); i++) {
      WorkspaceFolder& folder = input_.folders[i];
      folder.exclude.clear();
      folder.mains.clear();
      folder.includeFolders.clear();
      std::string path = FindProjectFile(folder.path);
      if (path.empty()) continue;
      ProjectFile project;
      ProjectProblem problem;
      if (!ReadProjectFile(path, project, problem)) {
        problems.push_back("quillon: " + ProjectProblemPlace(problem) + ": " +
                           ProjectProblemText(problem));
        continue;
      }
      folder.exclude = project.exclude;
      folder.mains = project.mains;
      folder.includeFolders = project.includeFolders;
      lang::Lang lang;
      if (i == 0 && project.dialect && LangNamed(*project.dialect, lang))
        settings_.projectLang = lang;
      if (i == 0 && project.encoding) settings_.projectEncoding = *project.encoding;
    }
    SettleSettings();
  }
  for (const std::string& p : problems) ShowMessage(1, p);
}

Json Server::Initialize(const Json& params) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    SettleSettings();
    auto add = [&](std::string path) {
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      if (!path.empty()) input_.folders.push_back(WorkspaceFolder{path, {}, {}, {}});
    };
    if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array()) {
      for (const Json& folder : params["workspaceFolders"])
        add(PathOfUri(StringField(folder, "uri")));
    } else if (!StringField(params, "rootUri").empty()) {
      add(PathOfUri(StringField(params, "rootUri")));
    } else {
      add(StringField(params, "rootPath"));
    }
  }
  ReadProjectFiles();
  if (params.contains("initializationOptions")) TakeSettings(params["initializationOptions"]);
  askConfiguration_ = params.value("/capabilities/workspace/configuration"_json_pointer, false);
  watchFiles_ = params.value(
      "/capabilities/workspace/didChangeWatchedFiles/dynamicRegistration"_json_pointer, false);
  Json capabilities{
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"hoverProvider", true},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"callHierarchyProvider", true},
      {"foldingRangeProvider", true},
      {"semanticTokensProvider", {{"legend", SemanticTokensLegend()}, {"full", true}}},
      {"documentFormattingProvider", true},
      {"renameProvider", {{"prepareProvider", true}}},
  };
  return Json{{"capabilities", capabilities}, {"serverInfo", {{"name", "quillon"}}}};
}

// The UTF-8 offset of a protocol position in `utf8`, whose line starts are `starts`.
size_t OffsetOf(std::string_view utf8, const std::vector<uint32_t>& starts, const Json& position) {
  uint32_t line = position.value("line", 0u);
  uint32_t character = position.value("character", 0u);
  if (line >= starts.size()) return utf8.size();
  std::string_view lineText = LineOf(utf8, starts, line);
  size_t at = 0;
  uint32_t units = 0;
  while (at < lineText.size() && units < character)
    units += NextUtf8(lineText, at) > 0xFFFF ? 2 : 1;
  return starts[line] + at;
}

void Server::Open(const Json& params) {
  const Json& doc = params.at("textDocument");
  std::string path = PathOfUri(doc.at("uri").get<std::string>());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    input_.open[path] =
        OpenTextOf(*input_.encoding, doc.value("text", ""), doc.value("version", 0));
  }
  Reanalyse();
}

void Server::Change(const Json& params) {
  const Json& doc = params.at("textDocument");
  std::string path = PathOfUri(doc.at("uri").get<std::string>());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = input_.open.find(path);
    if (found == input_.open.end()) return;
    std::shared_ptr<const OpenText> text = found->second;
    std::string utf8 = text->Utf8();
    std::vector<uint32_t> own;
    bool first = true;
    for (const Json& change : params.at("contentChanges")) {
      if (!change.contains("range")) {
        utf8 = change.value("text", "");
      } else {
        // Positions in the text as the changes before this one left it.
        const std::vector<uint32_t>& starts =
            first ? text->utf8LineStarts : (own = LineStartsOf(utf8));
        size_t begin = OffsetOf(utf8, starts, change["range"]["start"]);
        size_t end = std::max(begin, OffsetOf(utf8, starts, change["range"]["end"]));
        utf8.replace(begin, end - begin, change.value("text", ""));
      }
      first = false;
    }
    found->second = OpenTextOf(*input_.encoding, std::move(utf8), doc.value("version", 0));
  }
  Reanalyse();
}

void Server::Close(const Json& params) {
  std::string path = PathOfUri(params.at("textDocument").at("uri").get<std::string>());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    input_.open.erase(path);  // the file on disk stands again
  }
  Reanalyse();
}

Json Server::Answer(const std::string& method, const Json& params) {
  lang::Lang lang;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lang = input_.lang;
  }
  return AnswerRequest(*Model(), lang, method, params);
}

void Server::HandleRequest(const Json& id, const std::string& method, const Json& params) {
  if (shutdown_) return Fail(id, kInvalidRequest, "the server is shutting down");
  if (method == "initialize") {
    initialized_ = true;
    Reply(id, Initialize(params));
    Reanalyse();  // the first diagnostics as soon as possible, before `initialized`
    return;
  }
  if (!initialized_) return Fail(id, kServerNotInitialized, "initialize first");
  if (method == "shutdown") {
    shutdown_ = true;
    std::lock_guard<std::mutex> publishing(publishing_);
    silent_ = true;
    return Reply(id, nullptr);
  }
  if (!IsModelRequest(method)) return Fail(id, kMethodNotFound, "no such method: " + method);
  if (inbox_.Cancelled(id)) return Fail(id, kRequestCancelled, "cancelled");
  try {
    Json result = Answer(method, params);
    if (inbox_.Cancelled(id)) return Fail(id, kRequestCancelled, "cancelled");
    Reply(id, std::move(result));
  } catch (const RequestRefused& refused) {
    Fail(id, kRequestFailed, refused.message);
  } catch (const Json::exception& e) {
    Fail(id, kInvalidRequest, std::string("bad params: ") + e.what());
  } catch (const std::exception& e) {
    Fail(id, kInternalError, e.what());
  }
}

void Server::HandleNotification(const std::string& method, const Json& params) {
  // Before `initialize` and after `shutdown` notifications are dropped (`exit` is seen in Run).
  if (!initialized_ || shutdown_) return;
  if (method == "initialized") {
    // Files changed outside the editor (a checkout, another program) are read again.
    if (watchFiles_)
      out_.Send(Json{{"jsonrpc", "2.0"},
                     {"id", "quillon-" + std::to_string(nextRequest_++)},
                     {"method", "client/registerCapability"},
                     {"params",
                      {{"registrations",
                        {{{"id", "quillon-files"},
                          {"method", "workspace/didChangeWatchedFiles"},
                          {"registerOptions",
                           {{"watchers",
                             {{{"globPattern", "**/*.{prg,PRG,Prg,ch,CH,h,H}"}},
                              {{"globPattern", "**/quillon.toml"}}}}}}}}}}}});
    if (askConfiguration_)
      out_.Send(Json{{"jsonrpc", "2.0"},
                     {"id", "quillon-" + std::to_string(nextRequest_++)},
                     {"method", "workspace/configuration"},
                     {"params", {{"items", {{{"section", "quillon"}}}}}}});
  } else if (method == "textDocument/didOpen") {
    Open(params);
  } else if (method == "textDocument/didChange") {
    Change(params);
  } else if (method == "textDocument/didClose") {
    Close(params);
  } else if (method == "textDocument/didSave" || method == "workspace/didChangeWatchedFiles") {
    if (params.dump().find(std::string(kProjectFileName)) != std::string::npos) ReadProjectFiles();
    Reanalyse();
  } else if (method == "workspace/didChangeConfiguration") {
    if (params.contains("settings") && params["settings"].contains("quillon"))
      TakeSettings(params["settings"]["quillon"]);
    Reanalyse();
  }
}

void Server::Handle(const Json& message) {
  std::string method = StringField(message, "method");
  Json params = message.contains("params") ? message["params"] : Json::object();
  if (message.contains("id") && method.empty()) {  // the client's answer to our request
    if (shutdown_) return;  // no settings taken, no analysis started any more
    if (message.contains("result") && message["result"].is_array() && !message["result"].empty()) {
      TakeSettings(message["result"][0]);
      Reanalyse();
    }
    return;
  }
  try {
    if (message.contains("id"))
      HandleRequest(message["id"], method, params);
    else
      HandleNotification(method, params);
  } catch (const std::exception& e) {
    if (message.contains("id"))
      Fail(message["id"], kInvalidRequest, e.what());
    else
      ShowMessage(1, std::string("quillon: ") + method + ": " + e.what());
  }
}

int Server::Run() {
  std::thread reader([this] { ReadInput(); });
  std::thread analysis([this] { Analyse(); });
  Json message;
  bool exited = false;
  while (inbox_.Take(message)) {
    if (StringField(message, "method") == "exit") {
      exited = true;
      break;
    }
    Handle(message);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  analysis.join();
  reader.join();  // it stops at the exit notification or at the input's end
  return shutdown_ && exited ? 0 : 1;
}

}  // namespace

int RunLanguageServer(int inFd, int outFd) {
  // The facts of a large file are vectors of megabytes, made and dropped at every change: given
  // their own pages, they go back to the system when dropped instead of leaving the heap in
  // pieces (glibc would otherwise raise this threshold after the first such block freed).
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  Server server(inFd, outFd);
  return server.Run();
}

}  // namespace lsp
