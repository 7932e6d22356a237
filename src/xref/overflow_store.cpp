// The variables overflow file: when memory runs short the whole variable table is written to
// it, merged with what earlier spills stored there, and the table is emptied.
#include "xref/overflow_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "common/abort_key.h"
#include "common/progress.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "state/run_state.h"
#include "xref/name_order.h"
#include "xref/variable_slot.h"

namespace {

constexpr std::string_view kContinuationName("\0", 1);

OverflowRecord NewFileHeader() {
  OverflowRecord h;
  h.name = "~Record Zero";
  for (RefText& f : h.lineFields) f = "00000";
  SetRecordNumber(h.moreRefs, 1);
  SetRecordNumber(h.nextName, 0);
  return h;
}

// The first spill of a run starts the run's own file; later ones add to it, still open.
void OpenVariablesFile(RunState& rs) {
  XrefState& x = rs.xref;
  if (x.overflowHasData && RecordFileIsOpen(x.overflowFile)) return;
  CreatePrivateRecordFile(x.overflowFile, rs.names.varOverflowName.view(), kOverflowRecordBytes);
  WriteOverflowRecord(rs.xref.overflowFile, 0, NewFileHeader());
  x.nextFree = 1;
  x.lastHeadRecord = 0;
  x.storedNames.clear();
  x.lastRecords.clear();
  x.storedByName = StoredNameIndex{};
  x.storedInOrder.clear();
}

// Record numbers are 32-bit fields: a spill that would need a number above the largest (the
// header keeps the number after the last record written) ends the run before anything is
// written. A disk fills long before.
void CheckRecordRoom(RunState& rs, const ReferencesByName& table) {
  long needed = 0;
  for (int slot : table.slots) needed += BlockCount(rs.xref.slots[size_t(slot)]);
  long nextFree = rs.xref.overflowHasData ? rs.xref.nextFree : 1;
  if (nextFree + needed > kLastRecordNumber)
    RaiseRuntimeError(201, "the variables overflow file would need more than 2147483647 records",
                      FolderOfFile(rs.names.varOverflowName.view()));
}

bool FirstSpillOfRun(const RunState& rs) {
  return !rs.xref.overflowHasData && rs.counters.procSpillCount == 0 &&
         rs.counters.includeSpillCount == 0;
}

}  // namespace

size_t WholeLineDigits(double magnitude, char* end) {
  if (!(magnitude < 1e16 && magnitude == double(uint64_t(magnitude)))) return 0;
  size_t count = 0;
  uint64_t value = uint64_t(magnitude);
  do {
    *--end = char('0' + value % 10);
    ++count;
    value /= 10;
  } while (value > 0);
  return count;
}

namespace {

// The two digits of 0 to 99 as the bytes of a number, the tens first in memory.
constexpr std::array<uint16_t, 100> DigitPairs() {
  std::array<uint16_t, 100> pairs{};
  for (int n = 0; n < 100; ++n) pairs[size_t(n)] = uint16_t(('0' + n / 10) | ('0' + n % 10) << 8);
  return pairs;
}
constexpr std::array<uint16_t, 100> kDigitPairs = DigitPairs();

// How many of the first `count` bytes of `text`, from the lowest, are the digit 0 before any
// other byte.
size_t LeadingZeroDigits(uint64_t text, size_t count) {
  const uint64_t notZero = text ^ 0x3030303030303030u;  // a zero digit becomes a zero byte
  if (notZero == 0) return count;
  return std::min<size_t>(count, size_t(std::countr_zero(notZero)) / 8);
}

}  // namespace

