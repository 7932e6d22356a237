// What a run must not leave behind when a signal ends it: the temporary file of an output that
// was to replace an old one, and the print spooler of a job that is not complete. The handlers
// only make async-signal-safe calls.
#pragma once

#include <signal.h>

#include <string_view>

// A temporary file removed if a signal ends the program. A run holds a few at a time (the
// output and the tags file written aside); each is forgotten by its path.
void CleanupRememberFile(std::string_view path);
void CleanupForgetFile(std::string_view path);
// A folder of new files (and folders of them) removed with them if a signal ends the program;
// a few at a time, each forgotten by its path.
void CleanupRememberFolder(std::string_view path);
void CleanupForgetFolder(std::string_view path);
// Holds SIGINT, SIGTERM and SIGHUP back while it lives, for steps that a signal must not come
// between; one that came meanwhile arrives when it ends.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t before_;
};
// The process group of a print spooler ended if a signal ends the program (-1: none).
void CleanupRememberSpooler(int processGroup);
// Removes the file and ends the spooler's processes, saying on standard error that the print
// job was cancelled. Async-signal-safe.
void CleanupNow();
// SIGINT, SIGTERM and SIGHUP (those not ignored) run CleanupNow and then end the program with
// the signal. The terminal installs its own handlers, which call CleanupNow too.
void InstallCleanupOnSignals();
