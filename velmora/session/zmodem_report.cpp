#include "velmora/session/zmodem_report.h"

#include <cctype>

namespace velmora {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The first number in s ("   1024/  20000   BPS..." gives 1024); -1 when there is none.
long long FirstNumber(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size() && !std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
  if (at == s.size()) return -1;
  long long n = 0;
  for (; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at) {
    if (n < (1LL << 50)) n = n * 10 + (s[at] - '0');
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
    if (long long n = FirstNumber(rest); n >= 0 && !files_.empty()) files_.back().bytes = n;
  } else if (After(line, "skipped: ", rest)) {
    Named(rest).skipped = true;
  } else if (After(line, "cannot open ", rest)) {
    Named(rest.substr(0, rest.find(':'))).skipped = true;
  } else if (Trimmed(line) == "Transfer complete") {
    complete_ = true;
  }
}

}  // namespace velmora
