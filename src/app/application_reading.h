// The application reading: the main programs and every file they reach, each read once through
// the language reader (lang::ReadProgram), with which mains reach each file and which files no
// main reaches. It sits above the language reader and below every output: the listing driver,
// the record of the run (RunMap) and the language server all take their facts from here, so
// they agree on every definition, reference and call.
//
// What reaches a file, as the dos run looks it up (in the main program's folder, the letter
// case of the name or the first other case found on disk):
// - DO name and DO name WITH ...: name.PRG, else name as written; unless a routine of that name
//   is defined in the calling file (DO runs the routine then);
// - DO name.PRG and DO path\name: the file as written, else with .PRG;
// - SET PROCEDURE TO a, b: each file, with .PRG unless it has an extension;
// - #include "file": the file as written, else in each of the request's include folders;
// - Clipper's name( ... ) when no routine of that name is defined in the calling file and a
//   program of that name is there.
// Dynamic calls (DO (expr), DO &macro), DO FORM and builtin functions reach nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/source_text.h"
#include "lang/program_facts.h"

struct AppFile;

struct AppRequest {
  std::string folder;              // the main program's folder, "" the current one
  std::vector<std::string> mains;  // names within `folder`, as the lookup takes them
  // Further files to read whether a main reaches them or not (every program file of a
  // folder), names within `folder`.
  std::vector<std::string> alsoRead;
  // Where an #include that is not in `folder` is looked for next, in order (within `folder`).
  std::vector<std::string> includeFolders;
  lang::Lang lang = lang::Lang::dbase;
  // Called as each file is read and its calls resolved, in the order of Application::files
  // (files are read in the order the listing takes them), with the file's index there. The
  // callee may drop the file's lines and spans (a listing written as the files are read, a
  // server that keeps only what it answers from); the reading needs them no more. Its
  // reachedBy is not known yet.
  std::function<void(int file, AppFile&)> onFileRead;
  // Asked before a file is read, with its path as SourceText::Find gives it: true when the
  // callee has put into `file` the sharedFacts and spellings of an earlier reading of the same
  // text, which the reading then takes instead of reading the file again (a server reads only
  // the files that changed since its last reading).
  std::function<bool(const std::string& path, AppFile& file)> knownFile;
  // Worker threads that read the files met ahead of the one handed on (the bytes are still
  // fetched from the source on the calling thread, in the order of the files); 0 or 1: none,
  // each file is read when its turn comes.
  int threads = 0;
};

struct AppFile {
  std::string path;  // as on disk, relative to the main program's folder
  lang::ProgramFacts facts;
  // For each of facts.calls: the file it reaches (an index into Application::files), -1 none.
  std::vector<int32_t> callFiles;
  // The names as written on disk (the facts keep their upper case): of each definition and of
  // each call's target, for the index, the tags and an editor's jump from any spelling.
  std::vector<std::string> definitionSpellings;
  std::vector<std::string> callSpellings;
  std::vector<int> reachedBy;  // the mains (indexes into AppRequest::mains) that reach it
  // Facts shared with an earlier reading or with the one who asked (AppRequest::knownFile and
  // onFileRead may put them here, leaving `facts` empty). Facts() gives whichever holds them.
  std::shared_ptr<const lang::ProgramFacts> sharedFacts;
  const lang::ProgramFacts& Facts() const { return sharedFacts ? *sharedFacts : facts; }
};

// A call that names a file which is not there (or cannot be read).
struct AppMissingFile {
  int file = 0;        // the calling file
  int call = 0;        // index into its facts.calls
  std::string looked;  // the name looked for, within the folder
};

struct Application {
  // The mains first, in their order, then the files they reach in the order the listing takes
  // them (each file's calls in line order, breadth first), then the files no main reaches.
  std::vector<AppFile> files;
  std::vector<int> mains;  // for each request main its file, -1 when it cannot be read
  std::vector<AppMissingFile> missing;
};

// Reads the application. Never fails: a main or file that cannot be read is left out (mains
// gives -1, missing names the call).
Application ReadApplication(const AppRequest& request, SourceText& source);

// An application read with no mains (every file of a folder as alsoRead) given its mains
// afterwards (indexes into its files, -1 for none): which of them reach each file, and the files
// in the order the listing takes them, as ReadApplication gives them with those mains. So a
// folder whose mains are the files nothing calls is read once.
void TakeMains(Application& app, const std::vector<int>& mains);

// DO a.exe, DO tools.app: a program that is run as it is built, not program text to read (nor
// a target to find: the record of the run keeps no such call).
bool IsBuiltProgram(std::string_view name);

// The files no main reaches.
inline bool Unreached(const AppFile& file) {
  return file.reachedBy.empty();
}
