#include "platform/dos/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <optional>

#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_ops.h"
#include "platform/types/ascii_case.h"

namespace pc {

namespace {

struct NameParts {
  std::string_view base, ext;
};

// Name and extension split at the last dot; a leading dot belongs to the name.
NameParts Split(std::string_view s) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// One field as DOS matches it: '*' matches the rest of the field (what follows it in the pattern
// field is ignored), '?' matches one character or, past the end of the name, nothing.
bool MatchField(std::string_view name, std::string_view pattern) {
  std::size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < name.size()) ++i;
      continue;
    }
    if (i >= name.size() || UpCaseAscii(p) != UpCaseAscii(name[i])) return false;
    ++i;
  }
  return i == name.size();
}

DateTime LocalTime(time_t when) {
  tm local{};
  localtime_r(&when, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

// The entry as a directory search gives it; nothing for what is neither a file nor a directory
// (devices, sockets, dangling links).
std::optional<DirEntry> Describe(const std::string& dir, std::string_view name) {
  std::string path = dir + "/" + std::string(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  DirEntry e;
  e.name = std::string(name);
  if (S_ISDIR(st.st_mode)) {
    e.attributes = attr::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    e.attributes = attr::kArchive;
    e.size = static_cast<std::uint32_t>(std::min<long long>(st.st_size, 0xFFFFFFFFLL));
  } else {
    return std::nullopt;
  }
  if (!(st.st_mode & S_IWUSR)) e.attributes |= attr::kReadOnly;
  e.packedTime = PackDateTime(LocalTime(st.st_mtime));
  return e;
}

// Hidden, system and directory entries come only when the mask asks for them.
bool Wanted(std::uint8_t attributes, std::uint8_t mask) {
  constexpr std::uint8_t kSpecial = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (attributes & kSpecial & ~mask) == 0;
}

std::string FoldedCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCaseAscii(c);
  return out;
}

bool ByName(const DirEntry& a, const DirEntry& b) {
  std::string fa = FoldedCopy(a.name), fb = FoldedCopy(b.name);
  return fa != fb ? fa < fb : a.name < b.name;
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  NameParts n = Split(name), p = Split(pattern);
  return MatchField(n.base, p.base) && MatchField(n.ext, p.ext);
}

bool DirSearch::FindFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& entry) {
  matches_.clear();
  next_ = 0;
  std::string path = DosSlashes(std::string(pattern));
  std::size_t slash = path.rfind('/');
  std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "."
                    : slash == 0               ? "/"
                                               : ResolveName(path.substr(0, slash));
  if (namePattern.empty()) return false;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string_view name(e->d_name);
      if (name == "." || name == ".." || !MatchesDosPattern(name, namePattern)) continue;
      if (auto found = Describe(dir, name); found && Wanted(found->attributes, attributeMask))
        matches_.push_back(std::move(*found));
    }
    ::closedir(d);
  }
  std::sort(matches_.begin(), matches_.end(), ByName);
  return FindNext(entry);
}

bool DirSearch::FindNext(DirEntry& entry) {
  if (next_ >= matches_.size()) return false;
  entry = matches_[next_++];
  return true;
}

bool EntryExists(std::string_view name) {
  DirSearch search;
  DirEntry entry;
  return search.FindFirst(name, attr::kAnyFile, entry);
}

}  // namespace pc
