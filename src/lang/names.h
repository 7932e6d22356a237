// The names of one file, interned by their upper-case spelling: each distinct name is stored
// once and known by a small number (NameId), so facts hold 4 bytes per name use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

using NameId = uint32_t;
inline constexpr NameId kNoName = 0xFFFFFFFF;

class Names {
 public:
  // The id of `text` in upper case (ASCII letters), adding it if new.
  NameId Intern(std::string_view text);
  // The id of `text` in upper case, or kNoName if the file has no such name.
  NameId Find(std::string_view text) const;
  // The upper-case spelling of a name.
  std::string_view Text(NameId id) const {
    return std::string_view(bytes_).substr(begins_[id], begins_[id + 1] - begins_[id]);
  }
  size_t size() const { return begins_.size() - 1; }

 private:
  size_t SlotOf(std::string_view upper, uint64_t hash) const;
  void Grow();

  std::string bytes_;                   // every name, one after the other
  std::vector<uint32_t> begins_ = {0};  // name i is bytes_[begins_[i], begins_[i + 1])
  std::vector<uint32_t> slots_;         // open addressing: id + 1, 0 for an empty slot
  std::string scratch_;                 // the upper-case form of the text being looked up
};

}  // namespace lang
