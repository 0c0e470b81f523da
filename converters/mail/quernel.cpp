#include "converters/mail/quernel.h"

#include <memory>
#include <optional>
#include <string>

#include "converters/mail/folder_converter.h"
#include "converters/mail/output_buffer.h"
#include "converters/mail/page_buffer.h"
#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/mapped_file.h"
#include "platform/dos/write_behind.h"
#include "platform/machine/machine.h"

namespace quernel {

namespace {

// Larger than the 60000 bytes the program had under DOS, and whole pages, for throughput.
constexpr std::size_t kOutputBufferSize = 1 << 18;
// An output file is written behind the conversion in blocks of this size.
constexpr std::size_t kWriteBlockSize = 1 << 20;
// The folder is taken in pieces of this size (mapped where it can be, so nothing is copied), with
// a poll point after each: the counter and a signal are seen a few hundred times a second.
constexpr std::size_t kInputPieceSize = 1 << 20;

bool Exists(std::string_view name) {
  pc::DirSearch search;
  pc::DirEntry entry;
  return search.FindFirst(name, pc::attr::kAnyFile, entry);
}

[[noreturn]] void Fail(pc::Machine& machine, std::string_view name, std::string_view text) {
  machine.console.Write(name);
  machine.console.WriteLine(text);
  machine.Exit(1);
}

// The counter, right-aligned in four characters at the cursor, which stays where it was so that
// the next count overwrites it. Counts past 9999 take the room they need; the count is 64 bits
// wide, so it never wraps.
void ShowCount(pc::Console& console, std::uint64_t count) {
  char digits[24];
  std::size_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  while (sizeof digits - first < 4) digits[--first] = ' ';
  int col = console.WhereX();
  int row = console.WhereY();
  console.Write({digits + first, sizeof digits - first});
  console.GotoXY(col, row);
}

}  // namespace

void RunQuernel(pc::Machine& machine) {
  pc::Console& console = machine.console;
  const pc::ProgramArgs& args = machine.args;
  if (args.Count() == 0) {
    for (std::string_view line : kUsage) console.WriteLine(line);
    return;
  }
  const std::string inputName = args.Param(1);
  if (!Exists(inputName)) {
    console.Write(inputName);
    console.WriteLine(kNotFound);
    return;
  }
  // The folder is opened before the output is created, so that a folder that cannot be read
  // never costs the user an existing output file.
  pc::MappedFile input(kInputPieceSize);
  if (!input.OpenRead(inputName)) Fail(machine, inputName, kCannotRead);

  const bool toFile = args.Count() >= 2;
  const std::string outputName = toFile ? args.Param(2) : std::string();
  pc::ByteFile outputFile;
  std::optional<pc::WriteBehind> behind;  // outlives `out`, whose last bytes it takes on the way out
  ByteSink sink;
  if (toFile) {
    // Also under another name or link: writing it would cut off the folder while it is read.
    if (pc::ResolveName(outputName) == pc::ResolveName(inputName) || input.Is(outputName)) {
      console.WriteLine(kSameFile);
      machine.Exit(1);
    }
    if (!outputFile.Create(outputName)) Fail(machine, outputName, kCannotCreate);
    behind.emplace(
        [&outputFile](std::string_view bytes) {
          return outputFile.Write(bytes.data(), bytes.size()) == bytes.size();
        },
        kWriteBlockSize);
    sink = [&behind](std::string_view bytes) { return behind->Write(bytes); };
  } else {
    sink = [&machine](std::string_view bytes) {
      machine.standardOutput.Write(bytes);
      return true;
    };
  }

  console.Write("\r\n");
  console.Write(kCounterText);
  OutputBuffer out(std::move(sink), kOutputBufferSize);
  // The screen is only looked at at poll points, so the counter is written once per chunk (when it
  // changed) instead of once per letter: the user sees the same, at a fraction of the cost.
  FolderConverter converter(out, nullptr);
  std::uint64_t shown = 0;
  auto showCount = [&] {
    if (converter.letters() != shown) ShowCount(console, shown = converter.letters());
  };
  for (std::string_view piece = input.Next(); !piece.empty(); piece = input.Next()) {
    converter.Feed(piece);
    showCount();
    machine.Poll();  // draws the counter now and then, and lets a signal end the run
  }
  converter.Finish();
  showCount();
  input.Close();
  bool written = !out.failed();
  if (toFile) {
    written = behind->Finish() && written;
    outputFile.Close();
  } else {
    machine.standardOutput.Flush();
  }
  if (!written) Fail(machine, outputName, kWriteFailed);
  console.Write("\r\n");
}

}  // namespace quernel