void PutLineField(RefText& field, double line) {
  static_assert(sizeof(RefText) == 18 && offsetof(RefText, chars) == 1);
  const double magnitude = std::fabs(line);
  if constexpr (std::endian::native == std::endian::little) {
    if (magnitude < 1e7 && magnitude == double(uint32_t(magnitude))) {
      // Up to 7 digits and the marker: the text fits one word, composed in a register from
      // pairs of digits and stored with the length before it and the zero bytes after it in
      // three stores.
      const uint32_t value = uint32_t(magnitude);
      const size_t count = value < 100000 ? 5 : value < 1000000 ? 6 : 7;  // at least 5 wide
      const uint32_t high = value / 10000, low = value % 10000;
      // All 8 digits with leading zeros, the first in the lowest byte.
      const uint64_t digits =
          uint64_t(kDigitPairs[high / 100]) | uint64_t(kDigitPairs[high % 100]) << 16 |
          uint64_t(kDigitPairs[low / 100]) << 32 | uint64_t(kDigitPairs[low % 100]) << 48;
      uint64_t text = digits >> 8 * (8 - count);
      // Zeros before the first digit that counts (never the last digit) become blanks.
      const size_t zeros = std::min<size_t>(count - 1, LeadingZeroDigits(text, count));
      const uint64_t blanks = (uint64_t(1) << 8 * zeros) - 1;
      text = (text & ~blanks) | (0x2020202020202020u & blanks);
      text |= uint64_t(line < 0 ? '*' : ' ') << 8 * count;
      const uint64_t first = (count + 1) | text << 8, rest = text >> 56;
      const uint16_t tail = 0;
      char* bytes = reinterpret_cast<char*>(&field);
      std::memcpy(bytes, &first, 8);
      std::memcpy(bytes + 8, &rest, 8);
      std::memcpy(bytes + 16, &tail, 2);
      return;
    }
  }
  if (magnitude < 1e16 && magnitude == double(uint64_t(magnitude))) {
    // Written straight into the field, from its last digit back.
    field = RefText();
    uint64_t value = uint64_t(magnitude);
    size_t count = 1;
    for (uint64_t rest = value / 10; rest > 0; rest /= 10) ++count;
    const size_t width = count < 5 ? 5 : count;
    std::memcpy(field.chars, "     ", 5);
    for (size_t at = width; at-- > width - count; value /= 10)
      field.chars[at] = char('0' + value % 10);
    field.chars[width] = line < 0 ? '*' : ' ';
    field.len = uint8_t(width + 1);
    return;
  }
  char wide[64];
  const std::string_view number = CountDigits(magnitude, wide);
  char text[72];
  size_t length = number.size() < 5 ? 5 - number.size() : 0;
  std::memset(text, ' ', length);
  std::memcpy(text + length, number.data(), number.size());
  length += number.size();
  text[length++] = line < 0 ? '*' : ' ';
  field = RefText(std::string_view(text, length));
}

RefText LineFieldText(double line) {
  RefText field;
  PutLineField(field, line);
  return field;
}

OverflowRecord EmptyOverflowRecord() {
  OverflowRecord r;
  for (RefText& f : r.lineFields) f = kEmptyLineField;
  return r;
}

namespace {

uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

uint64_t NameCell(uint32_t hash, int entry) {
  return uint64_t(hash) << 32 | uint32_t(entry + 1);
}

}  // namespace

int FindStoredName(const XrefState& x, std::string_view name) {
  const std::vector<uint64_t>& cells = x.storedByName.cells;
  if (cells.empty()) return -1;
  const uint32_t hash = NameHash(name);
  const size_t mask = cells.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint64_t cell = cells[i];
    if (cell == 0) return -1;
    const int entry = int(uint32_t(cell)) - 1;
    if (uint32_t(cell >> 32) == hash && x.storedNames[size_t(entry)].name.view() == name)
      return entry;
  }
}

void AddStoredName(XrefState& x, std::string_view name, int entry) {
  StoredNameIndex& index = x.storedByName;
  if (2 * (index.used + 1) > index.cells.size()) {
    std::vector<uint64_t> old = std::move(index.cells);
    index.cells.assign(std::max<size_t>(1024, 2 * old.size()), 0);
    index.used = 0;
    for (uint64_t cell : old) {
      const int held = int(uint32_t(cell)) - 1;
      if (cell != 0) AddStoredName(x, x.storedNames[size_t(held)].name.view(), held);
    }
  }
  const uint32_t hash = NameHash(name);
  const size_t mask = index.cells.size() - 1;
  size_t i = hash & mask;
  while (index.cells[i] != 0) i = (i + 1) & mask;
  index.cells[i] = NameCell(hash, entry);
  ++index.used;
}

void ReadOverflowRecord(RecordFile& file, int record, OverflowRecord& r) {
  SeekRecord(file, record);
  ReadRecord(file, &r);
}

void WriteOverflowRecord(RecordFile& file, int record, const OverflowRecord& r) {
  SeekRecord(file, record);
  WriteRecord(file, &r);
}

