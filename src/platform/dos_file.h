// DOS files on Linux: text files read in large blocks with DOS line rules, text output with
// CR LF line ends (to a disk file or a printer), files of fixed-size records, names found
// regardless of letter case, erase, and the directory search with DOS "?" masks.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/printer_device.h"
#include "platform/short_string.h"

constexpr size_t kFileBlockBytes = 64 * 1024;
// Bytes after the end of every view TextReadLineView gives that may be read, whatever they
// hold: a caller can look at a line 16 bytes at a time without a check at its end.
constexpr size_t kTextViewSlack = 16;
constexpr uint8_t kCtrlZ = 26;  // ends a text file

// A text file read line by line: a line's text ends at CR; CR LF, a lone CR or a lone LF end
// the line; Ctrl-Z ends the file; a line longer than 255 bytes keeps its first 255 and the rest
// of it is skipped; reading at the end gives an empty line.
struct TextReader {
  int fd = -1;
  std::string name;
  std::vector<uint8_t> buffer;  // the bytes read, then kTextViewSlack bytes more
  size_t pos = 0, filled = 0;
  // The first Ctrl-Z in the buffer, or filled: before it only CR and LF end lines.
  size_t dataEnd = 0;
  bool endOfData = false;  // the OS has no more bytes, or Ctrl-Z was met
  bool inMemory = false;   // reads the bytes given to OpenTextReaderOnBytes, not a file
  long linesRead = 0;      // lines TextReadLine has given since the file was opened
  // A line that goes on past the buffer, or ends with its last byte: its first 255 bytes, and
  // room for the slack after them.
  char carried[255 + kTextViewSlack] = {};
  size_t carriedLength = 0;
  // The file as opened: which it is (ReadsWriterFile compares it with the output), its size
  // then, and the bytes read of it since.
  dev_t device = 0;
  ino_t inode = 0;
  long long sizeAtOpen = -1;  // -1: not known
  long long bytesRead = 0;
};

// Opens for reading (a name that does not exist as typed is looked for in another letter case
// in its folder); a failure raises the run-time error, and so does a name that is not a regular
// file (a folder, a device, a FIFO or a socket).
void OpenTextReader(TextReader& r, std::string_view name);
// Reads `bytes` (the reader keeps a copy) by the same line rules as a file; `name` stands for
// them in messages. Tests feed the real reading path this way.
void OpenTextReaderOnBytes(TextReader& r, std::string_view bytes, std::string_view name);
bool TextIsOpen(const TextReader& r);
// TextAtEnd when the next byte is not in the buffer or is a Ctrl-Z.
bool TextAtEndPastBuffer(TextReader& r);
// Pascal Eof on a text file: no more bytes before the end of the file or a Ctrl-Z. Asked
// before every line, so the common answer (a byte in the buffer) is inline.
inline bool TextAtEnd(TextReader& r) {
  if (!r.endOfData && r.pos < r.filled && r.buffer[r.pos] != kCtrlZ) return false;
  return TextAtEndPastBuffer(r);
}
Line TextReadLine(TextReader& r);
// The same into `line`, which need not be made anew for every line.
void TextReadLineInto(TextReader& r, Line& line);
// The same without a copy where it can be: a view into the reader's buffer, or into its own
// carried bytes when the line lies across two blocks. It holds until the next read from `r`,
// and kTextViewSlack bytes after its end may be read. Inline for a line that ends in the buffer,
// before any Ctrl-Z, in a LF or in a CR whose next byte is in the buffer too: most lines.
inline std::string_view TextReadLineView(TextReader& r);
// TextReadLineView for the other lines: one that goes on past the buffer's end or ends with its
// last byte, or the buffer is used up or ends in Ctrl-Z.
std::string_view TextReadLineViewAcross(TextReader& r);

// The first CR or LF (and, with `withCtrlZ`, Ctrl-Z) from `from` on, or `end`. Looks at 16
// bytes at a time, so up to 15 bytes past `end` are read: the reader's slack.
template <bool withCtrlZ>
inline size_t TextLineStopOf(const uint8_t* data, size_t from, size_t end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i ctrlZ = _mm_set1_epi8(char(26));
  for (size_t at = from; at < end; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
    if constexpr (withCtrlZ) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, ctrlZ));
    if (const unsigned found = unsigned(_mm_movemask_epi8(stops))) {
      const size_t stop = at + size_t(__builtin_ctz(found));
      return stop < end ? stop : end;
    }
  }
  return end;
#else
  for (size_t at = from; at < end; ++at)
    if (data[at] == '\r' || data[at] == '\n' || (withCtrlZ && data[at] == 26)) return at;
  return end;
#endif
}

// The first CR or LF from `from` on, or `end`, for bytes that hold no Ctrl-Z.
inline size_t TextLineEnd(const uint8_t* data, size_t from, size_t end) {
  return TextLineStopOf<false>(data, from, end);
}

