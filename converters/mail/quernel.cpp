#include "converters/mail/quernel.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "converters/mail/folder_converter.h"
#include "converters/mail/output_buffer.h"
#include "converters/mail/parallel_conversion.h"
#include "converters/mail/reserving_writer.h"
#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"
#include "platform/dos/host_processors.h"
#include "platform/dos/mapped_file.h"
#include "platform/dos/replacing_output.h"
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
constexpr unsigned kMaxThreads = 3;
// The folder is taken in pieces of this size (mapped where it can be, so nothing is copied), with
// a poll point after each: the counter and a signal are seen a few hundred times a second.
constexpr std::size_t kInputPieceSize = 1 << 20;
// Without a display the count is a line of its own, at most this often (and once at the end), so
// that a huge folder does not fill a cron mail.
constexpr pc::Ms kProgressLineInterval = 1000;

// The count, right-aligned in four characters; counts past 9999 take the room they need. The count
// is 64 bits wide, so it never wraps.
std::string CountText(std::uint64_t count) {
  std::string digits = std::to_string(count);
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
}

// The counter is written at poll points only (when it changed), not once per letter: the screen is
// only looked at there, so the user sees the same at a fraction of the cost. On the screen it
// stands at the cursor, which stays where it was so that the next count overwrites it; without a
// display it is a line of its own now and then.
class Counter {
public:
  explicit Counter(pc::Machine& machine) : machine_(machine), asLines_(machine.teletype.active()) {
    lineAt_ = machine.Now();
    if (asLines_) return;
    machine.console.Write("\r\n");
    machine.console.Write(kCounterText);
  }
  void Show(std::uint64_t letters) {
    if (asLines_) {
      if (machine_.Now() - lineAt_ >= kProgressLineInterval) Line(letters);
    } else if (letters != shown_) {
      shown_ = letters;
      pc::Console& console = machine_.console;
      int col = console.WhereX();
      int row = console.WhereY();
      console.Write(CountText(letters));
      console.GotoXY(col, row);
    }
  }
  // The count at the end, shown in any case.
  void Finish(std::uint64_t letters) {
    if (asLines_) return Line(letters);
    Show(letters);
    machine_.console.Write("\r\n");
  }

private:
  void Line(std::uint64_t letters) {
    lineAt_ = machine_.Now();
    machine_.console.WriteLine(std::string(kCounterText) + CountText(letters));
  }

  pc::Machine& machine_;
  bool asLines_;
  std::uint64_t shown_ = 0;
  pc::Ms lineAt_ = 0;
};

// Warns once when the folder's first bytes are not an envelope line: it is converted all the
// same, but it is probably no mail folder.
class EnvelopeCheck {
public:
  EnvelopeCheck(const QuernelHost& host, std::string_view name) : host_(host), name_(name) {}
  void See(std::string_view bytes) {
    if (decided_) return;
    std::size_t take = std::min(bytes.size(), kEnvelope.size() - head_.size());
    head_.append(bytes.substr(0, take));
    if (head_.size() < kEnvelope.size() && head_ == kEnvelope.substr(0, head_.size())) return;
    Decide();
  }
  // The folder has ended: one shorter than an envelope line's start is no folder either.
  void Finish() {
    if (!decided_ && !head_.empty()) Decide();
  }

private:
  static constexpr std::string_view kEnvelope = "From ";
  void Decide() {
    decided_ = true;
    if (head_ != kEnvelope && host_.warn) host_.warn(std::string(kWarning) + name_ + std::string(kNoEnvelopeLine));
  }

  const QuernelHost& host_;
  std::string name_;
  std::string head_;
  bool decided_ = false;
};

// The folder as it comes, piece by piece, through one converter; false when a write failed.
bool ConvertInPieces(pc::Machine& machine, pc::MappedFile& input, ByteSink sink, Counter& counter,
                     EnvelopeCheck& check) {
  OutputBuffer out(std::move(sink), kOutputBufferSize);
  FolderConverter converter(out, nullptr);
  for (;;) {
    std::string_view piece = input.Next();
    if (piece.empty() && !input.interrupted()) break;
    check.See(piece);
    converter.Feed(piece);
    counter.Show(converter.letters());
    machine.Poll();  // draws the counter now and then, and lets a signal end the run
  }
  converter.Finish();
  counter.Finish(converter.letters());
  return !out.failed();
}

// A folder mapped whole, converted by several threads and written in the folder's order by this
// one, into the sink.
bool ConvertWhole(pc::Machine& machine, pc::MappedFile& input, std::string_view folder, GatherSink sink,
                  unsigned threads, Counter& counter) {
  // Each thread gives up the memory behind the stretch it converted, so that a huge folder
  // does not stay resident, and the writer is not held up doing it.
  ParallelConversion conversion(folder, std::move(sink), threads, ParallelConversion::kStretch,
                                ParallelConversion::kWritePiece, [&input](std::string_view done) { input.Release(done); });
  while (conversion.Step()) {
    counter.Show(conversion.letters());
    machine.Poll();
  }
  conversion.Finish();
  counter.Finish(conversion.letters());
  return !conversion.failed();
}

