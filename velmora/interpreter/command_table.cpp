#include <memory>
#include <string>
#include <string_view>

#include "velmora/interpreter/script_runner.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

struct Command {
  std::string_view keyword;
  void (ScriptRunner::*handler)();
  // Takes the arguments apart once for the command's quick form, where it has one.
  void (ScriptRunner::*cut)(CutStatement&) = nullptr;
};

// The command words in the order the run loop tests them; the first exact match runs.
constexpr Command kCommands[] = {
    {"SETUP", &ScriptRunner::CmdSetup},
    {"DELAY", &ScriptRunner::CmdDelay},
    {"WRITE", &ScriptRunner::CmdWrite},
    {"WAITFOR", &ScriptRunner::CmdWaitFor},
    {"WRITEWAIT", &ScriptRunner::CmdWriteWait},
    {"IFPARAM", &ScriptRunner::CmdIfParam},
    {"IFADRESS", &ScriptRunner::CmdIfAdress},
    {"GOTO", &ScriptRunner::CmdGoto, &ScriptRunner::CutGoto},
    {"SETNAME", &ScriptRunner::CmdSetName},
    {"SENDADRESS", &ScriptRunner::CmdSendAdress},
    {"RECEIVE", &ScriptRunner::CmdReceive},
    {"SEARCH", &ScriptRunner::CmdSearch},
    {"SEND", &ScriptRunner::CmdSend},
    {"SENDLINE", &ScriptRunner::CmdSendLine},
    {"LOGALL", &ScriptRunner::CmdLogAll},
    {"TERMINAL", &ScriptRunner::CmdTerminal},
    {"STOP", &ScriptRunner::CmdStop},
    {"HALFDUPLEX", &ScriptRunner::CmdHalfDuplex},
    {"FULLDUPLEX", &ScriptRunner::CmdFullDuplex},
    {"TRACE", &ScriptRunner::CmdTrace},
    {"LET", &ScriptRunner::CmdLet, &ScriptRunner::CutLet},
    {"GOSUB", &ScriptRunner::CmdGosub},
    {"RETURN", &ScriptRunner::CmdReturn},
    {"IF", &ScriptRunner::CmdIf, &ScriptRunner::CutIf},
    {"CASE", &ScriptRunner::CmdCase},
    {"END", &ScriptRunner::CmdEnd},
    {"ENDCASE", &ScriptRunner::CmdEndCase},
    {"WRITELNLOG", &ScriptRunner::CmdWriteLnLog},
    {"ECHO", &ScriptRunner::CmdEcho},
    {"CLRSCR", &ScriptRunner::CmdClrScr},
    {"RING", &ScriptRunner::CmdRing},
    {"SOUND", &ScriptRunner::CmdSound},
    {"NOSOUND", &ScriptRunner::CmdNoSound},
    {"STRING", &ScriptRunner::CmdString},
    {"COPY", &ScriptRunner::CmdCopy},
    {"POS", &ScriptRunner::CmdPos},
    {"CLOSEFILES", &ScriptRunner::CmdCloseFiles},
    {"CONNECTION", &ScriptRunner::CmdConnection},
};

}  // namespace

// The statement loop's cut: the command word up to the first blank, upper-cased; the arguments
// after that blank. A word that begins with ":" or ";" (or none) ends the line.
std::unique_ptr<CutStatement> ScriptRunner::CutOf(std::string_view text) {
  auto cut = std::make_unique<CutStatement>();
  cut->text = text;
  std::size_t blank = text.find(' ');
  cut->word = text.substr(0, blank);
  UpCaseInPlace(cut->word);
  cut->argStart = blank == std::string_view::npos ? text.size() : blank + 1;
  if (cut->word.empty() || cut->word[0] == ':' || cut->word[0] == ';') return cut;
  cut->kind = CutStatement::Kind::Unknown;
  for (const Command& command : kCommands) {
    if (cut->word.view() == command.keyword) {
      cut->kind = CutStatement::Kind::Command;
      cut->handler = command.handler;
      if (command.cut != nullptr) (this->*command.cut)(*cut);
      break;
    }
  }
  return cut;
}

}  // namespace velmora
