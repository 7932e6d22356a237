// Tests of the printer devices with a stand-in print spooler first on PATH, a device setting
// naming a file, and one naming a command.
#include "platform/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "support/test_support.h"

namespace {

// Puts a folder with an `lp` script first on PATH while it lives, and clears the settings.
class StandInSpooler {
 public:
  explicit StandInSpooler(const std::string& script) {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    std::string folder = std::string(::getcwd(buffer_, sizeof buffer_)) + "/bin";
    ::mkdir(folder.c_str(), 0755);
    if (!script.empty()) {
      WriteFileBytes(folder + "/lp", "#!/bin/sh\n" + script);
      ::chmod((folder + "/lp").c_str(), 0755);
    }
    ::setenv("PATH", (folder + ":" + oldPath_).c_str(), 1);
    for (const char* setting : {"QUILLON_LPT1", "QUILLON_LPT2", "QUILLON_LPT3", "QUILLON_PRN"})
      ::unsetenv(setting);
  }
  ~StandInSpooler() { ::setenv("PATH", oldPath_.c_str(), 1); }

 private:
  char buffer_[4096];
  std::string oldPath_;
};

std::string AllBytes(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 7 % 256);
  return bytes;
}

void Print(std::string_view device, std::string_view bytes) {
  TextWriter w;
  CreateTextWriter(w, device);
  TextWrite(w, bytes);
  CloseTextWriter(w);
}

int ErrorCodeOfPrinting(std::string_view device) {
  try {
    Print(device, "text\f");
  } catch (const RuntimeError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace

TEST(PrinterDevice, Names) {
  for (const char* name : {"LPT1", "lpt2:", "Lpt3", "PRN", "prn:", "LPT1:"})
    EXPECT_TRUE(IsPrinterDevice(name)) << name;
  for (const char* name : {"LPT4", "LPT", "PRN::", "LPT1.Fmt", "", "LPT1 ", "PRNX", ":"})
    EXPECT_FALSE(IsPrinterDevice(name)) << name;
}

TEST(PrinterDevice, BytesGoRawToTheDefaultSpooler) {
  TempDir dir;
  StandInSpooler lp("echo \"$@\" > \"$PWD/args.txt\"; cat > \"$PWD/job.bin\"\n");
  std::string bytes = AllBytes(300000);  // more than a pipe holds
  Print("lpt1:", bytes);
  EXPECT_EQ(ReadFileBytes("args.txt"), "-o raw\n");
  EXPECT_EQ(ReadFileBytes("job.bin"), bytes);
}

TEST(PrinterDevice, AFailingSpoolerIsADeviceWriteFault) {
  TempDir dir;
  StandInSpooler lp("cat > /dev/null; echo 'lp: no default destination' >&2; exit 1\n");
  EXPECT_EQ(ErrorCodeOfPrinting("PRN"), 160);
}

TEST(PrinterDevice, AMissingSpoolerIsFileNotFound) {
  TempDir dir;
  StandInSpooler none("");
  ::setenv("PATH", (dir.path() + "/bin").c_str(), 1);  // only the empty folder
  EXPECT_EQ(ErrorCodeOfPrinting("LPT3"), 2);
}

TEST(PrinterDevice, SettingNamingAFileAppendsToIt) {
  TempDir dir;
  StandInSpooler lp("exit 1\n");  // never used
  WriteFileBytes("printer.out", "before|");
  ::setenv("QUILLON_LPT2", (dir.path() + "/printer.out").c_str(), 1);
  Print("LPT2", std::string("\x1b@\xB3 line\r\n\f", 11));
  EXPECT_EQ(ReadFileBytes("printer.out"), std::string("before|\x1b@\xB3 line\r\n\f", 18));
}

TEST(PrinterDevice, SettingNamingACommandGetsTheBytes) {
  TempDir dir;
  StandInSpooler lp("exit 1\n");  // never used
  ::setenv("QUILLON_PRN", "cat > printed.bin", 1);
  std::string bytes = AllBytes(1000);
  Print("prn", bytes);
  EXPECT_EQ(ReadFileBytes("printed.bin"), bytes);
  ::setenv("QUILLON_PRN", "cat > /dev/null; exit 3", 1);
  EXPECT_EQ(ErrorCodeOfPrinting("PRN:"), 160);
}

// What a setting names decides where the bytes go: a plain path to a file not yet made, in a
// folder that exists, is created; an existing program is run, never written to; a value with
// blanks or shell characters is a command; a file in a missing folder is path not found.
TEST(PrinterDevice, WhatTheSettingNamesTakesTheBytes) {
  TempDir dir;
  StandInSpooler lp("exit 1\n");  // never used
  const std::string d = dir.path();
  const std::string program = "#!/bin/sh\ncat > printed.bin\n";
  WriteFileBytes("old.prn", "before|");
  WriteFileBytes("myprint", program);
  ::chmod("myprint", 0755);
  WriteFileBytes("listing.prn", "cat >ran.bin\n");  // no program, though it may be run
  ::chmod("listing.prn", 0755);
  const std::string bytes = "\x1b@ line\r\n\f";
  struct {
    std::string setting;
    std::string file;  // where the bytes are found afterwards, with what was there before
    std::string expected;
    int code;  // the run-time error; 0 for none
  } cases[] = {
      {d + "/new.prn", "new.prn", bytes, 0},
      {"./made.prn", "made.prn", bytes, 0},
      {"old.prn", "old.prn", "before|" + bytes, 0},  // an existing file, named from here
      {d + "/myprint", "printed.bin", bytes, 0},
      {"myprint", "printed.bin", bytes, 0},  // the one in this folder, not one on PATH
      {d + "/listing.prn", "listing.prn", "cat >ran.bin\n", 101},  // never handed to a shell
      {"cat >shell.bin", "shell.bin", bytes, 0},
      {"cat>" + d + "/redirected.bin", "redirected.bin", bytes, 0},  // a '/', but a '>'
      {d + "/nodir/new.prn", "", "", 3},
      {d + "/old.prn/new.prn", "", "", 3},  // a file where the folder should be
  };
  for (const auto& c : cases) {
    ::unlink("printed.bin");
    ::setenv("QUILLON_LPT1", c.setting.c_str(), 1);
    int code = 0;
    try {
      Print("LPT1", bytes);
    } catch (const RuntimeError& e) {
      code = e.code;
      EXPECT_NE((e.fileName + ": " + e.message).find(c.setting), std::string::npos) << e.message;
    }
    EXPECT_EQ(code, c.code) << c.setting;
    if (!c.file.empty()) {
      EXPECT_EQ(ReadFileBytes(c.file), c.expected) << c.setting;
    }
  }
  EXPECT_EQ(ReadFileBytes("myprint"), program);
  struct stat info {};
  EXPECT_NE(::stat("nodir", &info), 0);
  EXPECT_NE(::stat("ran.bin", &info), 0);
}

TEST(PrinterDevice, ASpoolerThatEndsEarlyIsAnErrorNotASilentLoss) {
  TempDir dir;
  StandInSpooler lp("exit 0\n");  // takes nothing
  int code = 0;
  try {
    Print("LPT1", AllBytes(1 << 20));
  } catch (const RuntimeError& e) {
    code = e.code;
  }
  EXPECT_NE(code, 0);
}
