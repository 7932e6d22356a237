// Printer devices (not built yet).
#include "platform/printer_device.h"

#include "platform/io_error.h"

bool IsPrinterDevice(std::string_view) {
  return false;
}
int OpenPrinterDevice(std::string_view name, int& pid) {
  pid = -1;
  RaiseRuntimeError(2, "no printer support yet", name);
}
void ClosePrinterDevice(int, int, std::string_view) {}