namespace {

// The records of one name are composed in the file's block, in place: empty at first, then the
// name or the continuation mark, the line fields and the links.
OverflowRecord* NewRecordInPlace(RecordFile& file) {
  static const OverflowRecord kEmpty = EmptyOverflowRecord();
  return new (WriteRecordInPlace(file)) OverflowRecord(kEmpty);
}

// The k-th name of `table`, stored before in entry `known` of storedNames or new (-1); gives
// its entry.
int SpillEntry(RunState& rs, const ReferencesByName& table, size_t k, int known) {
  XrefState& x = rs.xref;
  int nextFree = x.nextFree;

  // A name stored before gets continuation records behind its last record; a new name is
  // linked behind the last head record.
  const bool storedBefore = known >= 0;
  int entry = storedBefore ? known : int(x.storedNames.size());
  RecordNumberLE link;
  SetRecordNumber(link, nextFree);
  if (storedBefore) {
    WriteRecordPart(x.overflowFile, x.lastRecords[size_t(entry)],
                    offsetof(OverflowRecord, moreRefs), link.bytes, sizeof link.bytes);
  } else {
    WriteRecordPart(x.overflowFile, x.lastHeadRecord, offsetof(OverflowRecord, nextName),
                    link.bytes, sizeof link.bytes);
  }

  if (nextFree == 0) nextFree = 1;
  SeekRecord(x.overflowFile, nextFree);
  int record = nextFree;
  OverflowRecord* r = NewRecordInPlace(x.overflowFile);
  if (storedBefore) {
    r->name = kContinuationName;
  } else {
    const std::string_view name = SlotName(x.slots[size_t(table.slots[k])]);
    r->name = name;
    x.lastHeadRecord = nextFree;
    x.storedNames.push_back(StoredName{Word(name), nextFree, false});
    x.lastRecords.push_back(nextFree);
    AddStoredName(x, name, entry);
  }

  // Five references to a record, in the order they were made. The links of the last record
  // stay zero.
  const size_t end = table.first[k + 1];
  int field = 0;
  for (size_t i = table.first[k]; i < end; ++i) {
    PollAbortKey(rs);
    PutLineField(r->lineFields[field++], ReferenceLine(table, i));
    if (field == kRefsPerBlock && i + 1 < end) {
      ++nextFree;
      SetRecordNumber(r->moreRefs, nextFree);
      r = NewRecordInPlace(x.overflowFile);
      r->name = kContinuationName;
      record = nextFree;
      field = 0;
    }
  }
  x.lastRecords[size_t(entry)] = record;
  x.nextFree = record + 1;
  return entry;
}

// The key of a name of `length` bytes whose first 16 bytes (zero bytes after its end) are
// `head`, read as stored in memory.
StoredKey KeyOfHead(const uint64_t head[2], size_t length, int entry) {
  StoredKey key;
  for (int i = 0; i < 2; ++i)
    key.order[i] =
        std::endian::native == std::endian::little ? __builtin_bswap64(head[i]) : head[i];
  key.length = uint32_t(length);
  key.entry = entry;
  return key;
}

StoredKey KeyOfStored(const XrefState& x, int entry) {
  const Word& name = x.storedNames[size_t(entry)].name;
  uint64_t head[2] = {};
  std::memcpy(head, name.chars, std::min<size_t>(sizeof head, size_t(name.length())));
  return KeyOfHead(head, size_t(name.length()), entry);
}

// Below 0, 0 or above 0 as the stored name of `stored` sorts before, with or after the name
// whose key is `key`; `name()` gives that name's bytes, asked for only where a name is longer
// than 16 and the first 16 bytes do not decide.
template <typename Name>
int CompareStored(const XrefState& x, const StoredKey& stored, const StoredKey& key, Name name) {
  for (int i = 0; i < 2; ++i)
    if (stored.order[i] != key.order[i]) return stored.order[i] < key.order[i] ? -1 : 1;
  if (stored.length <= 16 && key.length <= 16)
    return stored.length < key.length ? -1 : stored.length > key.length ? 1 : 0;
  return CompareBytes(x.storedNames[size_t(stored.entry)].name.view(), name());
}

bool StoredBefore(const XrefState& x, const StoredKey& a, const StoredKey& b) {
  return CompareStored(x, a, b, [&] { return x.storedNames[size_t(b.entry)].name.view(); }) < 0;
}

// Puts `added`, in byte order, among storedInOrder: merged from the back, in place, so that
// only the stored names after the first one added move.
void MergeIntoOrder(XrefState& x, const std::vector<StoredKey>& added) {
  if (added.empty()) return;
  std::vector<StoredKey>& order = x.storedInOrder;
  size_t from = order.size();
  order.resize(order.size() + added.size());
  size_t to = order.size(), more = added.size();
  while (more > 0) {
    if (from > 0 && StoredBefore(x, added[more - 1], order[from - 1])) {
      order[--to] = order[--from];
    } else {
      order[--to] = added[--more];
    }
  }
}

// A spill of `names` names finds them among the stored names by one walk of storedInOrder beside
// its own names in byte order, unless the stored names are many more: then each is looked up.
// Names stored by lookups are put in order before a walk.
bool WalkStoredNames(XrefState& x, size_t names) {
  if (x.storedNames.size() > 8 * names + 64) return false;
  if (x.storedInOrder.size() < x.storedNames.size()) {
    std::vector<StoredKey> late;
    for (size_t e = x.storedInOrder.size(); e < x.storedNames.size(); ++e)
      late.push_back(KeyOfStored(x, int(e)));
    std::sort(late.begin(), late.end(),
              [&](const StoredKey& a, const StoredKey& b) { return StoredBefore(x, a, b); });
    MergeIntoOrder(x, late);
  }
  return true;
}

// The entry of storedNames of each name of `table`, or -1 for a name not stored before: by a
// walk of storedInOrder, or looked up one by one.
std::vector<int> StoredEntries(XrefState& x, const ReferencesByName& table, bool walk) {
  std::vector<int> known(table.slots.size(), -1);
  if (x.storedNames.empty()) return known;
  if (!walk) {
    for (size_t k = 0; k < known.size(); ++k)
      known[k] = FindStoredName(x, SlotName(x.slots[size_t(table.slots[k])]));
    return known;
  }
  const std::vector<StoredKey>& stored = x.storedInOrder;
  size_t next = 0;              // the first stored name not before the name
  constexpr size_t kAhead = 8;  // slots asked for ahead: they lie in no order in the table
  for (size_t k = 0; k < known.size(); ++k) {
    if (k + kAhead < known.size()) __builtin_prefetch(&x.slots[size_t(table.slots[k + kAhead])]);
    const VariableSlot& slot = x.slots[size_t(table.slots[k])];
    const StoredKey key = KeyOfHead(slot.head, SlotNameLength(slot), -1);
    const auto name = [&] { return SlotName(slot); };
    int order = 1;
    while (next < stored.size() && (order = CompareStored(x, stored[next], key, name)) < 0) ++next;
    if (next < stored.size() && order == 0) known[k] = stored[next].entry;
  }
  return known;
}

}  // namespace

