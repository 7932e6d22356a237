// DOS files (not built yet).
#include "platform/dos_file.h"

void OpenTextReader(TextReader& r, std::string_view name) { r.name = name; }
bool TextIsOpen(const TextReader& r) { return r.fd >= 0; }
bool TextAtEnd(TextReader&) { return true; }
Line TextReadLine(TextReader&) { return {}; }
void CloseTextReader(TextReader& r) { r.fd = -1; }
void CreateTextWriter(TextWriter& w, std::string_view name) { w.name = name; }
bool WriterIsOpen(const TextWriter& w) { return w.fd >= 0; }
void TextWrite(TextWriter&, std::string_view) {}
void TextWriteChar(TextWriter&, char) {}
void TextWriteLine(TextWriter&, std::string_view) {}
void CloseTextWriter(TextWriter& w) { w.fd = -1; }
bool IsPrinterDevice(std::string_view) { return false; }
void OpenRecordFile(RecordFile& f, std::string_view name, size_t size) {
  f.name = name;
  f.recordSize = size;
}
void CreateRecordFile(RecordFile& f, std::string_view name, size_t size) {
  f.name = name;
  f.recordSize = size;
}
bool RecordFileIsOpen(const RecordFile& f) { return f.fd >= 0; }
void SeekRecord(RecordFile& f, long record) { f.position = record; }
void ReadRecord(RecordFile&, void*) {}
void WriteRecord(RecordFile&, const void*) {}
long RecordCount(RecordFile&) { return 0; }
void CloseRecordFile(RecordFile& f) { f.fd = -1; }
std::string ResolveFileName(std::string_view name) { return std::string(name); }
bool FileCanBeOpened(std::string_view) { return false; }
void EraseFile(std::string_view) {}
std::vector<std::string> FindMatchingFiles(std::string_view) { return {}; }
bool MatchesDosMask(std::string_view, std::string_view) { return false; }
