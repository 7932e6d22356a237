// DOS text files read in large blocks, CR LF text output, fixed-size record files, and file
// names found regardless of the case of their letters.
#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/exit_cleanup.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "platform/publish.h"

// Sets up the blocks of a record file just opened, at the file's length.
void StartRecordBlocks(RecordFile& f);

namespace {

// Readable bytes for an empty view: it too may be looked at past its end.
constexpr char kNoText[kTextViewSlack] = {};

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Appends to the carried line as much of `text` as fits in 255 bytes.
void Carry(TextReader& r, std::string_view text) {
  const size_t n = std::min(text.size(), 255 - r.carriedLength);
  if (n > 0) std::memcpy(r.carried + r.carriedLength, text.data(), n);
  r.carriedLength += n;
}

std::string_view CarriedView(const TextReader& r) {
  return std::string_view(r.carried, r.carriedLength);
}

// The first byte from `from` on that ends a line's text (CR, LF or Ctrl-Z), or `end`. Looks at
// 16 bytes at a time, so up to 15 bytes past `end` are read: the reader's slack.
size_t TextLineStop(const uint8_t* data, size_t from, size_t end) {
  return TextLineStopOf<true>(data, from, end);
}

// Finds the first Ctrl-Z in the bytes just put in the buffer, once for the whole buffer.
void NoteDataEnd(TextReader& r) {
  const void* found = r.filled ? std::memchr(r.buffer.data(), kCtrlZ, r.filled) : nullptr;
  r.dataEnd = found ? size_t(static_cast<const uint8_t*>(found) - r.buffer.data()) : r.filled;
}

// Reads more bytes into the buffer; false at the end of the data.
bool FillBuffer(TextReader& r) {
  if (r.endOfData) return false;
  if (r.pos < r.filled) return true;
  if (r.inMemory) {
    r.endOfData = true;
    return false;
  }
  // The file is read as long as it was when opened: the read that would find its end is saved.
  if (r.sizeAtOpen >= 0 && r.bytesRead >= r.sizeAtOpen) {
    r.pos = r.filled = r.dataEnd = 0;
    r.endOfData = true;
    return false;
  }
  if (r.buffer.size() < kFileBlockBytes + kTextViewSlack)
    r.buffer.resize(kFileBlockBytes + kTextViewSlack);
  ssize_t n;
  do {
    n = ::read(r.fd, r.buffer.data(), r.buffer.size() - kTextViewSlack);
  } while (n < 0 && errno == EINTR);
  if (n < 0) RaiseIoError(errno, r.name);
  r.pos = 0;
  r.filled = size_t(n);
  r.bytesRead += n;
  NoteDataEnd(r);
  if (n == 0) r.endOfData = true;
  return n > 0;
}

// The next byte without taking it; -1 at the end of the data.
int PeekByte(TextReader& r) {
  if (!FillBuffer(r)) return -1;
  return r.buffer[r.pos];
}

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseIoError(errno, name, true);
    }
    data += n;
    size -= size_t(n);
  }
}

void FlushWriter(TextWriter& w) {
  if (w.fd < 0 || w.used == 0) return;
  size_t used = w.used;
  w.used = 0;
  WriteAll(w.fd, w.buffer.data(), used, w.name);
}

void StartWriterBuffer(TextWriter& w) {
  w.buffer.resize(kFileBlockBytes);
  w.used = 0;
}

off_t RecordOffset(const RecordFile& f, long record) {
  return off_t(record) * off_t(f.recordSize);
}

void OpenRecordFileWith(RecordFile& f, std::string_view name, size_t recordSize, int flags) {
  f.name = ResolveFileName(name);  // also when created: backslashes name folders
  f.recordSize = recordSize;
  f.position = 0;
  f.nameless = false;
  f.blocks.reset();
  f.fd = ::open(f.name.c_str(), flags | O_CLOEXEC, 0666);
  if (f.fd < 0) RaiseIoError(errno, f.name, flags & O_CREAT);
  StartRecordBlocks(f);
}

// The names of one folder with their types, by their upper-case form, read again only when the
// folder has changed: a program's DO statements look up many names that are not files, and
// each such look-up then costs one stat, not a reading of the folder. While a run reads its
// files (TrustedFileLookups) a folder read or checked once is taken as it was, so that a name
// found in it, or missing from it, costs no system call: a file that appears meanwhile is not
// seen, and one that goes is found missing when it is opened.
struct FolderNames {
  struct timespec changed {};
  dev_t device = 0;
  ino_t inode = 0;
  bool trusted = false;  // read or checked during this run
  // Each name by its upper-case form, one look-up for any letter case: the first name in byte
  // order of that form with its d_type, and whether others share the form, which `shared`
  // holds (each with its d_type) for the rare folder that has them.
  struct Listed {
    std::string name;
    unsigned char type = DT_UNKNOWN;
    bool others = false;
  };
  std::unordered_map<std::string, Listed> byUpper;
  std::unordered_map<std::string, unsigned char> shared;
};

bool lookupsTrusted = false;  // a run is under way: StartFileLookups

// The last names resolved in the folders a run trusts: a called program's name is resolved
// several times in a row (found, found readable, listed), each time a look-up in tables of
// every name its folder holds.
struct Resolved {
  std::string name, path;
  bool present = false;
  unsigned char type = DT_UNKNOWN;
};
std::array<Resolved, 4> recentlyResolved;
size_t nextResolved = 0;

void ForgetResolved() {
  for (Resolved& r : recentlyResolved) r = Resolved{};
}

const Resolved* RecentlyResolved(std::string_view name) {
  if (!lookupsTrusted || name.empty()) return nullptr;
  for (const Resolved& r : recentlyResolved)
    if (r.name == name) return &r;
  return nullptr;
}