inline std::string_view TextReadLineView(TextReader& r) {
  if (!r.endOfData) {
    const size_t stop = TextLineEnd(r.buffer.data(), r.pos, r.dataEnd);
    if (stop < r.dataEnd && stop + 1 < r.filled) {
      const uint8_t c = r.buffer[stop];
      ++r.linesRead;
      const size_t length = stop - r.pos;
      const std::string_view text(reinterpret_cast<const char*>(r.buffer.data()) + r.pos,
                                  length < 255 ? length : 255);
      r.pos = stop + 1;
      if (c == '\r' && r.buffer[r.pos] == '\n') ++r.pos;
      return text;
    }
  }
  return TextReadLineViewAcross(r);
}
void CloseTextReader(TextReader& r);

struct TextWriter;

// An output format other than the DOS bytes. A writer with a format hands it everything the
// passes write, told apart: text (the program's and Quillon's own words), the characters
// Quillon draws (the block bars), keyword emphasis, line ends and page breaks. The format writes
// its own bytes with TextWriteBytes.
class TextFormat {
 public:
  virtual ~TextFormat() = default;
  virtual void Text(TextWriter& w, std::string_view bytes) = 0;
  virtual void Drawn(TextWriter& w, std::string_view bytes) = 0;
  virtual void Emphasis(TextWriter& w, bool bold, bool underline) = 0;  // both false: plain
  // False when the format does nothing with emphasis: the passes need not say where it is.
  virtual bool MarksEmphasis() const { return true; }
  virtual void LineEnd(TextWriter& w) = 0;
  virtual void PageBreak(TextWriter& w) = 0;
  virtual void Finish(TextWriter& w) = 0;  // the output is complete; called before the close
};

// Text output, buffered: a disk file, or a printer device (LPT1, LPT2, LPT3, PRN) whose bytes
// go to the print spooler or to the device or command named by QUILLON_LPT1 ... QUILLON_PRN.
// Without a format the bytes are the DOS output: CR LF line ends, a form feed between pages.
struct TextWriter {
  int fd = -1;
  std::string name;
  std::vector<uint8_t> buffer;  // kFileBlockBytes long once the writer is open
  size_t used = 0;              // bytes of the buffer waiting to be written
  int printerPid = -1;          // the spooler process behind a printer output
  std::unique_ptr<TextFormat> format;
  // The format takes text into the buffer as it is (by the inline copy) and reads it back there
  // at the end of the line. Such a format shows plain ASCII (32 to 126) the same whether it
  // comes as text or drawn.
  bool textAsIs = false;
  // The format keeps none of the text (a document written at the close from the record of the
  // run): text goes into the buffer as it is, where the format drops it at each line end.
  bool textDropped = false;
  // A disk file is written to `tempName`, a new file beside it, and renamed to `renameTo` when
  // it is closed; both are empty when the output is written in place.
  std::string tempName;
  std::string renameTo;
  // Set by the caller before the create: the close leaves the complete output aside, held for
  // the run to publish with its other outputs (platform/publish.h), instead of putting it in
  // place at once.
  bool publishLater = false;
  // Set by the caller before the create: the name was free when the run started, so whatever
  // is there now appeared meanwhile and is never written over.
  bool nameWasFree = false;
  bool replacing = false;  // an old output is under `renameTo`
  // The old output's folder takes no new file: the output is written to a file of the
  // temporary folder that has no name, and copied over the old one (`renameTo`) when published.
  bool copyOver = false;
  // A regular file written in place (standard output): its size when the writer took it, else
  // -1.
  long long inPlaceStart = -1;
  // A printer setting that names a regular file: the run's bytes are written aside (`fd` is a
  // nameless file of the temporary folder) and added to this file only at the close of a
  // complete output.
  int appendFd = -1;
  // Which files the output, the old output under `renameTo` and the printer file of `appendFd`
  // are, as ReadsWriterFile found them for the descriptor `identifiedFd` (inode 0: none).
  mutable int identifiedFd = -1;
  mutable std::pair<dev_t, ino_t> identity[3] = {};
};

