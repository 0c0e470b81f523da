/*
 * Parses dial strings and phone book text, and finds the host for dialled digits. ParseDialString
 * decides between a number and a host, and ParseHostPort reads the host form both for it and for
 * book lines. Numbers from either source are reduced to their digits, so Find can compare plain
 * strings. Bad input comes back as false, as kInvalid or as a German fault text, and a bad book
 * line does not stop the lines after it.
 */
#include "platform/host/modem/phone_book.h"

#include <algorithm>

#include "platform/types/ascii_case.h"

namespace pc::host {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDialModifier(char c) {
  // W, T and P count in either case and at any position, so "9w123" is still a number, with the
  // digits 9123.
  return std::string_view(",;!@-()/*# ").find(c) != std::string_view::npos || UpCaseAscii(c) == 'W' ||
         UpCaseAscii(c) == 'T' || UpCaseAscii(c) == 'P';
}

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c)) digits.push_back(c);
  return digits;
}

// A book's numbers may be written with separators: 0123-456, (0123)456, +49/123.
bool IsBookNumberChar(char c) { return IsDigit(c) || std::string_view("-/()+").find(c) != std::string_view::npos; }

bool IsHostChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '-' || c == '_'; }

std::optional<int> Port(std::string_view text) {
  // At most five digits get through, so the sum below reaches 99999 at most and cannot overflow
  // before the range test.
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  int port = 0;
  for (char c : text) port = port * 10 + (c - '0');
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    // Blanks at the end of a line would give an empty field, which is left out here.
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// One book line into an entry; a German description of the fault otherwise.
std::string ParseEntry(std::string_view line, std::string& digits, DialTarget& target) {
  std::vector<std::string_view> f = Fields(line);
  if (f.size() < 2) return "Nummer und Rechner erwartet";
  if (f.size() > 3) return "zu viele Angaben";
  digits = DigitsOf(f[0]);
  bool numberChars = std::all_of(f[0].begin(), f[0].end(), IsBookNumberChar);
  // Both tests are needed: "--" has only permitted characters but no digit, and "12a" has digits
  // but also a letter.
  if (digits.empty() || !numberChars) return "keine Nummer: " + std::string(f[0]);
  if (!ParseHostPort(f[1], target)) return "kein Rechner[:Port]: " + std::string(f[1]);
  // ParseHostPort has already chosen telnet by the port, and that choice stands unless a third
  // field overrides it.
  if (f.size() == 3) {
    if (EqualIgnoringCase(f[2], "telnet")) target.telnet = true;
    else if (EqualIgnoringCase(f[2], "raw")) target.telnet = false;
    else return "telnet oder raw erwartet: " + std::string(f[2]);
  }
  return {};
}

}  // namespace

bool IsDemoHost(std::string_view host) { return EqualIgnoringCase(host, "demo"); }

bool ParseHostPort(std::string_view text, DialTarget& target) {
  std::string_view host = text, port;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    // A closing bracket at position 1 means "[]", an address with nothing in it.
    if (close == std::string_view::npos || close < 2) return false;
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
    if (!std::all_of(host.begin(), host.end(), [](char c) { return IsHostChar(c) || c == ':'; })) return false;
  } else {
    // The first colon ends the host, so an IPv6 address without brackets is refused: "::1" leaves
    // the host empty, and "fe80::1" leaves ":1" as the port.
    std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return false;
  }
  int number = 23;
  // A colon with nothing after it was refused above, so an empty port here means that none was
  // given.
  if (!port.empty()) {
    auto p = Port(port);
    if (!p) return false;
    number = *p;
  }
  // Written only when everything has parsed, so a failure leaves the target as it was. "bbs:2323"
  // gives telnet false, "bbs" and "bbs:23" give true.
  target = DialTarget{std::string(host), number, number == 23};
  return true;
}

DialRequest ParseDialString(std::string_view dial) {
  DialRequest request;
  std::string_view rest = dial;
  // One leading letter is dropped for hosts as well as for numbers: "Tbbs:2323" gives the host
  // "bbs" and port 2323.
  if (!rest.empty() && (UpCaseAscii(rest.front()) == 'T' || UpCaseAscii(rest.front()) == 'P')) rest.remove_prefix(1);
  // This is also true of an empty text, so the test for digits below is what keeps "" and "," from
  // being numbers. Both then fail as hosts and end as kInvalid.
  bool number = std::all_of(rest.begin(), rest.end(), [](char c) { return IsDigit(c) || IsDialModifier(c); });
  request.digits = DigitsOf(rest);
  if (number && !request.digits.empty()) {
    request.kind = DialRequest::Kind::kNumber;
    return request;
  }
  request.digits.clear();
  request.kind = ParseHostPort(rest, request.target) ? DialRequest::Kind::kHost : DialRequest::Kind::kInvalid;
  return request;
}

PhoneBook PhoneBook::Parse(std::string_view text, std::vector<std::string>& faults) {
  PhoneBook book;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // Without a newline, end is npos: the last line is taken whole and text becomes empty, which
    // ends the loop.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so a fault names the line's real place
    // in the file.
    ++lineNumber;
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (Fields(line).empty()) continue;
    std::string digits;
    DialTarget target;
    std::string fault = ParseEntry(line, digits, target);
    if (!fault.empty()) {
      faults.push_back("Zeile " + std::to_string(lineNumber) + ": " + fault);
      continue;
    }
    book.entries_.emplace_back(std::move(digits), std::move(target));
  }
  return book;
}

PhoneBook PhoneBook::EveryNumber(DialTarget target) {
  PhoneBook book;
  book.everyNumber_ = std::move(target);
  return book;
}

const DialTarget* PhoneBook::Find(std::string_view digits) const {
  // The first match wins, so a number listed twice reaches the earlier host. The pointer returned
  // leads into the book and must not outlive it.
  for (const auto& [number, target] : entries_)
    if (number == digits) return &target;
  return everyNumber_ ? &*everyNumber_ : nullptr;
}

}  // namespace pc::host