const std::string& NoteResolved(std::string_view name, std::string path, bool present,
                                unsigned char type) {
  Resolved& r = recentlyResolved[nextResolved];
  nextResolved = (nextResolved + 1) % recentlyResolved.size();
  r = Resolved{std::string(name), std::move(path), present, type};
  return r.path;
}

std::unordered_map<std::string, FolderNames>& Folders() {
  static std::unordered_map<std::string, FolderNames> folders;
  return folders;
}

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = char(UpcaseAscii(uint8_t(c)));
  return upper;
}

bool ReadFolder(const std::string& folder, FolderNames& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  names.byUpper.clear();
  names.shared.clear();
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    auto [place, added] = names.byUpper.try_emplace(
        UpperName(candidate), FolderNames::Listed{std::string(candidate), entry->d_type});
    if (added) continue;
    FolderNames::Listed& first = place->second;
    names.shared.emplace(first.name, first.type);
    names.shared.emplace(candidate, entry->d_type);
    first.others = true;
    if (candidate < first.name) {
      first.name = std::string(candidate);
      first.type = entry->d_type;
    }
  }
  ::closedir(dir);
  return true;
}

// Reads the folder again when it has changed since it was read; false when it is no folder.
bool CheckFolder(const std::string& folder, FolderNames& names) {
  ForgetResolved();
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    names.trusted = false;
    return false;
  }
  bool same = names.device == info.st_dev && names.inode == info.st_ino &&
              names.changed.tv_sec == info.st_mtim.tv_sec &&
              names.changed.tv_nsec == info.st_mtim.tv_nsec;
  if (!same) {
    if (!ReadFolder(folder, names)) return false;
    names.changed = info.st_mtim;
    names.device = info.st_dev;
    names.inode = info.st_ino;
  }
  names.trusted = lookupsTrusted;
  return true;
}

// The name as the folder holds it: `base` itself, else its first form in another letter case;
// `type` is its d_type then.
const std::string* NameInFolder(const FolderNames& names, const std::string& base,
                                unsigned char& type) {
  auto found = names.byUpper.find(UpperName(base));
  if (found == names.byUpper.end()) return nullptr;
  const FolderNames::Listed& first = found->second;
  if (first.others && first.name != base)
    if (auto exact = names.shared.find(base); exact != names.shared.end()) {
      type = exact->second;
      return &exact->first;
    }
  type = first.type;
  return &first.name;
}

const std::string* NameInFolder(const FolderNames& names, const std::string& base) {
  unsigned char type = DT_UNKNOWN;
  return NameInFolder(names, base, type);
}

const std::string* FindInFolder(const std::string& folder, const std::string& base) {
  FolderNames& names = Folders()[folder];
  if (!CheckFolder(folder, names)) return nullptr;
  return NameInFolder(names, base);
}

// During a run, the folder's reading: read or checked at its first look-up of the run, then
// taken as it was. Null outside a run, or when the folder cannot be read.
const FolderNames* TrustedFolder(const std::string& folder) {
  if (!lookupsTrusted) return nullptr;
  FolderNames& names = Folders()[folder];
  if (!names.trusted && !CheckFolder(folder, names)) return nullptr;
  return &names;
}

// The folder part of a path (ending in '/', or "." for none) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// ResolveFileName that also tells whether the name or a variant of it was there: a name that
// is no file (most names after DO) then costs no further stat in FileCanBeOpened. `type` is the
// d_type of a name found in a folder read before (DT_UNKNOWN otherwise).
std::string ResolvePath(std::string_view name, bool& present, unsigned char& type) {
  if (const Resolved* recent = RecentlyResolved(name)) {
    present = recent->present;
    type = recent->type;
    return recent->path;
  }
  std::string path(name);
  // DOS paths name their folders with backslashes.
  for (char& c : path)
    if (c == '\\') c = '/';
  present = true;
  type = DT_UNKNOWN;
  if (path.empty()) return path;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // During a run the folder is taken as it was first read: a name it lists in no letter case
  // is not there, and costs no stat (most names after DO are procedures, not files).
  if (!base.empty())
    if (const FolderNames* names = TrustedFolder(folder)) {
      const std::string* known = NameInFolder(*names, base, type);
      present = known != nullptr;
      if (known) path = slash == std::string::npos ? *known : folder + *known;
      return NoteResolved(name, std::move(path), present, type);
    }
  if (PathExists(path)) return path;
  const std::string* found = FindInFolder(folder, base);
  present = found != nullptr;
  if (!found) return path;
  return slash == std::string::npos ? *found : folder + *found;
}

std::string ResolvePath(std::string_view name, bool& present) {
  unsigned char type = DT_UNKNOWN;
  return ResolvePath(name, present, type);
}

// A program file found readable and kept for the reading that follows: the look-up before a
// file is listed and its opening then cost no system call more. The first kMostKept are left
// open; past them a file of one block is read at once (as the reading's first read would read
// it) and closed, within kMostKeptBytes in all, so that thousands of small called files cost
// no more descriptors. StartFileLookups forgets those never read.
struct KeptFile {
  int fd = -1;  // -1: `bytes` hold the file
  struct stat info {};
  std::vector<uint8_t> bytes;
  bool held = true;  // false: only found readable in this run, opened again when read
};
constexpr size_t kMostKept = 256;
constexpr size_t kMostKeptBytes = 8 << 20;

struct KeptFiles {
  std::unordered_map<std::string, KeptFile> files;
  size_t open = 0;   // of them left open
  size_t bytes = 0;  // read into memory, of them all
};

KeptFiles& Kept() {
  static KeptFiles kept;
  return kept;
}

