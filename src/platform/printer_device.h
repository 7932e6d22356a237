// Printer devices: output named LPT1, LPT2, LPT3 or PRN goes to the print spooler as raw bytes,
// or to the device file or command named by QUILLON_LPT1, QUILLON_LPT2, QUILLON_LPT3, QUILLON_PRN.
#pragma once

#include <string_view>

// True when the name is one of the printer devices (any letter case, optional trailing colon).
bool IsPrinterDevice(std::string_view name);
// Opens the device for writing; returns the descriptor and, when a process receives the bytes,
// its pid (else -1). Raises the run-time error when the spooler or device cannot be opened.
int OpenPrinterDevice(std::string_view name, int& pid);
// Closes the descriptor and waits for the process; a failed spooler raises the run-time error.
void ClosePrinterDevice(int fd, int pid, std::string_view name);
// Ends the print job of a failed run: the spooler's process group is killed before it sees the
// end of its input, so it prints nothing. Never raises.
void CancelPrinterDevice(int fd, int pid);
