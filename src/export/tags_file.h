// The tags file (--tags=FILE) in the format ctags writes, for vim, Emacs and editor plug-ins:
// one line per procedure, function and program file of the run,
//   NAME <tab> PATH <tab> LINE;" <tab> KIND
// with PATH relative to the tags file's folder, LINE the line within that source file, and
// KIND p (procedure), f (function) or F (program file, whose tag is its name without the
// extension). Names are as the index prints them; the lines are sorted with letter case
// folded (xBase names are the same in any case), which the header says, so that an editor set
// to ignore case (vim: set tagcase=ignore) finds a name as written anywhere.
#pragma once

#include <string>
#include <string_view>

struct RunMap;

// The text of the tags file, for source files in `programFolder` (empty: the current folder) and
// a tags file in `tagsFolder` (both absolute or relative to the current folder).
std::string TagsText(const RunMap& map, const std::string& programFolder,
                     const std::string& tagsFolder);

// Writes the tags file `path` as the listing is written: a new file beside it, held to be
// published with the run's other outputs (platform/publish.h), or a device or pipe written in
// place. With `writeTo` the file is written there instead, at once (inside a folder that is
// itself published later), its paths still worked out from `path`. A name `freeAtStart` is
// published only while it still is. Refused, before anything is written, when it is a file the
// run read. Raises the run-time error when it cannot be written.
void WriteTagsFile(const RunMap& map, const std::string& programFolder, const std::string& path,
                   bool freeAtStart, const std::string& writeTo = "");

// Whether `path` may be written without --force: it does not exist, or it is a regular file
// that is a tags file.
bool TagsFileReplaceable(const std::string& path);