// Reads a readable file of one block into `file.bytes` by the first read the reading would make,
// and closes it; false (the file still open) when that read does not bring the whole file.
bool ReadKeptBytes(int fd, KeptFile& file) {
  static std::vector<uint8_t> block(kFileBlockBytes);
  ssize_t n;
  do {
    n = ::read(fd, block.data(), block.size());
  } while (n < 0 && errno == EINTR);
  if (n < file.info.st_size) return false;
  file.bytes.assign(block.data(), block.data() + n);
  ::close(fd);
  file.fd = -1;
  return true;
}

void KeepFile(const std::string& path, int fd, const struct stat& info) {
  KeptFiles& kept = Kept();
  KeptFile file{fd, info, {}};
  if (kept.open < kMostKept) {  // left open, it costs no copy
    ++kept.open;
    kept.files.insert_or_assign(path, std::move(file));
    return;
  }
  const size_t size = size_t(info.st_size);
  if (info.st_size > 0 && size <= kFileBlockBytes && kept.bytes + size <= kMostKeptBytes &&
      ReadKeptBytes(fd, file)) {
    kept.bytes += file.bytes.size();
    kept.files.insert_or_assign(path, std::move(file));
    return;
  }
  // Too large to hold, or short of its size (read again from its start when listed).
  ::close(fd);
  kept.files.emplace(path, KeptFile{-1, info, {}, false});
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
  bool present = false;
  return ResolvePath(name, present);
}

