#pragma once
// What a dial string names, and the phone book that turns numbers into hosts.
//
// A dial string of digits and dial modifiers only (a leading T or P, then digits with , W ; ! @
// - ( ) / * and blanks; at least one digit) is a number; any other is a host name or address,
// taken literally, with an optional ":port" (port 23 when none; an IPv6 address in brackets).
// The host "demo" is the built-in mail host. The phone book file has one entry a line,
// "number host[:port] [telnet|raw]", '#' starting a comment; numbers are compared by their digits
// only. Telnet is spoken where the entry says so, or on port 23 when it says nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc::host {

struct DialTarget {
  std::string host;
  int port = 23;
  bool telnet = true;
  bool operator==(const DialTarget&) const = default;
};

bool IsDemoHost(std::string_view host);

struct DialRequest {
  enum class Kind { kNumber, kHost, kInvalid };
  Kind kind = Kind::kInvalid;
  std::string digits;  // of a number
  DialTarget target;   // of a host
};

DialRequest ParseDialString(std::string_view dial);

// "host[:port]" into target (telnet on port 23); false when the form is wrong.
bool ParseHostPort(std::string_view text, DialTarget& target);

class PhoneBook {
public:
  // Reads the text of a book file; each broken line is skipped and described in faults
  // ("Zeile 3: ...").
  static PhoneBook Parse(std::string_view text, std::vector<std::string>& faults);
  // A book in which every number reaches the target (the demo line).
  static PhoneBook EveryNumber(DialTarget target);

  const DialTarget* Find(std::string_view digits) const;
  std::size_t size() const { return entries_.size(); }

private:
  std::vector<std::pair<std::string, DialTarget>> entries_;
  std::optional<DialTarget> everyNumber_;
};

}  // namespace pc::host
