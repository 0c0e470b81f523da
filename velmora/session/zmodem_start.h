#pragma once
// Spots a ZMODEM start in received text: the ZRQINIT header that a sender (sz on the far end)
// opens with, "**", ZDLE, "B00". Bytes that may begin the header are held back until they turn out
// to be the header (the receiving starts and gets them) or not (they are shown and logged as any
// received text, in order).
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

class ZmodemStartWatch {
public:
  static constexpr std::string_view kRequestInit = "**\x18" "B00";

  enum class Step {
    kHeld,   // the byte may begin the header: nothing to show yet
    kShow,   // Shown() holds the bytes to show now (the held ones that were no header, this one)
    kStart,  // the header came: Shown() holds its bytes, for the receiving program
  };

  Step Take(char c);
  // The bytes of the last step that gave kShow or kStart.
  std::string_view Shown() const { return out_; }
  // The bytes held back now (to be shown when the watch ends).
  std::string TakeHeld() { return std::exchange(held_, {}); }

private:
  std::string held_;
  std::string out_;
};

}  // namespace velmora