// Creates the output; printer names are recognised in any letter case, with or without a
// trailing colon; an `exact` name is never taken for a file of another letter case. A regular
// file (new or old) is written to a temporary file in its folder, so the old file stays as it
// was until the close puts the new one in its place (a new name only while it is still free);
// a link keeps pointing where it did, to the new file, and a replaced file keeps its
// permissions. An old file in a folder that takes no new file is written aside in the temporary
// folder and copied over it at the close. A device or a FIFO is written in place.
void CreateTextWriter(TextWriter& w, std::string_view name, bool exact = false);
// Writes to a descriptor that is already open (standard output); `name` stands for it in error
// messages. The writer works on a duplicate, so closing it leaves `fd` open.
void OpenTextWriterOnDescriptor(TextWriter& w, int fd, std::string_view name);
bool WriterIsOpen(const TextWriter& w);
// Text: inline for the common case, the DOS bytes with room to spare in the buffer; the rest
// (a format, a full buffer, a closed output, nothing to write) in TextWriteSlow.
void TextWriteSlow(TextWriter& w, std::string_view bytes);
inline bool TextFitsAsIs(const TextWriter& w, size_t n) {
  return (!w.format || w.textAsIs || w.textDropped) && w.fd >= 0 && n != 0 &&
         n < w.buffer.size() - w.used;
}
inline void TextWrite(TextWriter& w, std::string_view bytes) {
  if (!TextFitsAsIs(w, bytes.size())) [[unlikely]]
    return TextWriteSlow(w, bytes);
  std::memcpy(w.buffer.data() + w.used, bytes.data(), bytes.size());
  w.used += bytes.size();
}
inline void TextWriteChar(TextWriter& w, char c) {
  if (!TextFitsAsIs(w, 1)) [[unlikely]]
    return TextWriteSlow(w, std::string_view(&c, 1));
  w.buffer[w.used++] = uint8_t(c);
}
// Room for up to `n` bytes of text composed straight in the buffer, or null: a closed writer, a
// format that does not take text as it is, or too little room left (the caller then writes
// piece by piece). TextCommit takes what was composed, up to `end`.
inline char* TextRoomAsIs(TextWriter& w, size_t n) {
  if (!TextFitsAsIs(w, n)) [[unlikely]]
    return nullptr;
  return reinterpret_cast<char*>(w.buffer.data() + w.used);
}
// The same for the DOS bytes only, where the characters Quillon draws are plain bytes too.
inline char* TextRoom(TextWriter& w, size_t n) {
  return w.format ? nullptr : TextRoomAsIs(w, n);
}
inline void TextCommit(TextWriter& w, const char* end) {
  w.used = size_t(reinterpret_cast<const uint8_t*>(end) - w.buffer.data());
}
void TextWriteLine(TextWriter& w, std::string_view bytes = {});  // bytes, then CR LF
// n blanks (none when n is 0 or negative), and numbers as FormatInt and FormatCount give them,
// written as text with no string built.
void TextWriteBlanks(TextWriter& w, int n);
void TextWriteInt(TextWriter& w, long long value, int width);
void TextWriteCount(TextWriter& w, double value, int width);
// The characters Quillon draws itself (the block bars): in the DOS output plain bytes.
void TextWriteDrawn(TextWriter& w, std::string_view bytes);
// The start of a new page: a form feed.
void TextWritePageBreak(TextWriter& w);
// Keyword emphasis without printer codes, for the formats that mark it their own way; the DOS
// output carries its printer codes in the text.
void TextSetEmphasis(TextWriter& w, bool bold, bool underline);
// Bytes straight into the buffer, past any format: what a format writes.
void TextWriteBytes(TextWriter& w, std::string_view bytes);
// Writes out the first `count` bytes of the buffer and moves the rest to its front: for a format
// that fills the buffer itself and keeps the line it is writing there.
void TextFlushFront(TextWriter& w, size_t count);
// Finishes the format, flushes and puts the output in place, or holds it for publishing;
// raises on failure.
void CloseTextWriter(TextWriter& w);
// Ends the output of a run that failed, never raising: a temporary file is removed (the old
// output stays as it was); a print job is cancelled; any other output written in place keeps
// what was written. True when a print job was cancelled.
bool DiscardTextWriter(TextWriter& w);
// True when the reader's file is one the writer writes: the file being written or the old file
// it will replace, compared by device and inode. A pipe or a device matches nothing.
bool ReadsWriterFile(const TextReader& r, const TextWriter& w);
// Takes back what the writer wrote to a regular file written in place: its buffer, and the
// bytes past the size the file had when the writer took it. Never raises.
void TakeBackWrittenBytes(TextWriter& w);

struct RecordBlocks;

// A file of fixed-size records, numbered from 0. Records are read and written through blocks of
// whole records kept in memory (a bounded number, one not used lately written back and
// reused), so that a run of records costs one system call, not one each.
struct RecordFile {
  int fd = -1;
  std::string name;
  size_t recordSize = 0;
  long position = 0;      // the record the next read or write uses
  bool nameless = false;  // private: nothing can read it once it is closed
  std::shared_ptr<RecordBlocks> blocks;
};

