// What the language server knows of a workspace: the files of the application with the facts
// of the language reading (places in lines and byte columns of the code page text), and what
// the application reading linked across them (definitions, calls and their targets, checks).
// Every request is answered from one such model, built whole by the analysis and then only
// read, so threads share it without locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lang/program_facts.h"
#include "lsp/text_encoding.h"

namespace lsp {

// A place in a file: 0-based line, byte column, length in bytes.
struct SourcePlace {
  uint32_t line = 0;
  uint32_t column = 0;
  uint32_t length = 0;
};

enum class DefinitionKind { procedure, function, method, classDefinition };

struct Definition {
  std::string name;   // as written
  std::string upper;  // the name every lookup uses
  DefinitionKind kind = DefinitionKind::procedure;
  SourcePlace place;  // of the name
  uint32_t beginLine = 0, endLine = 0;
};

// doProgram: DO name (a procedure, else the program file name.PRG); doFile: DO with a file
// name (DO SUB.PRG, DO path\\name).
enum class CallKind { doProgram, doFile, setProcedure, include, functionCall, dynamic };

struct Call {
  std::string target;  // upper case: a procedure's name, or a file's name as written upper-cased
  uint32_t index = 0;  // among the language reading's calls of the file
  CallKind kind = CallKind::doProgram;
  SourcePlace place;  // of the target's text
  int caller = -1;    // the definition (index in its file) the call stands in, or -1: the file
};

// What the application reading found a call's target to be.
struct CallTarget {
  int32_t file = -1;        // a file the call reaches
  int32_t definition = -1;  // ... and a definition there, or -1 for the file itself
};

struct Block {
  uint32_t beginLine = 0, endLine = 0;
};

// One file's facts: the language reading of its text alone, as the application reading read
// it (its names, references and members there, in order of place), and its definitions and
// calls in the server's terms.
struct FileFacts {
  // The references and members sorted by place. The spans are kept only of a file read from an
  // open buffer (spansKept): the tokens and the formatting of the file it shows.
  std::shared_ptr<const lang::ProgramFacts> read;
  bool spansKept = false;
  std::vector<Definition> definitions;
  std::vector<Call> calls;
  std::vector<Block> blocks;
  bool hasMacros = false;  // a & macro may reach any variable of the file
  uint32_t lineCount = 0;

  const std::vector<lang::NameRef>& References() const { return read->refs; }
  const std::vector<lang::NameRef>& Members() const { return read->members; }
  // The id of a name of the file (upper case), or -1.
  int NameIndex(std::string_view upper) const {
    lang::NameId id = read->names.Find(upper);
    return id == lang::kNoName ? -1 : int(id);
  }
  std::string_view NameOf(const lang::NameRef& r) const { return read->Text(r.name); }
  SourcePlace PlaceOf(const lang::NameRef& r) const {
    return SourcePlace{r.line - 1, r.column - 1, uint32_t(read->Text(r.name).size())};
  }
};

// The text of a buffer open in the editor, as the client sent it and as the code page's bytes.
// A text of ASCII alone (the common case) is kept once: its bytes are its UTF-8.
struct OpenText {
  int version = 0;
  std::string bytes;
  std::string otherUtf8;  // the UTF-8 when it differs from the bytes, else empty
  std::vector<uint32_t> utf8LineStarts;
  bool hasWide = false;  // a character past U+FFFF: UTF-16 columns differ from byte columns

  const std::string& Utf8() const { return ascii ? bytes : otherUtf8; }
  bool ascii = true;
};

// An open buffer from the client's UTF-8 text.
std::shared_ptr<const OpenText> OpenTextOf(const TextEncoding& encoding, std::string utf8,
                                           int version);

struct ModelFile {
  std::string path;  // absolute, as on disk
  std::string uri;   // file:// address the client uses
  // An open buffer's text; a file on disk keeps none (a large application's text is read
  // again when a request needs it).
  std::shared_ptr<const OpenText> open;
  std::shared_ptr<const FileFacts> facts;
  std::vector<CallTarget> targets;  // of each of the facts' calls, by the application reading
  // The mains that reach it, as their files are named in the folder (none: no main does).
  std::vector<std::string> reachedFrom;
};

// The checks of the run (app/diagnostics.h), and a file no main reaches.
enum class CheckKind { missing, dynamic, twice, neverCalled, usedOnce, same10, unreached };

struct Related {
  int file = 0;
  SourcePlace place;
  std::string message;
};

// One finding of a check, at its place.
struct Finding {
  CheckKind kind;
  int file = 0;
  SourcePlace place;
  std::string message;
  std::vector<Related> related;
};

struct DefinitionRef {
  int file = 0;
  int index = 0;
};

struct AppModel {
  std::vector<ModelFile> files;
  std::vector<Finding> findings;
  // Upper-case name to every definition of it, across the application.
  std::unordered_map<std::string, std::vector<DefinitionRef>> definitionsByName;
  std::unordered_map<std::string, int> fileByPath;
  uint64_t generation = 0;
  std::shared_ptr<const TextEncoding> encoding;  // the programs' code page

  const Definition& Def(DefinitionRef r) const {
    return files[size_t(r.file)].facts->definitions[size_t(r.index)];
  }
  int FileOfUri(const std::string& uri) const;
};

// file:// addresses and paths.
std::string PathOfUri(std::string_view uri);
std::string UriOfPath(std::string_view path);

// Line starts of a text (LF, CR LF or a lone CR ends a line).
std::vector<uint32_t> LineStartsOf(std::string_view text);
// Line `line` of `text` without its end, given the starts; empty past the end.
std::string_view LineOf(std::string_view text, const std::vector<uint32_t>& starts, uint32_t line);

// The file's code page bytes: the open buffer's, or the file read from disk (empty when it
// cannot be read).
std::shared_ptr<const std::string> FileText(const ModelFile& file);
// Byte column of a file's line to the UTF-16 column the client counts, and back.
uint32_t ClientColumn(const ModelFile& file, uint32_t line, uint32_t byteColumn);
uint32_t ByteColumn(const ModelFile& file, uint32_t line, uint32_t clientColumn);

}  // namespace lsp
