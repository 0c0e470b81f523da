#include "converters/irc/sivoirc.h"

#include <filesystem>
#include <string>
#include <vector>

#include "converters/irc/capture_file.h"
#include "converters/irc/screen_replay.h"
#include "platform/console/yes_no.h"
#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "platform/machine/machine.h"

namespace sivoirc {

namespace {

constexpr std::size_t kInputChunkSize = 1 << 16;

[[noreturn]] void Fail(pc::Machine& machine, std::string_view name, std::string_view text) {
  machine.console.Write(name);
  machine.console.WriteLine(text);
  machine.Exit(1);
}

// J or N; when no key can come any more, N. Where nobody sees the screen and no key can come, the
// question goes to the user's terminal; with none it counts as no and the run ends (exit code 1),
// so that a script learns that nothing was written.
bool AskOverwrite(pc::Machine& machine, const SivoIrcHost& host, std::string_view name) {
  const std::string question = std::string(name) + std::string(kOverwriteQuestion);
  char answer = 0;
  if (machine.teletype.active() && machine.keyboard.NoMoreKeys() && host.askOnTerminal) {
    answer = host.askOnTerminal(question);
    if (answer == 0) {
      machine.console.WriteLine(question + " N");
      machine.console.WriteLine(kNoTerminalForAnswer);
      machine.Exit(1);
    }
  } else {
    machine.console.Write(question);
    answer = pc::ReadYesNo(machine.keyboard, [&] { return machine.keyboard.NoMoreKeys(); });
    if (answer == 0) answer = 'N';
    machine.console.WriteLine(std::string_view(&answer, 1));
  }
  return answer == 'J';
}

void OpenPiece(pc::Machine& machine, pc::ByteFile& input, const std::string& name) {
  if (name == kStandardInputName ? input.OpenStandardInput() : input.OpenRead(name)) return;
  std::error_code ignored;
  Fail(machine, name, std::filesystem::exists(pc::ResolveName(name), ignored) ? kCannotRead : kNotFound);
}

// Reads every waiting key; the last one counts (0 when none was waiting). An extended key counts
// as a key that does nothing, so that its scan code is never taken for Space or Esc.
std::uint8_t LastWaitingKey(pc::Keyboard& keyboard) {
  std::uint8_t last = 0;
  while (keyboard.KeyPressed()) {
    last = keyboard.ReadKey();
    if (last == 0 && keyboard.KeyPressed()) keyboard.ReadKey();
  }
  return last;
}

// True when the replay is to end early. Space pauses until the next key, which then counts; when
// no key can come any more, a pause ends as if Esc had been pressed.
bool EscapeRequested(pc::Machine& machine) {
  pc::Keyboard& keyboard = machine.keyboard;
  std::uint8_t k = LastWaitingKey(keyboard);
  if (k == ' ') {
    machine.WaitUntil(pc::kForever, [&keyboard] { return !keyboard.Empty() || keyboard.NoMoreKeys(); });
    if (keyboard.Empty()) return true;
    k = LastWaitingKey(keyboard);
  }
  return k == pc::key::kEsc;
}

}  // namespace

void RunSivoIrc(pc::Machine& machine, const SivoIrcHost& host) {
  pc::Console& console = machine.console;
  const pc::ProgramArgs& args = machine.args;
  if (args.Count() == 0) {
    for (std::string_view line : kUsage) console.WriteLine(line);
    return;
  }
  // The piece is opened first: an unreadable piece must not cost the user an existing output.
  const std::string inputName = args.Param(1);
  pc::ByteFile input;
  OpenPiece(machine, input, inputName);

  CaptureFile output;
  bool outputEnabled = false;
  const std::string outputName = args.Param(2);
  if (args.Count() == 2) {
    if (pc::ResolveName(outputName) == pc::ResolveName(inputName)) {
      console.WriteLine(kSameFile);
      machine.Exit(1);
    }
    outputEnabled = !pc::EntryExists(outputName) || args.Has(kOverwriteOption) || AskOverwrite(machine, host, outputName);
    if (outputEnabled && !output.Create(outputName)) Fail(machine, outputName, kCannotCreate);
  }

  console.ClrScr();
  machine.ansi.Reset();
  machine.keyboard.DiscardAll();
  ScreenReplay::LineSink toOutput;
  if (outputEnabled) toOutput = [&output](std::string_view line) { output.WriteLine(line); };
  ScreenReplay replay(machine, std::move(toOutput));
  std::vector<char> chunk(kInputChunkSize);
  bool ended = false;
  while (!ended) {
    std::size_t n = input.Read(chunk.data(), chunk.size());
    if (n == 0) break;
    // Keys are looked at before every line, as the user sees it come; a line longer than the
    // chunk is looked at between chunks too.
    std::string_view rest(chunk.data(), n);
    while (!rest.empty() && !(ended = EscapeRequested(machine))) {
      std::size_t lineEnd = rest.find('\n');
      std::size_t take = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
      replay.Feed(rest.substr(0, take));
      rest.remove_prefix(take);
    }
  }
  replay.FinalFlush();
  input.Close();
  if (outputEnabled && !output.Close()) Fail(machine, outputName, kWriteFailed);
}

}  // namespace sivoirc