void OpenRecordFile(RecordFile& f, std::string_view name, size_t recordSize);    // existing
void CreateRecordFile(RecordFile& f, std::string_view name, size_t recordSize);  // new, empty
// A record file that belongs to this run alone: made exclusively in the folder of `name` (never
// through an existing name or link) and left without a name, so that no other run and no file
// of the user's can meet it, and it is gone when the run ends, however it ends. `name` stands
// for it in messages only, by its folder (FolderOfFile): the file itself is never there. A file
// already open is emptied instead.
void CreatePrivateRecordFile(RecordFile& f, std::string_view name, size_t recordSize);
// The folder part of a file's name, with its '/' ("./" for none; backslashes read as '/').
std::string FolderOfFile(std::string_view name);
// A new file in `folder`, open for reading and writing, that no name leads to: O_TMPFILE where
// the file system has it, else a name of this process made exclusively and removed at once.
// -1 (errno set) when none can be made.
int CreateNamelessFile(const std::string& folder);
bool RecordFileIsOpen(const RecordFile& f);
void SeekRecord(RecordFile& f, long record);
void ReadRecord(RecordFile& f, void* record);  // reads at the position, advances
// The bytes of record `record` inside its block, for reading in place of a ReadRecord; they hold
// until the file is next used. The position stays.
const void* ReadRecordInPlace(RecordFile& f, long record);
void WriteRecord(RecordFile& f, const void* record);  // writes at the position, advances
// The bytes of the record at the position, for the caller to fill whole (every byte) in place of
// a WriteRecord; the position advances. They hold until the file is next used.
void* WriteRecordInPlace(RecordFile& f);
// Writes `size` bytes at `offset` inside record `record`, which must exist; the position stays.
void WriteRecordPart(RecordFile& f, long record, size_t offset, const void* bytes, size_t size);
long RecordCount(RecordFile& f);
// Asks the processor to bring in the bytes at `offset` inside record `record` when its block is
// held, ahead of a WriteRecordPart there; does nothing else.
void PrefetchRecordPart(const RecordFile& f, long record, size_t offset);
// Writes every changed block to the file: after it the file holds every record written.
void FlushRecordFile(RecordFile& f);
// Writes what is left (not for a private file, which goes with its descriptor) and closes.
void CloseRecordFile(RecordFile& f);

// The name to open for `name` (backslashes read as folder separators): the name itself when it
// exists, else the first name (in byte order) in the same folder that differs from it only in the
// case of the letters A-Z, else the name itself.
std::string ResolveFileName(std::string_view name);
// True when the (resolved) file can be opened for reading and writing and closed again; false
// for an empty name, a directory, a missing or read-only file, and with `regularOnly` for
// anything but a regular file (a device). Never raises.
bool FileCanBeOpened(std::string_view name, bool regularOnly = false);
// True when the (resolved) name is a regular file that can be opened for reading: a program,
// which the run only reads, may be read-only. False for an empty name, anything but a regular
// file, and a file without any read bit. Never raises. With `keepOpen` a file found readable is
// left open for the OpenTextReader of the same name that follows in the run (a few hundred at
// most; a called file is looked up as it is called, and read after the main file).
bool FileCanBeRead(std::string_view name, bool keepOpen = false);
// A run starts: what earlier look-ups learnt is forgotten (the files FileCanBeRead left open are
// closed), and each folder is checked again at each look-up, while the run's names are asked.
void StartFileLookups();
// While the run reads its files, the names chosen: each folder is taken as it was when first
// read or checked, so that a name found in it, or one missing from it, costs no system call,
// and a file found readable once is taken as readable. After it, look-ups check the folders
// again, and the files kept open are closed.
struct TrustedFileLookups {
  TrustedFileLookups();
  ~TrustedFileLookups();
  TrustedFileLookups(const TrustedFileLookups&) = delete;
  TrustedFileLookups& operator=(const TrustedFileLookups&) = delete;
};
// During a run: `path` (as ResolveFileName gives it) is a regular file, no link, as its folder
// listed it when first read in the run. False outside a run, and whenever it is not known so.
bool IsListedRegularFile(const std::string& path);
// During a run: the folder of `path` as first read in the run lists it in no letter case, so
// that it is taken as missing. False outside a run, and whenever it is not known so.
bool IsListedAbsent(const std::string& path);
// A regular file of this name (or of it in another letter case) is there, openable or not.
bool RegularFileIsThere(std::string_view name);
// True when both (resolved) names are one existing file.
bool IsSameFile(std::string_view a, std::string_view b);
// Erases the (resolved) file; raises the run-time error on failure.
void EraseFile(std::string_view name);

// The names in the current directory that match a DOS mask ("?" is any one character or none
// at the end of the name or extension part; the name part counts at most 8 characters and the
// extension at most 3; longer names are matched by the same rules on their parts), in the order
// the directory returns them, "." and ".." excluded.
std::vector<std::string> FindMatchingFiles(std::string_view mask);
bool MatchesDosMask(std::string_view fileName, std::string_view mask);
