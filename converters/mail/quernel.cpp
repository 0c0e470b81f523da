#include "converters/mail/quernel.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "converters/mail/folder_converter.h"
#include "converters/mail/output_buffer.h"
#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "platform/machine/machine.h"

namespace quernel {

namespace {

constexpr std::size_t kOutputBufferSize = 60000;
constexpr std::size_t kInputChunkSize = 1 << 17;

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
// the next count overwrites it. Counts past 9999 take the room they need.
void ShowCount(pc::Console& console, std::uint64_t count) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%4llu", static_cast<unsigned long long>(count));
  int col = console.WhereX();
  int row = console.WhereY();
  console.Write(digits);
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
  pc::ByteFile input;
  if (!input.OpenRead(inputName)) Fail(machine, inputName, kCannotRead);

  const bool toFile = args.Count() >= 2;
  const std::string outputName = toFile ? args.Param(2) : std::string();
  pc::ByteFile outputFile;
  ByteSink sink;
  if (toFile) {
    if (pc::ResolveName(outputName) == pc::ResolveName(inputName)) {
      console.WriteLine(kSameFile);
      machine.Exit(1);
    }
    if (!outputFile.Create(outputName)) Fail(machine, outputName, kCannotCreate);
    sink = [&outputFile](std::string_view bytes) {
      return outputFile.Write(bytes.data(), bytes.size()) == bytes.size();
    };
  } else {
    sink = [&machine](std::string_view bytes) {
      machine.standardOutput.Write(bytes);
      return true;
    };
  }

  console.Write("\r\n");
  console.Write(kCounterText);
  OutputBuffer out(std::move(sink), kOutputBufferSize);
  FolderConverter converter(out, [&console](std::uint64_t n) { ShowCount(console, n); });
  std::vector<char> chunk(kInputChunkSize);
  for (;;) {
    std::size_t n = input.Read(chunk.data(), chunk.size());
    if (n == 0) break;
    converter.Feed({chunk.data(), n});
    machine.Poll();  // shows the counter now and then, and lets a signal end the run
  }
  converter.Finish();
  input.Close();
  if (toFile) outputFile.Close();
  else machine.standardOutput.Flush();
  if (out.failed()) Fail(machine, outputName, kWriteFailed);
  console.Write("\r\n");
}

}  // namespace quernel
