#pragma once
// The suite's text type: at most 255 single-byte (CP437) characters. Every operation that would
// make it longer keeps the first 255 characters without a message, so the limit lives here only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Str255 {
public:
  static constexpr std::size_t kMax = 255;

  Str255() = default;
  Str255(std::string_view s) { Assign(s); }  // NOLINT: implicit from text on purpose
  Str255(const char* s) : Str255(std::string_view(s)) {}
  // Copies move only the characters in use: texts are short and copied often.
  Str255(const Str255& other) { Assign(other.view()); }
  Str255& operator=(const Str255& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }

  void Assign(std::string_view s) {
    length_ = static_cast<std::uint8_t>(s.size() < kMax ? s.size() : kMax);
    s.copy(chars_.data(), length_);
  }
  Str255& operator=(std::string_view s) { Assign(s); return *this; }
  Str255& operator=(const char* s) { Assign(s); return *this; }

  // Appends as much of the text as fits.
  void Append(std::string_view s) {
    std::size_t room = kMax - length_;
    std::size_t n = s.size() < room ? s.size() : room;
    s.copy(chars_.data() + length_, n);
    length_ = static_cast<std::uint8_t>(length_ + n);
  }
  void Append(char c) {
    if (length_ < kMax) chars_[length_++] = c;
  }
  Str255& operator+=(std::string_view s) { Append(s); return *this; }
  Str255& operator+=(char c) { Append(c); return *this; }

  void Clear() { length_ = 0; }
  void Resize(std::size_t n) { if (n < length_) length_ = static_cast<std::uint8_t>(n); }
  void Erase(std::size_t pos, std::size_t n = kMax) {
    if (pos >= length_) return;
    if (n > length_ - pos) n = length_ - pos;
    std::char_traits<char>::move(chars_.data() + pos, chars_.data() + pos + n, length_ - pos - n);
    length_ = static_cast<std::uint8_t>(length_ - n);
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  char front() const { return chars_[0]; }
  char back() const { return chars_[length_ - 1]; }

  std::string_view view() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  friend bool operator==(const Str255& a, const Str255& b) { return a.view() == b.view(); }
  friend bool operator==(const Str255& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Str255& a, const char* b) { return a.view() == std::string_view(b); }

private:
  std::array<char, kMax> chars_;  // only the first length_ are ever read
  std::uint8_t length_ = 0;
};

}  // namespace pc