void StoreVariables(RunState& rs, ReferencesByName& table) {
  XrefState& x = rs.xref;
  CheckRecordRoom(rs, table);
  bool firstSpill = FirstSpillOfRun(rs);
  OpenVariablesFile(rs);
  rs.progress->WarnOfSpill(firstSpill);

  // The names go out in ascending byte order. The header, written from a copy of the last record
  // written, keeps where the next spill goes on; the file is the run's own, so it is written
  // once, after the last name.
  // First the stored entry of every name, then the records: the link of a name stored before
  // goes into its last record, held in the memory of the file's blocks some names ahead.
  const bool walk = WalkStoredNames(x, table.slots.size());
  const std::vector<int> known = StoredEntries(x, table, walk);
  std::vector<int> links(known.size(), -1);  // the last record of each name stored before
  for (size_t k = 0; k < known.size(); ++k)
    if (known[k] >= 0) links[k] = x.lastRecords[size_t(known[k])];
  constexpr size_t kAhead = 8;
  std::vector<StoredKey> added;  // the new names, in byte order
  for (size_t k = 0; k < table.slots.size(); ++k) {
    PollAbortKey(rs);
    if (k + kAhead < links.size() && links[k + kAhead] >= 0)
      PrefetchRecordPart(x.overflowFile, links[k + kAhead], offsetof(OverflowRecord, moreRefs));
    HoldReferences(rs.xref, table, k);
    const int entry = SpillEntry(rs, table, k, known[k]);
    if (known[k] < 0 && walk) {
      const VariableSlot& slot = x.slots[size_t(table.slots[k])];
      added.push_back(KeyOfHead(slot.head, SlotNameLength(slot), entry));
    }
  }
  if (walk) MergeIntoOrder(x, added);
  if (!table.slots.empty()) {
    OverflowRecord r;
    ReadOverflowRecord(rs.xref.overflowFile, x.nextFree - 1, r);
    SetRecordNumber(r.moreRefs, x.nextFree);
    SetRecordNumber(r.nextName, x.lastHeadRecord);
    WriteOverflowRecord(rs.xref.overflowFile, 0, r);
  }
  x.overflowHasData = true;
}
