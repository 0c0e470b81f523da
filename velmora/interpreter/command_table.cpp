/*
 * Runs one script command by comparing commandWord with the keywords of a constant table and
 * calling the ScriptRunner method paired with the match. The handlers take no arguments and return
 * nothing, so a command's operands have to come from the runner's own state. A word without an
 * entry ends in an error report that quotes the current line.
 */
#include <string>
#include <string_view>

#include "velmora/interpreter/script_runner.h"

namespace velmora {

namespace {

struct Command {
  std::string_view keyword;
  void (ScriptRunner::*handler)();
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
    {"GOTO", &ScriptRunner::CmdGoto},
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
    {"LET", &ScriptRunner::CmdLet},
    {"GOSUB", &ScriptRunner::CmdGosub},
    {"RETURN", &ScriptRunner::CmdReturn},
    {"IF", &ScriptRunner::CmdIf},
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

void ScriptRunner::RunCommand() {
  for (const Command& command : kCommands) {
    // The whole word must agree, case included: SEND does not catch SENDLINE, and a lower-case
    // word counts as unknown here. An empty word matches nothing either.
    if (commandWord.view() == command.keyword) {
      (this->*command.handler)();
      // Leaving at once keeps it to one command per call, even if a handler changes commandWord,
      // which the loop would otherwise go on comparing.
      return;
    }
  }
  ReportError("Unbekannter Befehl: " + currentLine.str());
}

}  // namespace velmora