bool RegularFileIsThere(std::string_view name) {
  if (name.empty()) return false;
  bool present = false;
  const std::string path = ResolvePath(name, present);
  struct stat info {};
  return present && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileCanBeOpened(std::string_view name, bool regularOnly) {
  if (name.empty()) return false;
  bool present = false;
  std::string path = ResolvePath(name, present);
  if (!present) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // A folder, a pipe or a socket is no file: opening or reading it could wait for ever.
  if (!S_ISREG(info.st_mode) && (regularOnly || !S_ISCHR(info.st_mode))) return false;
  // A file without any write bit is read-only, also for root, who could open it anyway.
  if ((info.st_mode & 0222) == 0) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool FileCanBeRead(std::string_view name, bool keepOpen) {
  if (name.empty()) return false;
  bool present = false;
  unsigned char type = DT_UNKNOWN;
  std::string path = ResolvePath(name, present, type);
  if (!present) return false;
  // Found readable before in this run; to be kept for its reading, it is opened again.
  auto known = Kept().files.find(path);
  if (known != Kept().files.end() && (known->second.held || !keepOpen)) return true;
  struct stat info {};
  // A folder, a pipe, a socket or a device is no file, and is not opened: only a name its
  // folder lists as a regular file is opened before its stat.
  if (type != DT_REG && (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  // A file without any read bit is unreadable, also for root, who could open it anyway.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0444) == 0) {
    ::close(fd);
    return false;
  }
  if (keepOpen && lookupsTrusted) {  // kept only while the run reads its files
    KeepFile(path, fd, info);
    return true;
  }
  // Found readable once in a run, taken as readable for the rest of it.
  if (lookupsTrusted) Kept().files.emplace(path, KeptFile{-1, info, {}, false});
  return ::close(fd) == 0;
}

bool IsListedRegularFile(const std::string& path) {
  const auto [folder, base] = SplitPath(path);
  const FolderNames* names = TrustedFolder(folder);
  if (!names || base.empty()) return false;
  unsigned char type = DT_UNKNOWN;
  const std::string* found = NameInFolder(*names, base, type);
  return found && *found == base && type == DT_REG;
}

bool IsListedAbsent(const std::string& path) {
  const auto [folder, base] = SplitPath(path);
  const FolderNames* names = TrustedFolder(folder);
  return names && !base.empty() && !NameInFolder(*names, base);
}

void StartFileLookups() {
  for (auto& [path, file] : Kept().files)
    if (file.fd >= 0) ::close(file.fd);
  Kept() = KeptFiles{};
  ForgetResolved();
  for (auto& [folder, names] : Folders()) names.trusted = false;
  lookupsTrusted = false;
}

TrustedFileLookups::TrustedFileLookups() {
  lookupsTrusted = true;
}

TrustedFileLookups::~TrustedFileLookups() {
  StartFileLookups();
}

bool IsSameFile(std::string_view a, std::string_view b) {
  struct stat first {
  }, second{};
  return ::stat(ResolveFileName(a).c_str(), &first) == 0 &&
         ::stat(ResolveFileName(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void EraseFile(std::string_view name) {
  std::string path = ResolveFileName(name);
  if (::unlink(path.c_str()) != 0) RaiseIoError(errno, path, true);
}

namespace {

// The reader of a file read whole when it was found readable: its bytes as the first read of
// the file brought them, and nothing more to read.
void TakeKeptBytes(TextReader& r, const std::vector<uint8_t>& bytes) {
  if (r.buffer.size() < kFileBlockBytes + kTextViewSlack)
    r.buffer.resize(kFileBlockBytes + kTextViewSlack);
  std::memcpy(r.buffer.data(), bytes.data(), bytes.size());
  r.filled = bytes.size();
  r.bytesRead = (long long)bytes.size();
  NoteDataEnd(r);
  r.inMemory = true;
}

}  // namespace

void OpenTextReader(TextReader& r, std::string_view name) {
  CloseTextReader(r);
  r.name = ResolveFileName(name);
  struct stat info {};
  KeptFiles& keptFiles = Kept();
  std::vector<uint8_t> bytes;
  auto kept = keptFiles.files.find(r.name);
  if (kept != keptFiles.files.end() && kept->second.held) {  // found readable just before
    KeptFile& file = kept->second;
    r.fd = file.fd;
    info = file.info;
    bytes = std::move(file.bytes);
    if (r.fd >= 0) --keptFiles.open;
    keptFiles.bytes -= bytes.size();
    file = KeptFile{-1, info, {}, false};  // still known readable
  } else {
    // Opened without waiting (a pipe nobody writes reads as empty); only a regular file is
    // read, on which O_NONBLOCK changes nothing.
    r.fd = ::open(r.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (r.fd < 0) RaiseIoError(errno, r.name);
    if (::fstat(r.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      int error = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;  // a device or a pipe is no file
      ::close(r.fd);
      r.fd = -1;
      RaiseIoError(error, r.name);
    }
  }
  r.device = info.st_dev;
  r.inode = info.st_ino;
  // A file of the /proc kind tells no size: it is read to the end its reads find.
  r.sizeAtOpen = info.st_size > 0 ? info.st_size : -1;
  r.bytesRead = 0;
  r.pos = r.filled = r.dataEnd = 0;
  r.endOfData = false;
  r.linesRead = 0;
  if (r.fd < 0) TakeKeptBytes(r, bytes);
}

void OpenTextReaderOnBytes(TextReader& r, std::string_view bytes, std::string_view name) {
  CloseTextReader(r);
  r.name = std::string(name);
  r.device = 0;
  r.inode = 0;
  r.buffer.assign(bytes.begin(), bytes.end());
  r.buffer.resize(bytes.size() + kTextViewSlack);
  r.pos = 0;
  r.filled = bytes.size();
  NoteDataEnd(r);
  r.endOfData = false;
  r.inMemory = true;
  r.linesRead = 0;
}

bool TextIsOpen(const TextReader& r) {
  return r.fd >= 0 || r.inMemory;
}

bool TextAtEndPastBuffer(TextReader& r) {
  if (!TextIsOpen(r)) return true;
  int next = PeekByte(r);
  if (next == kCtrlZ) r.endOfData = true;
  return next < 0 || next == kCtrlZ;
}

Line TextReadLine(TextReader& r) {
  Line line;
  TextReadLineInto(r, line);
  return line;
}

void TextReadLineInto(TextReader& r, Line& line) {
  line = TextReadLineView(r);
}

std::string_view TextReadLineViewAcross(TextReader& r) {
  if (!TextIsOpen(r)) return std::string_view(kNoText, 0);
  ++r.linesRead;
  bool carried = false;  // the line's first bytes are in r.carried
  for (;;) {
    if (!FillBuffer(r)) return carried ? CarriedView(r) : std::string_view(kNoText, 0);
    const size_t stop = TextLineStop(r.buffer.data(), r.pos, r.filled);
    std::string_view text(reinterpret_cast<const char*>(r.buffer.data()) + r.pos, stop - r.pos);
    r.pos = stop;
    if (carried || stop == r.filled) {
      if (!carried) r.carriedLength = 0;
      Carry(r, text);
      carried = true;
      text = CarriedView(r);
      if (stop == r.filled) continue;  // the line goes on in the next block
    }
    text = text.substr(0, 255);
    const uint8_t c = r.buffer[stop];
    if (c == kCtrlZ) {
      r.endOfData = true;
      return text;
    }
    ++r.pos;
    if (c == '\r') {
      if (r.pos < r.filled) {
        if (r.buffer[r.pos] == '\n') ++r.pos;
      } else {
        if (!carried) {  // a LF may follow in the next block, which overwrites this one
          r.carriedLength = 0;
          Carry(r, text);
          text = CarriedView(r);
        }
        if (PeekByte(r) == '\n') ++r.pos;
      }
    }
    return text;
  }
}

void CloseTextReader(TextReader& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  r.pos = r.filled = r.dataEnd = 0;
  r.endOfData = false;
  r.inMemory = false;
  r.sizeAtOpen = -1;
}

int CreateNamelessFile(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + "/.quillon-" + std::to_string(::getpid()) + "-" +
                       std::to_string(++serial) + ".tmp";
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(path.c_str());
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

namespace {

// A new file beside `target` (in its folder) that only this writer uses; -1 with errno set
// when the folder takes no new file.
int CreateFileBeside(const std::string& target, mode_t mode, std::string& tempName) {
  static unsigned serial = 0;
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName =
        folder + ".quillon-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tmp";
    int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opened without waiting (a pipe nobody reads fails at once), then written to as usual.
void OpenInPlace(TextWriter& w) {
  w.fd = ::open(w.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (w.fd < 0) RaiseIoError(errno, w.name, true);
  ::fcntl(w.fd, F_SETFL, ::fcntl(w.fd, F_GETFL) & ~O_NONBLOCK);
}

void NoteInPlaceStart(TextWriter& w) {
  struct stat info {};
  w.inPlaceStart = ::fstat(w.fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

void DropTempFile(TextWriter& w) {
  w.copyOver = false;
  if (w.tempName.empty()) return;
  ::unlink(w.tempName.c_str());
  CleanupForgetFile(w.tempName);
  w.tempName.clear();
  w.renameTo.clear();
}

// An old file whose folder takes no new file: written to a nameless file of the temporary
// folder, copied over the old one when the output is complete.
void WriteAsideForCopy(TextWriter& w, const std::string& target, int folderError) {
  w.fd = CreateNamelessFile(TemporaryFolder());
  if (w.fd < 0) RaiseIoError(folderError, w.name, true);
  w.copyOver = true;
  w.renameTo = target;
}

// A printer file takes the run's bytes only once they are complete: until then they go to a
// nameless file of the temporary folder.
void WriteAsideForPrinterFile(TextWriter& w) {
  const int aside = CreateNamelessFile(TemporaryFolder());
  if (aside < 0) {
    const int error = errno;
    ::close(w.fd);
    w.fd = -1;
    RaiseIoError(error, w.name, true);
  }
  w.appendFd = w.fd;
  w.fd = aside;
  w.inPlaceStart = -1;  // nothing is written to the printer file before the close
}

// The complete output, closed: put in place now, or held for the run to publish.
void PublishClosed(TextWriter& w, int fd) {
  PendingOutput o;
  o.target = w.renameTo;
  o.shown = w.name;
  if (w.appendFd >= 0) {
    o.fd = fd;
    o.appendTo = w.appendFd;
    o.way = PublishWay::append;
    w.appendFd = -1;
  } else if (w.copyOver) {
    struct stat old {};
    if (::stat(w.renameTo.c_str(), &old) == 0) {
      o.device = old.st_dev;
      o.inode = old.st_ino;
    }
    o.fd = fd;
    o.way = PublishWay::copyOver;
  } else {
    o.aside = w.tempName;
    o.way = w.replacing ? PublishWay::replace : PublishWay::keepNewcomer;
  }
  w.tempName.clear();
  w.renameTo.clear();
  w.copyOver = false;
  if (w.publishLater)
    HoldForPublishing(std::move(o));
  else
    PublishNow(std::move(o));
}

}  // namespace

void CreateTextWriter(TextWriter& w, std::string_view name, bool exact) {
  w.name = std::string(name);
  w.identifiedFd = -1;  // a new output: its files are looked at again
  StartWriterBuffer(w);
  w.printerPid = -1;
  w.tempName.clear();
  w.renameTo.clear();
  w.inPlaceStart = -1;
  if (IsPrinterDevice(name)) {
    w.fd = OpenPrinterDevice(name, w.printerPid);
    NoteInPlaceStart(w);
    if (w.inPlaceStart >= 0) WriteAsideForPrinterFile(w);
    return;
  }
  if (!exact) w.name = ResolveFileName(name);
  struct stat old {};
  bool exists = ::stat(w.name.c_str(), &old) == 0;
  if (exists && w.nameWasFree)
    RaiseRuntimeError(5, "a file of that name appeared while the run went on and is kept", w.name);
  w.replacing = exists;
  w.copyOver = false;
  if (exists && !S_ISREG(old.st_mode)) return OpenInPlace(w);
  std::string target = w.name;
  mode_t mode = 0666;
  if (exists) {
    // A file without any write bit is read-only, also for root; a link is followed.
    if ((old.st_mode & 0222) == 0 || ::access(w.name.c_str(), W_OK) != 0)
      RaiseIoError(EACCES, w.name, true);
    if (char* real = ::realpath(w.name.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    mode = old.st_mode & 07777;
  }
  {
    // Made and remembered with the signals held, so that a signal between the two cannot leave
    // the file behind.
    CleanupSignalsHeld held;
    w.fd = CreateFileBeside(target, mode, w.tempName);
    if (w.fd >= 0) CleanupRememberFile(w.tempName);
  }
  if (w.fd < 0) {
    int error = errno;
    w.tempName.clear();
    // An old file in a folder that takes no new file is written aside and copied over it.
    if (exists && (error == EACCES || error == EPERM || error == EROFS))
      return WriteAsideForCopy(w, target, error);
    RaiseIoError(error, w.name, true);
  }
  if (exists) ::fchmod(w.fd, mode);  // the old file's permissions, whatever the umask
  w.renameTo = target;
}

void OpenTextWriterOnDescriptor(TextWriter& w, int fd, std::string_view name) {
  w.name = std::string(name);
  w.identifiedFd = -1;  // a new output: its files are looked at again
  StartWriterBuffer(w);
  w.printerPid = -1;
  w.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (w.fd < 0) RaiseIoError(errno, w.name, true);
  w.tempName.clear();
  w.renameTo.clear();
  NoteInPlaceStart(w);
}

bool WriterIsOpen(const TextWriter& w) {
  return w.fd >= 0;
}

void TextWriteBytes(TextWriter& w, std::string_view bytes) {
  if (w.fd < 0) return;
  // A block the size of the buffer or more goes out as it is, after what the buffer holds.
  if (bytes.size() >= w.buffer.size()) {
    FlushWriter(w);
    return WriteAll(w.fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w.name);
  }
  while (!bytes.empty()) {
    size_t n = std::min(bytes.size(), w.buffer.size() - w.used);
    std::memcpy(w.buffer.data() + w.used, bytes.data(), n);
    w.used += n;
    bytes.remove_prefix(n);
    if (w.used == w.buffer.size()) FlushWriter(w);
  }
}

void TextFlushFront(TextWriter& w, size_t count) {
  if (w.fd < 0) return;
  count = std::min(count, w.used);
  size_t rest = w.used - count;
  w.used = 0;
  WriteAll(w.fd, w.buffer.data(), count, w.name);
  std::memmove(w.buffer.data(), w.buffer.data() + count, rest);
  w.used = rest;
}

void TextWriteSlow(TextWriter& w, std::string_view bytes) {
  if (w.format) [[unlikely]]
    return w.format->Text(w, bytes);
  TextWriteBytes(w, bytes);
}

void TextWriteLine(TextWriter& w, std::string_view bytes) {
  if (w.format) [[unlikely]] {
    if (!bytes.empty()) TextWrite(w, bytes);
    return w.format->LineEnd(w);
  }
  if (!bytes.empty()) TextWrite(w, bytes);
  TextWrite(w, "\r\n");
}

void TextWriteBlanks(TextWriter& w, int n) {
  if (n > 0 && TextFitsAsIs(w, size_t(n))) {
    std::memset(w.buffer.data() + w.used, ' ', size_t(n));
    w.used += size_t(n);
    return;
  }
  for (; n > 0; n -= 255) TextWrite(w, BlankRun(n));
}

void TextWriteInt(TextWriter& w, long long value, int width) {
  char buffer[24];
  std::string_view digits = IntDigits(value, buffer);
  TextWriteBlanks(w, width - int(digits.size()));
  TextWrite(w, digits);
}

void TextWriteCount(TextWriter& w, double value, int width) {
  char buffer[64];
  std::string_view digits = CountDigits(value, buffer);
  TextWriteBlanks(w, width - int(digits.size()));
  TextWrite(w, digits);
}

void TextWriteDrawn(TextWriter& w, std::string_view bytes) {
  if (w.format) [[unlikely]]
    return w.format->Drawn(w, bytes);
  TextWriteBytes(w, bytes);
}

void TextWritePageBreak(TextWriter& w) {
  if (w.format) [[unlikely]]
    return w.format->PageBreak(w);
  TextWriteBytes(w, "\f");
}

void TextSetEmphasis(TextWriter& w, bool bold, bool underline) {
  if (w.format) w.format->Emphasis(w, bold, underline);
}

void CloseTextWriter(TextWriter& w) {
  if (w.fd < 0) return;
  int fd = w.fd;
  try {
    if (w.format) w.format->Finish(w);
    FlushWriter(w);
  } catch (...) {
    ::close(fd);
    w.fd = -1;
    w.identifiedFd = -1;
    if (w.appendFd >= 0) ::close(w.appendFd);
    w.appendFd = -1;
    DropTempFile(w);
    throw;
  }
  w.fd = -1;
  w.identifiedFd = -1;
  if (w.copyOver) return PublishClosed(w, fd);
  if (w.appendFd >= 0) return PublishClosed(w, fd);
  if (!w.tempName.empty()) {
    if (::close(fd) != 0) {
      int error = errno;
      DropTempFile(w);
      RaiseIoError(error, w.name, true);
    }
    return PublishClosed(w, -1);
  }
  if (w.printerPid >= 0 || IsPrinterDevice(w.name)) {
    int pid = w.printerPid;
    w.printerPid = -1;
    ClosePrinterDevice(fd, pid, w.name);
    return;
  }
  if (::close(fd) != 0) RaiseIoError(errno, w.name, true);
}

void OpenRecordFile(RecordFile& f, std::string_view name, size_t recordSize) {
  OpenRecordFileWith(f, name, recordSize, O_RDWR);
}

void CreateRecordFile(RecordFile& f, std::string_view name, size_t recordSize) {
  OpenRecordFileWith(f, name, recordSize, O_RDWR | O_CREAT | O_TRUNC);
}

std::string FolderOfFile(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void CreatePrivateRecordFile(RecordFile& f, std::string_view name, size_t recordSize) {
  f.recordSize = recordSize;
  f.position = 0;
  f.nameless = true;
  if (f.fd >= 0) {
    f.blocks.reset();  // what the blocks hold is dropped with the file's bytes
    if (::ftruncate(f.fd, 0) != 0) RaiseIoError(errno, f.name, true);
    StartRecordBlocks(f);
    return;
  }
  // The file has no name: messages name the folder it is in, which is there.
  f.name = FolderOfFile(name);
  f.fd = CreateNamelessFile(f.name);
  if (f.fd < 0) RaiseIoError(errno, f.name, true);
  StartRecordBlocks(f);
}

bool RecordFileIsOpen(const RecordFile& f) {
  return f.fd >= 0;
}

// The blocks of a record file: each holds the same whole records of the file, block n the
// records from n * perBlock on. A block is read from the file when first used, and written back
// when it has changed and its place is needed, or at a flush. `size` is the file's length with
// what waits in the blocks, so reads past the end fail as they would on the file.
struct RecordBlocks {
  struct Block {
    long number = -1;
    bool changed = false;
    bool used = false;         // used since the clock hand last passed it
    uint8_t* bytes = nullptr;  // blockBytes of them inside `memory`
  };
  size_t perBlock = 1;    // records in a block
  size_t blockBytes = 0;  // perBlock whole records
  size_t limit = 1;       // blocks at most
  off_t size = 0;
  off_t onDisk = 0;    // the bytes the file itself holds: past them a block reads as zeros
  size_t hand = 0;     // the next block the clock looks at for a place
  size_t current = 0;  // the block used last
  std::vector<Block> held;
  std::vector<int> where;  // for each block of the file, its place in `held`, or -1
  // The bytes of all `limit` blocks in one piece of memory, taken from the system when the first
  // block is: block i at i * blockBytes.
  uint8_t* memory = nullptr;
  void* mapping = nullptr;
  size_t mappingBytes = 0;

  RecordBlocks() = default;
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;
  ~RecordBlocks() {
    if (mapping) ::munmap(mapping, mappingBytes);
  }
};

namespace {

constexpr size_t kRecordBlockBytes = 4 * 1024;          // one read or write of the file
constexpr size_t kRecordBlocksBytes = 8 * 1024 * 1024;  // the blocks of one file together

constexpr size_t kWriteRunBlocks = 64;  // changed blocks that follow in the file, written at once

// The bytes of block `b` that lie within the file's length.
size_t BlockLength(const RecordBlocks& rb, const RecordBlocks::Block& b) {
  const off_t start = off_t(b.number) * off_t(rb.blockBytes);
  return size_t(std::min<off_t>(off_t(rb.blockBytes), rb.size - start));
}

// Writes back block `b` together with the changed blocks held that follow it in the file, in
// one system call: blocks are mostly filled in turn, so a run of them goes out at once.
void WriteBlockBack(RecordFile& f, RecordBlocks::Block& b) {
  RecordBlocks& rb = *f.blocks;
  RecordBlocks::Block* run[kWriteRunBlocks];
  iovec pieces[kWriteRunBlocks];
  size_t count = 0, length = 0;
  for (RecordBlocks::Block* next = &b; next && next->changed && count < kWriteRunBlocks;) {
    const size_t bytes = BlockLength(rb, *next);
    run[count] = next;
    pieces[count] = iovec{next->bytes, bytes};
    ++count;
    length += bytes;
    if (bytes < rb.blockBytes) break;  // the file's last block
    const size_t following = size_t(next->number) + 1;
    next = following < rb.where.size() && rb.where[following] >= 0
               ? &rb.held[size_t(rb.where[following])]
               : nullptr;
  }
  const off_t start = off_t(b.number) * off_t(rb.blockBytes);
  iovec* piece = pieces;
  size_t left = count, done = 0;
  while (done < length) {
    ssize_t n = ::pwritev(f.fd, piece, int(left), start + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIoError(errno, f.name, true);
    done += size_t(n);
    size_t written = size_t(n);
    for (; left > 0 && written >= piece->iov_len; --left, ++piece) written -= piece->iov_len;
    if (left > 0 && written > 0) {  // a piece written in part
      piece->iov_base = static_cast<uint8_t*>(piece->iov_base) + written;
      piece->iov_len -= written;
    }
  }
  rb.onDisk = std::max(rb.onDisk, start + off_t(length));
  for (size_t i = 0; i < count; ++i) run[i]->changed = false;
}

constexpr size_t kLargePage = size_t(2) << 20;

// The memory of the blocks. Past its first 2 MiB the system is asked for large pages, so that
// the blocks, used in no order, do not each need their own address translation; a small file
// never reaches them.
void TakeBlockMemory(RecordFile& f) {
  RecordBlocks& rb = *f.blocks;
  const size_t bytes = rb.limit * rb.blockBytes;
  const size_t mapped = bytes + kLargePage;  // room to start on a large page's boundary
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) RaiseIoError(errno, f.name);
  rb.mapping = p;
  rb.mappingBytes = mapped;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
  rb.memory = reinterpret_cast<uint8_t*>(start);
  if (bytes > kLargePage) ::madvise(rb.memory + kLargePage, bytes - kLargePage, MADV_HUGEPAGE);
}

void ReadBlockIn(RecordFile& f, RecordBlocks::Block& b, long number) {
  RecordBlocks& rb = *f.blocks;
  b.number = -1;
  b.changed = false;
  const off_t start = off_t(number) * off_t(rb.blockBytes);
  size_t done = 0;
  while (done < rb.blockBytes && start + off_t(done) < rb.onDisk) {
    ssize_t n = ::pread(f.fd, b.bytes + done, rb.blockBytes - done, start + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIoError(errno, f.name);
    if (n == 0) break;  // past the file's end, or a part not yet written back: zero bytes
    done += size_t(n);
  }
  std::memset(b.bytes + done, 0, rb.blockBytes - done);
  b.number = number;
}

// The block that holds `record`, read in when it is not held. When all places are in use, the
// clock hand passes over the blocks used since it last came by (clearing their mark) and takes
// the first that was not.
RecordBlocks::Block& BlockOf(RecordFile& f, long record) {
  RecordBlocks& rb = *f.blocks;
  const long number = long(size_t(record) / rb.perBlock);
  if (rb.current < rb.held.size() && rb.held[rb.current].number == number) {
    rb.held[rb.current].used = true;
    return rb.held[rb.current];
  }
  if (size_t(number) >= rb.where.size()) rb.where.resize(size_t(number) + 1024, -1);
  size_t index;
  if (rb.where[size_t(number)] >= 0) {
    index = size_t(rb.where[size_t(number)]);
  } else {
    if (rb.held.size() < rb.limit) {
      if (!rb.memory) TakeBlockMemory(f);
      index = rb.held.size();
      rb.held.emplace_back();
      rb.held[index].bytes = rb.memory + index * rb.blockBytes;
    } else {
      while (rb.held[rb.hand].used) {
        rb.held[rb.hand].used = false;
        rb.hand = (rb.hand + 1) % rb.held.size();
      }
      index = rb.hand;
      rb.hand = (rb.hand + 1) % rb.held.size();
      RecordBlocks::Block& old = rb.held[index];
      if (old.changed) WriteBlockBack(f, old);
      rb.where[size_t(old.number)] = -1;
      old.number = -1;
    }
    ReadBlockIn(f, rb.held[index], number);
    rb.where[size_t(number)] = int(index);
  }
  rb.current = index;
  rb.held[index].used = true;
  return rb.held[index];
}

uint8_t* RecordBytes(RecordFile& f, RecordBlocks::Block& b, long record) {
  return b.bytes + (size_t(record) % f.blocks->perBlock) * f.recordSize;
}

}  // namespace

void StartRecordBlocks(RecordFile& f) {
  auto rb = std::make_shared<RecordBlocks>();
  rb->perBlock = std::max<size_t>(1, kRecordBlockBytes / f.recordSize);
  rb->blockBytes = rb->perBlock * f.recordSize;
  rb->limit = std::max<size_t>(2, kRecordBlocksBytes / rb->blockBytes);
  struct stat info {};
  if (::fstat(f.fd, &info) != 0) RaiseIoError(errno, f.name);
  rb->size = rb->onDisk = info.st_size;
  f.blocks = std::move(rb);
}

void SeekRecord(RecordFile& f, long record) {
  if (record < 0) RaiseRuntimeError(131, "record number out of range", f.name);
  f.position = record;
}

void ReadRecord(RecordFile& f, void* record) {
  if (RecordOffset(f, f.position + 1) > f.blocks->size)
    RaiseRuntimeError(100, "read past the end of the file", f.name);
  RecordBlocks::Block& b = BlockOf(f, f.position);
  std::memcpy(record, RecordBytes(f, b, f.position), f.recordSize);
  ++f.position;
}

const void* ReadRecordInPlace(RecordFile& f, long record) {
  if (record < 0) RaiseRuntimeError(131, "record number out of range", f.name);
  if (RecordOffset(f, record + 1) > f.blocks->size)
    RaiseRuntimeError(100, "read past the end of the file", f.name);
  return RecordBytes(f, BlockOf(f, record), record);
}

void WriteRecord(RecordFile& f, const void* record) {
  RecordBlocks::Block& b = BlockOf(f, f.position);
  std::memcpy(RecordBytes(f, b, f.position), record, f.recordSize);
  b.changed = true;
  f.blocks->size = std::max(f.blocks->size, RecordOffset(f, f.position + 1));
  ++f.position;
}

void* WriteRecordInPlace(RecordFile& f) {
  RecordBlocks::Block& b = BlockOf(f, f.position);
  b.changed = true;
  f.blocks->size = std::max(f.blocks->size, RecordOffset(f, f.position + 1));
  return RecordBytes(f, b, f.position++);
}

void WriteRecordPart(RecordFile& f, long record, size_t offset, const void* bytes, size_t size) {
  if (record < 0) RaiseRuntimeError(131, "record number out of range", f.name);
  if (RecordOffset(f, record + 1) > f.blocks->size)
    RaiseRuntimeError(100, "read past the end of the file", f.name);
  RecordBlocks::Block& b = BlockOf(f, record);
  std::memcpy(RecordBytes(f, b, record) + offset, bytes, size);
  b.changed = true;
}

void PrefetchRecordPart(const RecordFile& f, long record, size_t offset) {
  if (record < 0 || !f.blocks) return;
  const RecordBlocks& rb = *f.blocks;
  const size_t number = size_t(record) / rb.perBlock;
  if (number >= rb.where.size() || rb.where[number] < 0) return;
  const uint8_t* bytes = rb.held[size_t(rb.where[number])].bytes;
  __builtin_prefetch(bytes + (size_t(record) % rb.perBlock) * f.recordSize + offset, 1);
}

long RecordCount(RecordFile& f) {
  return long(f.blocks->size / off_t(f.recordSize));
}

void FlushRecordFile(RecordFile& f) {
  if (f.fd < 0 || !f.blocks) return;
  for (RecordBlocks::Block& b : f.blocks->held)
    if (b.changed) WriteBlockBack(f, b);
}

void CloseRecordFile(RecordFile& f) {
  if (f.fd < 0) return;
  int fd = f.fd;
  try {
    if (!f.nameless) FlushRecordFile(f);
  } catch (...) {
    f.fd = -1;
    f.blocks.reset();
    ::close(fd);
    throw;
  }
  f.fd = -1;
  f.blocks.reset();
  if (::close(fd) != 0) RaiseIoError(errno, f.name, true);
}

bool DiscardTextWriter(TextWriter& w) {
  if (w.fd < 0) return false;
  int fd = w.fd;
  if (!w.tempName.empty() || w.copyOver || w.appendFd >= 0) {
    ::close(fd);
    w.fd = -1;
    w.identifiedFd = -1;
    if (w.appendFd >= 0) ::close(w.appendFd);  // the printer file gets nothing
    w.appendFd = -1;
    DropTempFile(w);
    return false;
  }
  if (w.printerPid >= 0) {
    w.fd = -1;
    w.identifiedFd = -1;
    w.used = 0;
    CancelPrinterDevice(fd, w.printerPid);
    w.printerPid = -1;
    return true;
  }
  try {
    CloseTextWriter(w);
  } catch (const RuntimeError&) {
    // The run has failed already; a second failure tells nothing new.
  }
  return false;
}

bool ReadsWriterFile(const TextReader& r, const TextWriter& w) {
  if (!TextIsOpen(r) || w.fd < 0) return false;
  // The output's files are looked at once for each writer opened, not for each input.
  if (w.identifiedFd != w.fd) {
    struct stat output {};
    w.identity[0] = ::fstat(w.fd, &output) == 0 && S_ISREG(output.st_mode)
                        ? std::pair{output.st_dev, output.st_ino}
                        : std::pair<dev_t, ino_t>{};
    w.identity[1] =
        !w.renameTo.empty() && ::stat(w.renameTo.c_str(), &output) == 0 && S_ISREG(output.st_mode)
            ? std::pair{output.st_dev, output.st_ino}
            : std::pair<dev_t, ino_t>{};
    w.identity[2] = w.appendFd >= 0 && ::fstat(w.appendFd, &output) == 0 && S_ISREG(output.st_mode)
                        ? std::pair{output.st_dev, output.st_ino}
                        : std::pair<dev_t, ino_t>{};
    w.identifiedFd = w.fd;
  }
  const std::pair<dev_t, ino_t> input{r.device, r.inode};
  for (const auto& identity : w.identity)
    if (identity.second != 0 && identity == input) return true;
  return false;
}

void TakeBackWrittenBytes(TextWriter& w) {
  if (w.fd < 0 || w.inPlaceStart < 0) return;
  w.used = 0;
  if (::ftruncate(w.fd, off_t(w.inPlaceStart)) != 0) {
    // Nothing more can be done: the refusal that follows still names the file.
  }
}
