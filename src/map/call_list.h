// The calls of the record held compactly: a call is a fixed record of 24 bytes with the called
// name as a number into the list's own names (an application calls few names many times), kept
// in blocks of a fixed size, so that a million calls take 24 MB and adding one never copies
// the others. The columns, lengths and spellings that only the language reading knows are kept
// beside, once a call has one.
//
// A call comes in as a `MapCall` and goes out as a `MapCallView`, whose names are the list's:
// they last as long as the list, and a view costs nothing to make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How a call is written: `DO name`, `SET PROCEDURE TO name`, or `name(` in an expression (any
// name followed by a parenthesis, whether or not something of that name is defined).
enum class MapCallKind : uint8_t { doCall, setProcedure, parenthesis };

struct MapCall {
  std::string target;  // the called name, upper-cased as the scanner delivers words
  MapCallKind how = MapCallKind::doCall;
  int caller = -1;       // index into definitions of the one being defined there; -1: the file
  int file = 0;          // index into files: the file holding the call
  long listingLine = 0;  // the listing line the cross reference gives the line
  long sourceLine = 0;   // line within that source file
  int column = 0;        // the target's column and length in that line; 0 when not known
  int length = 0;
  std::string written;  // the language reading: the target as the file spells it
};

// A call of the list, as MapCall has it; its names belong to the list.
struct MapCallView {
  const std::string& target;
  MapCallKind how;
  int caller;
  int file;
  long listingLine;
  long sourceLine;
  int column;
  int length;
  const std::string& written;
  uint32_t targetId;  // the target's number among the list's names

  operator MapCall() const {
    return MapCall{target, how, caller, file, listingLine, sourceLine, column, length, written};
  }
};

class MapCallList {
 public:
  MapCallList() { clear(); }

  void push_back(const MapCall& call);
  void clear();
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  MapCallView operator[](size_t i) const;
  MapCallView back() const { return (*this)[size_ - 1]; }

  // The names the calls use (targets and spellings), each once; a call's targetId is its
  // target's number here. Number 0 is the empty name.
  size_t NameCount() const { return names_.size(); }
  const std::string& Name(uint32_t id) const { return names_[id]; }

  class Iterator {
   public:
    Iterator(const MapCallList& list, size_t i) : list_(&list), i_(i) {}
    MapCallView operator*() const { return (*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }

   private:
    const MapCallList* list_;
    size_t i_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size_); }

 private:
  struct Record {
    uint32_t target;
    int32_t caller;
    int32_t file;
    int32_t listingLine;
    int32_t sourceLine;
    MapCallKind how;
  };
  struct Place {
    int32_t column = 0;
    int32_t length = 0;
    uint32_t written = 0;
  };
  static constexpr size_t kBlock = 8192;  // calls a block holds

  uint32_t Intern(std::string_view name);

  std::vector<std::vector<Record>> blocks_;
  size_t size_ = 0;
  std::vector<Place> places_;      // empty until a call has a place or a spelling, then one a call
  std::deque<std::string> names_;  // a deque: the names stay where they are as it grows
  std::unordered_map<std::string, uint32_t> numbers_;
};
