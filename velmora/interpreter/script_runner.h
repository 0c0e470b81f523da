#pragma once
// One run of one script: the statement loop and every command handler. Handlers take their
// arguments from the front of restOfLine; what they leave runs as the next statement.
#include <cstdint>
#include <string_view>

#include "platform/dos/text_file.h"
#include "platform/types/str255.h"

namespace pc {
class Machine;
}

namespace velmora {

class ScriptState;

class ScriptRunner {
public:
  ScriptRunner(pc::Machine& machine, ScriptState& state);
  ~ScriptRunner();

  // Runs the script name + ".VLM" to its end; returns only when the script ended or STOP ran.
  void Run(std::string_view name);

  // --- the statement reader ---
  void ReadNonEmptyLine();
  void ReadStatementLine();
  void ReportError(std::string_view message);

  // --- words and string terms ---
  pc::Str255 NextWord();
  pc::Str255 ReadStringTerm();
  // Reads a string-variable name ($A..$Z) from restOfLine; -1 (after reporting) when malformed.
  int ReadStringVarName();
  // Reads an integer-variable letter from restOfLine; -1 (after reporting) when malformed.
  int ReadIntVarName();

  // --- numbers ---
  std::int16_t ReadIntArgument();
  // Evaluates an expression text; ok is false after a reported fault.
  double EvalExpression(std::string_view text, bool& ok);

  // --- the send queue: the next line of the queue (the READSND input keyword) ---
  pc::Str255 ReadSendLine();

  // --- control flow ---
  void GotoLabel(std::string_view label);

  // --- command handlers, one per command word ---
  void CmdSetup();
  void CmdDelay();
  void CmdWrite();
  void CmdWaitFor();
  void CmdWriteWait();
  void CmdIfParam();
  void CmdIfAdress();
  void CmdGoto();
  void CmdSetName();
  void CmdSendAdress();
  void CmdReceive();
  void CmdSearch();
  void CmdSend();
  void CmdSendLine();
  void CmdLogAll();
  void CmdTerminal();
  void CmdStop();
  void CmdHalfDuplex();
  void CmdFullDuplex();
  void CmdTrace();
  void CmdLet();
  void CmdGosub();
  void CmdReturn();
  void CmdIf();
  void CmdCase();
  void CmdEnd();
  void CmdEndCase();
  void CmdWriteLnLog();
  void CmdEcho();
  void CmdClrScr();
  void CmdRing();
  void CmdSound();
  void CmdNoSound();
  void CmdString();
  void CmdCopy();
  void CmdPos();
  void CmdCloseFiles();
  void CmdConnection();

  pc::Machine& machine;
  ScriptState& state;

  pc::TextFile scriptFile;
  pc::Str255 scriptName;
  pc::Str255 currentLine;
  pc::Str255 commandWord;
  pc::Str255 restOfLine;
  pc::Str255 currentAddress;
  bool stopRequested = false;

private:
  // The interpreter's own helpers live in its implementation files.
  friend struct RunnerInternals;
};

// Velmora's single failure path, usable where no runner is at hand (the state's own operations):
// reports on the console and ends the program with exit code 1 before SETUP, or enters the
// MiniTerminal after it and returns when the user chose to go on.
void ReportError(ScriptState& state, std::string_view message);

// Text helpers shared by every handler. Only the space is a blank; only a..z change case.
void TrimBlanks(pc::Str255& s);
void UpCaseInPlace(pc::Str255& s);
pc::Str255 UpCaseCopy(std::string_view s);
void NewLineIfNeeded(pc::Machine& machine);

}  // namespace velmora