// The folder mapped whole, into the output file (from where it stands) or redirected standard
// output. Standard output on a host descriptor (a file, a pipe) is written through a descriptor of
// its own, with room reserved as for an output file; a write there that fails (a closed pipe)
// loses the rest, as under DOS.
bool ConvertWholeInto(pc::Machine& machine, pc::MappedFile& input, std::string_view folder, ReservingWriter* file,
                      unsigned threads, Counter& counter) {
  if (file != nullptr) {
    return ConvertWhole(machine, input, folder, [file](std::span<const std::string_view> parts) { return file->Write(parts); },
                        threads, counter);
  }
  pc::StandardOutput& standardOutput = machine.standardOutput;
  standardOutput.Flush();
  pc::ByteFile copy;
  if (standardOutput.target() == pc::StandardOutput::Target::HostFd)
    copy.Adopt(pc::hostfile::Duplicate(standardOutput.descriptor()));
  std::optional<ReservingWriter> writer;
  if (copy.IsOpen()) writer.emplace(copy);
  return ConvertWhole(
      machine, input, folder,
      [&writer, &standardOutput](std::span<const std::string_view> parts) {
        if (writer) writer->Write(parts);
        else standardOutput.WriteThrough(parts);
        return true;
      },
      threads, counter);
}

// Opens the folder named by the parameters; ends the program when it cannot be had.
void OpenFolder(pc::Machine& machine, pc::MappedFile& input, const std::string& name) {
  if (name == kStandardInputName ? input.OpenStandardInput() : input.OpenRead(name)) return;
  std::error_code ignored;
  pc::EndWithFileMessage(machine, name, std::filesystem::exists(pc::ResolveName(name), ignored) ? kCannotRead : kNotFound);
}

}  // namespace

void RunQuernel(pc::Machine& machine, const QuernelHost& host) {
  pc::Console& console = machine.console;
  const pc::ProgramArgs& args = machine.args;
  if (args.Count() == 0 && !host.standardInputHoldsText) {
    for (std::string_view line : kUsage) console.WriteLine(line);
    return;
  }
  const std::string inputName = args.Count() == 0 ? std::string(kStandardInputName) : args.Param(1);
  const bool toFile = args.Count() >= 2;
  // Converted into a file or a redirected standard output on a machine with more than one core,
  // the folder is mapped whole, for the threads to share (on one, a single converter is faster).
  const unsigned threads = std::clamp(pc::UsableProcessors(), 1u, kMaxThreads);
  const bool redirected = machine.standardOutput.target() != pc::StandardOutput::Target::Console;
  const bool shared = (toFile || redirected) && threads > 1;
  // The folder is opened before the output is created, so that a folder that cannot be read
  // never costs the user an existing output file.
  pc::MappedFile input(kInputPieceSize, shared ? kWholeFile : pc::MappedFile::kWindowSize);
  OpenFolder(machine, input, inputName);

  const std::string outputName = toFile ? args.Param(2) : std::string();
  pc::ReplacingOutput output;
  pc::ByteFile& outputFile = output.file();
  if (toFile) {
    // Also under another name or link: writing it would cut off the folder while it is read.
    if (pc::ResolveName(outputName) == pc::ResolveName(inputName) || input.Is(outputName)) {
      console.WriteLine(kSameFile);
      machine.Exit(1);
    }
    if (!output.Create(outputName)) pc::EndWithFileMessage(machine, outputName, kCannotCreate);
  }
  // On a machine with cores to spare, the file being replaced gives back its memory meanwhile.
  std::jthread oldPages;
  if (toFile && output.replacing() && threads > 1) oldPages = std::jthread([&output] { output.GiveBackOldPages(); });

  Counter counter(machine);
  EnvelopeCheck check(host, inputName);
  bool written;
  std::optional<ReservingWriter> fileWriter;
  if (toFile) fileWriter.emplace(outputFile);
  if (std::string_view whole = shared ? input.Whole() : std::string_view(); !whole.empty()) {
    check.See(whole);
    written = ConvertWholeInto(machine, input, whole, toFile ? &*fileWriter : nullptr, threads, counter);
  } else if (toFile) {
    pc::WriteBehind behind([&fileWriter](std::string_view bytes) { return fileWriter->Write(bytes); },
                           kWriteBlockSize);
    written = ConvertInPieces(machine, input, [&behind](std::string_view b) { return behind.Write(b); }, counter,
                              check) &&
              behind.Finish();
  } else {
    written = ConvertInPieces(
        machine, input,
        [&machine](std::string_view bytes) {
          machine.standardOutput.Write(bytes);
          return true;
        },
        counter, check);
    machine.standardOutput.Flush();
  }
  fileWriter.reset();  // gives back the room reserved past the end
  if (oldPages.joinable()) oldPages.join();
  input.Close();
  check.Finish();
  // A failed write leaves the old file as it was; only a whole conversion takes its place.
  if (toFile && !(written && output.Commit())) pc::EndWithFileMessage(machine, outputName, kWriteFailed);
  if (!written) pc::EndWithFileMessage(machine, outputName, kWriteFailed);
}

}  // namespace quernel
