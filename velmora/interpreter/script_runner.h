#pragma once
// One run of one script: the statement loop and every command handler. Handlers take their
// arguments from the front of statement.restOfLine; what they leave runs as the next statement.
// Each statement text is cut once, when it first runs (statement.h), and runs from its cut after.
// The handlers are defined in the file each group below names.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dos/text_file.h"
#include "platform/types/str255.h"
#include "velmora/interpreter/script_source.h"
#include "velmora/interpreter/statement.h"
#include "velmora/session/text_helpers.h"

namespace pc {
class Machine;
}

namespace velmora {

class ScriptState;

// A say over how long a run goes on, for tools that run scripts nobody vouches for.
class StatementGate {
public:
  virtual ~StatementGate() = default;
  // False: the run ends before the next statement.
  virtual bool Admit() = 0;
};

class ScriptRunner {
public:
  ScriptRunner(pc::Machine& machine, ScriptState& state);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs the script name + ".VLM" to its end; returns only when the script ended or STOP ran.
  void Run(std::string_view name);

  // --- the statement reader (script_runner.cpp) ---
  void ReadNonEmptyLine();
  void ReadStatementLine();
  void ReportError(std::string_view message);

  // --- words and string terms (string_commands.cpp) ---
  pc::Str255 NextWord();
  pc::Str255 ReadStringTerm();
  // Reads a string-variable name ($A..$Z) from statement.restOfLine: its index 0..25; Z (25) after
  // reporting "Keine StringVariable".
  int ReadStringVarName();
  // Reads an integer-variable letter from statement.restOfLine: its index 0..25; Z (25) after reporting
  // "Keine IntegerVariable".
  int ReadIntVarName();

  // --- numbers (numeric_commands.cpp) ---
  std::int16_t ReadIntArgument();
  // Evaluates the expression that forms the first word of text; ok is false after a reported
  // fault, and the value is then 0.
  double EvalExpression(std::string_view text, bool& ok);
  // The integer conversion of LET and ReadIntArgument: rounded half away from zero, low 16 bits.
  // A value outside the 32-bit range is reported as an expression fault of text and gives 0.
  std::int16_t ToScriptInt(double value, std::string_view text);

  // --- the send queue: the next line of the queue, the READSND input keyword (queue_commands.cpp) ---
  pc::Str255 ReadSendLine();

  // --- control flow (control_flow.cpp) ---
  void GotoLabel(std::string_view label);

  // --- conditions: IF's test on statement.restOfLine, leaving the statements to run (conditions.cpp) ---
  void EvalCondition();

  // --- command handlers, one per command word, in the *_commands.cpp file of their kind, the
  // jumps and blocks in control_flow.cpp, IF in conditions.cpp; the table in command_table.cpp ---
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

  // --- the commands with a quick form take their arguments apart once (with their handlers) ---
  void CutLet(CutStatement& cut);
  void CutIf(CutStatement& cut);
  void CutGoto(CutStatement& cut);

  pc::Machine& machine;
  ScriptState& state;

  // The script's lines in memory; a jump restarts its index (never the disk).
  ScriptSource scriptFile;
  Statement statement;
  pc::Str255 currentAddress;

  // Asked before every statement when set; a refusal ends the run as at the end of the script.
  StatementGate* gate = nullptr;

private:
  // Keys are looked for before the first statement, after every statement that reached the
  // machine (a wait, a line operation), and otherwise every this many statements: a loop that
  // never waits still takes a key, a signal and received bytes well within a frame.
  static constexpr unsigned kStatementsPerLook = 256;

  // Reads the next line; false (after "Unerwartetes Ende des Programms") at the end of the script.
  bool ReadNonEmptyLineChecked();
  // The next statement line's cut, read as ReadStatementLine reads it; null for none.
  CutStatement* NextLineCut();
  // The cut of the rest left by the statement before, kept beside that one's cut.
  CutStatement* FollowingCut(CutStatement* before);
  void RunCut(const CutStatement& cut);
  void LookForKeys();
  // The text cut as the statement loop cuts it (command_table.cpp).
  std::unique_ptr<CutStatement> CutOf(std::string_view text);
  bool QuickLet(const CutStatement& cut);
  bool QuickIf(const CutStatement& cut);
  bool QuickGoto(const CutStatement& cut);
  // Rewinds the script for a jump: line 0, first line next.
  void RestartScript();
  // Reports the expanded text with "_" inserted at faultPos, as the expression parser does.
  void ReportExpressionError(std::string_view expanded, std::size_t faultPos, std::string_view prefix);
  double NextRandom();

  pc::Str255 scriptName_;
  bool stopRequested_ = false;
  // The cuts of the script's lines, made as each line first runs.
  std::vector<std::unique_ptr<CutStatement>> lineCuts_;
  std::unique_ptr<CutStatement> looseCut_;  // a rest with no statement before it
  unsigned sinceLook_ = 0;
  std::uint64_t pollsSeen_ = ~std::uint64_t{0};
  pc::Str255 lastExpansion_;  // the last expression as expanded and upper-cased, for messages
  std::uint32_t randomState_ = 0x2545F491u;  // fixed seed: every run draws the same sequence
};

// Velmora's single failure path, usable where no runner is at hand (the state's own operations):
// reports on the console and ends the program with exit code 1 before SETUP, or enters the
// MiniTerminal after it and returns when the user chose to go on.
void ReportError(ScriptState& state, std::string_view message);

}  // namespace velmora
