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
