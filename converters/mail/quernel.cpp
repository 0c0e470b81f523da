#include "converters/mail/quernel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "converters/mail/folder_converter.h"
#include "converters/mail/output_buffer.h"
#include "converters/mail/parallel_conversion.h"
#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/host_processors.h"
#include "platform/dos/mapped_file.h"
#include "platform/dos/write_behind.h"
#include "platform/machine/machine.h"

namespace quernel {

namespace {

// Larger than the 60000 bytes the program had under DOS, and whole pages, for throughput.
constexpr std::size_t kOutputBufferSize = 1 << 18;
// An output file is written behind the conversion in blocks of this size.
constexpr std::size_t kWriteBlockSize = 1 << 20;
constexpr std::size_t kWholeFile = SIZE_MAX;
// Threads that convert a mapped folder (with the program's own, which also writes): beyond
// this the one writer sets the pace.
constexpr unsigned kMaxThreads = 4;
// The folder is taken in pieces of this size (mapped where it can be, so nothing is copied), with
// a poll point after each: the counter and a signal are seen a few hundred times a second.
constexpr std::size_t kInputPieceSize = 1 << 20;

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

// The counter is written at poll points only (when it changed), not once per letter: the screen is
// only looked at there, so the user sees the same at a fraction of the cost.
struct Counter {
  pc::Console& console;
  std::uint64_t shown = 0;
  void Show(std::uint64_t letters) {
    if (letters != shown) ShowCount(console, shown = letters);
  }
};

// The folder as it comes, piece by piece, through one converter; false when a write failed.
bool ConvertInPieces(pc::Machine& machine, pc::MappedFile& input, ByteSink sink, Counter& counter) {
  OutputBuffer out(std::move(sink), kOutputBufferSize);
  FolderConverter converter(out, nullptr);
  for (std::string_view piece = input.Next(); !piece.empty(); piece = input.Next()) {
    converter.Feed(piece);
    counter.Show(converter.letters());
    machine.Poll();  // draws the counter now and then, and lets a signal end the run
  }
  converter.Finish();
  counter.Show(converter.letters());
  return !out.failed();
}

// A folder mapped whole, converted by several threads and written in the folder's order by this
// one, to the opened output file (from where it stands) or to redirected standard output.
bool ConvertWhole(pc::Machine& machine, pc::MappedFile& input, std::string_view folder, pc::ByteFile* output,
                  unsigned threads, Counter& counter) {
  pc::StandardOutput& standardOutput = machine.standardOutput;
  standardOutput.Flush();
  ByteSink sink = [output, &standardOutput](std::string_view bytes) {
    if (output == nullptr) {
      standardOutput.WriteThrough(bytes);
      return true;
    }
    return output->Write(bytes.data(), bytes.size()) == bytes.size();
  };
  ParallelConversion conversion(folder, std::move(sink), threads);
  while (conversion.Step()) {
    input.Release(conversion.doneWith());
    counter.Show(conversion.letters());
    machine.Poll();
  }
  conversion.Finish();
  counter.Show(conversion.letters());
  return !conversion.failed();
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
  if (!pc::EntryExists(inputName)) {
    console.Write(inputName);
    console.WriteLine(kNotFound);
    return;
  }
  const bool toFile = args.Count() >= 2;
  // Converted into a file or a redirected standard output on a machine with more than one core,
  // the folder is mapped whole, for the threads to share (on one, a single converter is faster).
  const unsigned threads = std::clamp(pc::UsableProcessors(), 1u, kMaxThreads);
  const bool redirected = machine.standardOutput.target() != pc::StandardOutput::Target::Console;
  const bool shared = (toFile || redirected) && threads > 1;
  // The folder is opened before the output is created, so that a folder that cannot be read
  // never costs the user an existing output file.
  pc::MappedFile input(kInputPieceSize, shared ? kWholeFile : pc::MappedFile::kWindowSize);
  if (!input.OpenRead(inputName)) Fail(machine, inputName, kCannotRead);

  const std::string outputName = toFile ? args.Param(2) : std::string();
  pc::ByteFile outputFile;
  if (toFile) {
    // Also under another name or link: writing it would cut off the folder while it is read.
    if (pc::ResolveName(outputName) == pc::ResolveName(inputName) || input.Is(outputName)) {
      console.WriteLine(kSameFile);
      machine.Exit(1);
    }
    if (!outputFile.Create(outputName)) Fail(machine, outputName, kCannotCreate);
  }

  console.Write("\r\n");
  console.Write(kCounterText);
  Counter counter{console};
  bool written;
  if (std::string_view whole = shared ? input.Whole() : std::string_view(); !whole.empty()) {
    written = ConvertWhole(machine, input, whole, toFile ? &outputFile : nullptr, threads, counter);
  } else if (toFile) {
    pc::WriteBehind behind(
        [&outputFile](std::string_view bytes) {
          return outputFile.Write(bytes.data(), bytes.size()) == bytes.size();
        },
        kWriteBlockSize);
    written = ConvertInPieces(machine, input, [&behind](std::string_view b) { return behind.Write(b); }, counter) &&
              behind.Finish();
  } else {
    written = ConvertInPieces(
        machine, input,
        [&machine](std::string_view bytes) {
          machine.standardOutput.Write(bytes);
          return true;
        },
        counter);
    machine.standardOutput.Flush();
  }
  input.Close();
  if (toFile) outputFile.Close();
  if (!written) Fail(machine, outputName, kWriteFailed);
  console.Write("\r\n");
}

}  // namespace quernel
