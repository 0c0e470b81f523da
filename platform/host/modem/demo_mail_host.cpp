/*
 * Holds a login and mail dialogue as a small state machine that knows nothing of the connection
 * under it. Connect starts each session: it sets the state back to the name question and returns
 * the greeting. Later lines go to TakeLine, which answers for the current state and hands prompt
 * lines to AtPrompt.
 */
#include "platform/host/modem/demo_mail_host.h"

#include "platform/types/ascii_case.h"

namespace pc::host {

namespace {
constexpr std::string_view kPrompt = "> ";

// The command word is matched without regard to case; what follows it is kept as typed.
bool StartsWithWord(std::string_view line, std::string_view word) {
  return EqualIgnoringCase(line.substr(0, word.size()), word);
}
}  // namespace

std::string DemoMailHost::Connect() {
  state_ = State::kName;
  recipient_.clear();
  return "\r\nDemo-Postamt\r\nName: ";
}

DemoMailHost::Reply DemoMailHost::TakeLine(std::string_view line) {
  switch (state_) {
    case State::kName:
      state_ = State::kPassword;
      return {"Passwort: "};
    case State::kPassword:
      state_ = State::kPrompt;
      return {"\r\nAngemeldet.\r\n" + std::string(kPrompt)};
    case State::kPrompt:
      return AtPrompt(line);
    case State::kMessage:
      // Body lines are read and dropped without a reply; a lone dot gets the answer.
      if (line != ".") return {};
      state_ = State::kPrompt;
      return {"Nachricht an " + recipient_ + " angenommen.\r\n" + std::string(kPrompt)};
  }
  return {};
}

DemoMailHost::Reply DemoMailHost::AtPrompt(std::string_view line) {
  if (StartsWithWord(line, "MAIL ")) {
    std::string_view to = line.substr(5);
    while (!to.empty() && to.front() == ' ') to.remove_prefix(1);
    if (!to.empty()) {
      recipient_ = std::string(to);
      state_ = State::kMessage;
      return {"Text eingeben, Ende mit einer Zeile nur aus einem Punkt.\r\n"};
    }
  }
  // The length test keeps "BYEBYE" from matching as a prefix.
  if (line.size() == 3 && StartsWithWord(line, "BYE")) return {"Auf Wiedersehen.\r\n", true};
  return {"Unbekannt.\r\n" + std::string(kPrompt)};
}

}  // namespace pc::host
