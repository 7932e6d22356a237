// The record's calls in blocks of fixed records, their names numbered once.
#include "map/call_list.h"

#include <limits>

namespace {

// Clamps instead of wrapping: where long has 64 bits, 3000000000 is stored as 2147483647.
int32_t Narrow(long value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

}  // namespace

// The next number is the count of names so far, which is also the index the new name gets in
// `names_`; the two must grow together.
uint32_t MapCallList::Intern(std::string_view name) {
  auto [it, added] = numbers_.try_emplace(std::string(name), uint32_t(names_.size()));
  if (added) names_.emplace_back(name);
  return it->second;
}

void MapCallList::clear() {
  blocks_.clear();
  size_ = 0;
  places_.clear();
  names_.clear();
  numbers_.clear();
  // Must come first after the clearing, so that the empty name gets number 0, the default of
  // Place::written.
  Intern("");
}

void MapCallList::push_back(const MapCall& call) {
  // True when the last block is full, and for the first call. Reserving the whole block keeps its
  // records from moving as it fills.
  if (size_ == blocks_.size() * kBlock) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock);
  }
  blocks_.back().push_back(Record{Intern(call.target), int32_t(call.caller), int32_t(call.file),
                                  Narrow(call.listingLine), Narrow(call.sourceLine), call.how});
  const bool placed = call.column != 0 || call.length != 0 || !call.written.empty();
  if (placed || !places_.empty()) {
    // If calls 0 to 2 had no place and call 3 has one, this adds three empty places so that call 3
    // lands at index 3. From then on the sizes agree and it changes nothing.
    places_.resize(size_);  // the calls before had none
    places_.push_back(Place{int32_t(call.column), int32_t(call.length), Intern(call.written)});
  }
  ++size_;
}

MapCallView MapCallList::operator[](size_t i) const {
  const Record& r = blocks_[i / kBlock][i % kBlock];
  // Without any places the default gives zeros and, through number 0, the empty spelling.
  const Place place = i < places_.size() ? places_[i] : Place{};
  return MapCallView{names_[r.target],      r.how,        r.caller,     r.file,
                     r.listingLine,         r.sourceLine, place.column, place.length,
                     names_[place.written], r.target};
}
