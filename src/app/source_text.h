// Where the application reading gets the text of a program file: the disk, or an editor's
// buffers laid over it (the language server reads a file the user is typing in from the buffer,
// every other file from the disk). The reading asks for nothing else, so one reading serves the
// batch run and the server alike.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SourceText {
 public:
  virtual ~SourceText() = default;
  // The path of the file `name` gives in `folder` ("" the current folder; `name` may hold
  // folders and backslashes), else in each of `includeFolders` in turn, letter case as the
  // program lookup finds it on disk: the name itself when it is there, else the one that differs
  // from it only in letter case. Empty when no such file can be read, or when the name leads
  // out of the folder it is looked for in (an absolute path, ".." that climbs out, a link out):
  // a program cannot make the run read a file outside the application.
  virtual std::string Find(const std::string& folder, std::string_view name,
                           const std::vector<std::string>& includeFolders = {}) = 0;
  // The bytes of the file at `path` (as Find gives it); false when it cannot be read.
  virtual bool Read(const std::string& path, std::string& bytes) = 0;
};

// The files on disk, opened for reading only (a read-only file is read like any other) and
// read in large blocks.
class DiskText : public SourceText {
 public:
  std::string Find(const std::string& folder, std::string_view name,
                   const std::vector<std::string>& includeFolders = {}) override;
  bool Read(const std::string& path, std::string& bytes) override;
};

// Buffers by path laid over another source: a path with a buffer is found and read from it
// even when the disk has no such file yet.
class OverlayText : public SourceText {
 public:
  explicit OverlayText(SourceText& below) : below_(below) {}
  void Put(const std::string& path, std::string text) {
    buffers_[path] = std::make_shared<const std::string>(std::move(text));
  }
  // A buffer shared with whoever holds it (an editor's large buffer, not copied).
  void Put(const std::string& path, std::shared_ptr<const std::string> text) {
    buffers_[path] = std::move(text);
  }
  void Forget(const std::string& path) { buffers_.erase(path); }
  std::string Find(const std::string& folder, std::string_view name,
                   const std::vector<std::string>& includeFolders = {}) override;
  bool Read(const std::string& path, std::string& bytes) override;

 private:
  SourceText& below_;
  std::map<std::string, std::shared_ptr<const std::string>> buffers_;
};

// `name` with backslashes read as folder separators, after `folder`.
std::string JoinProgramPath(const std::string& folder, std::string_view name);
