#include "velmora/session/zmodem_report.h"

#include <cctype>

namespace velmora {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The number at the start of s after blanks ("   1024/  20000" gives 1024, s then at "/  20000");
// -1 when there is none.
long long NumberAt(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return -1;
  long long n = 0;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    if (n < (1LL << 50)) n = n * 10 + (s.front() - '0');
    s.remove_prefix(1);
  }
  return n;
}

// The text after the first occurrence of key in line, or none.
bool After(std::string_view line, std::string_view key, std::string_view& rest) {
  std::size_t at = line.find(key);
  if (at == std::string_view::npos) return false;
  rest = Trimmed(line.substr(at + key.size()));
  return true;
}

}  // namespace

void ZmodemReport::Feed(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      Line(partial_);
      partial_.clear();
    } else if (partial_.size() < 1024) {
      partial_.push_back(c);
    }
  }
}

ZmodemFile& ZmodemReport::Named(std::string_view name) {
  if (files_.empty() || files_.back().name != name) files_.push_back({std::string(name)});
  return files_.back();
}

void ZmodemReport::Line(std::string_view line) {
  std::string_view rest;
  if (After(line, "Sending: ", rest) || After(line, "Receiving: ", rest)) {
    files_.push_back({std::string(rest)});
  } else if (After(line, "Bytes Sent:", rest) || After(line, "Bytes received:", rest)) {
    // "N/ TOTAL   BPS:..." while it runs, "N   BPS:..." at the end of a sent file.
    long long n = NumberAt(rest);
    if (n < 0 || files_.empty()) return;
    files_.back().bytes = n;
    if (!rest.empty() && rest.front() == '/') {
      rest.remove_prefix(1);
      if (long long total = NumberAt(rest); total >= 0) files_.back().total = total;
    }
  } else if (After(line, "skipped: ", rest)) {
    Named(rest).skipped = true;
  } else if (After(line, "cannot open ", rest)) {
    Named(rest.substr(0, rest.find(':'))).skipped = true;
  } else if (Trimmed(line) == "Transfer complete") {
    complete_ = true;
  }
}

}  // namespace velmora
