#pragma once
// The small mail host behind the demo modem: a login that takes any name and password, then a
// prompt that takes "MAIL <recipient>" (followed by message lines and a line "."), "BYE" and
// nothing else. Pure logic: it takes received lines and gives the text to send back.
#include <string>
#include <string_view>

namespace pc::host {

class DemoMailHost {
public:
  struct Reply {
    std::string text;
    bool hangUp = false;  // the host said goodbye: the carrier drops after a pause
  };

  // The text sent on connecting; starts a fresh session.
  std::string Connect();
  // One received line (without its CR).
  Reply TakeLine(std::string_view line);

private:
  enum class State { kName, kPassword, kPrompt, kMessage };
  Reply AtPrompt(std::string_view line);

  State state_ = State::kName;
  std::string recipient_;
};

}  // namespace pc::host
