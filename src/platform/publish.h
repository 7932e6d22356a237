// Outputs put in place at the end of a run. Every output (the report, the folder of HTML pages,
// the tags file) is written aside, complete, and the run then publishes them together: a run
// that fails or is ended by a signal changes nothing under the outputs' names, and a name that
// was free when the run started is never taken from whoever used it meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

enum class PublishWay : uint8_t {
  // The name was free when the run started: whatever appeared there since is kept, and the run
  // fails saying so.
  keepNewcomer,
  // An old output is replaced: swapped with the new one in one step, so that it can be put back
  // while a later output of the run cannot be published.
  replace,
  // The old output's folder takes no new file: the new bytes, held in a file of the temporary
  // folder, are copied over the old output once everything else is in place.
  copyOver,
  // A printer file: the new output is added to what it holds, last of all like a copy.
  append,
};

struct PendingOutput {
  std::string aside;   // the complete new output beside the target: a file or a folder
  int fd = -1;         // copyOver, append: an open file holding the new output's bytes
  int appendTo = -1;   // append: the printer file, open for appending
  std::string target;  // the name it takes
  std::string shown;   // the name messages give: the one the user gave
  PublishWay way = PublishWay::keepNewcomer;
  bool folder = false;
  // copyOver: the old output as it was when the run started; another file found there is not
  // written over.
  dev_t device = 0;
  ino_t inode = 0;
  // A folder replaced only while it still is one the run may replace, asked again just before
  // the swap: why not, or empty.
  std::function<std::string(const std::string& target)> stillReplaceable;
};

// Keeps a complete output to be published with the others of the run.
void HoldForPublishing(PendingOutput output);
// True when outputs wait to be published.
bool HoldsOutputs();
// Puts every held output in place, all or none: when one cannot be (a file or folder appeared
// under a free name, the folder to replace is no longer an earlier output), those already put
// in place are put back, every new output is removed, and the run-time error names the output.
// Signals are held back meanwhile; the old outputs that were replaced are removed afterwards.
void PublishHeldOutputs();
// Puts one output in place at once, alone, in the same way.
void PublishNow(PendingOutput output);
// Removes every held output: the run has failed. Never raises.
void DropHeldOutputs() noexcept;
// The folder for files of a run that belong nowhere else: TMPDIR, else /tmp.
std::string TemporaryFolder();
