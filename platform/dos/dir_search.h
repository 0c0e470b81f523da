#pragma once
// DOS directory search (find first / find next) with wildcards (*, ?, name and extension handled
// apart as DOS does) and attribute masks: ordinary files always match; directories only when the
// mask asks for them (0x10, as in 0x3F, which gives every entry).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08,
                              kDirectory = 0x10, kArchive = 0x20, kAnyFile = 0x3F;
}

struct DirEntry {
  std::string name;            // as on disk
  std::uint32_t size = 0;      // bytes (saturated at 4 GB)
  std::uint32_t packedTime = 0;  // DOS packed date and time
  std::uint8_t attributes = 0;
};

class DirSearch {
public:
  // Pattern may hold a directory part; the wildcards apply to the last component.
  bool FindFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& entry);
  bool FindNext(DirEntry& entry);

private:
  std::vector<DirEntry> matches_;
  std::size_t next_ = 0;
};

// A directory entry of that name exists, whatever its attributes (a directory search with every
// attribute allowed).
bool EntryExists(std::string_view name);

// DOS wildcard match of a file name against a pattern, without regard to case.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace pc
