#include "converters/mail/folder_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <span>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "converters/mail/letter_start.h"
#include "converters/mail/parallel_conversion.h"

namespace quernel {
namespace {

const std::string kSep = std::string(80, '-') + "\r\n";

struct Converted {
  std::string output;
  std::vector<std::uint64_t> counts;
};

// Feeds the folder in pieces of `piece` bytes (0: all at once).
Converted Convert(std::string_view folder, std::size_t piece = 0, std::size_t bufferSize = 64) {
  Converted c;
  OutputBuffer out([&c](std::string_view b) { c.output.append(b); return true; }, bufferSize);
  FolderConverter conv(out, [&c](std::uint64_t n) { c.counts.push_back(n); });
  if (piece == 0) piece = folder.size() + 1;
  for (std::size_t i = 0; i < folder.size(); i += piece) conv.Feed(folder.substr(i, piece));
  conv.Finish();
  return c;
}

struct Case {
  const char* name;
  std::string folder;
  std::string expected;
  std::uint64_t letters;
};

// Lines of every length from 0 to 20, LF-only or CR LF, with a CR inside some of them.
Case LinesOfEveryLength(bool crlf) {
  Case c{crlf ? "lines of every length, CR LF" : "lines of every length, LF", "", "", 0};
  for (int n = 0; n <= 20; ++n) {
    std::string line(static_cast<std::size_t>(n), static_cast<char>('a' + n));
    if (n % 7 == 6) line[static_cast<std::size_t>(n / 2)] = '\r';
    c.folder += line + (crlf ? "\r\n" : "\n");
    c.expected += line + "\r\n";
  }
  return c;
}

std::vector<Case> Cases() {
  return {
      LinesOfEveryLength(false),
      LinesOfEveryLength(true),
      {"two letters", "From a@x Mon\nFrom: a@x\n\nHallo\nFrom b@y Tue\nSubject: s\n\nText\n",
       kSep + "From a@x Mon\r\nFrom: a@x\r\n\r\nHallo\r\n" + kSep +
           "From b@y Tue\r\nSubject: s\r\n\r\nText\r\n",
       2},
      {"unescaped body From line starts a letter", "From a\n\nFrom here on\n",
       kSep + "From a\r\n\r\n" + kSep + "From here on\r\n", 2},
      {"From: at the start and further on", "From a\nFrom: x\nFrom y (From: z)\nTo: From:\n",
       kSep + "From a\r\nFrom: x\r\nFrom y (From: z)\r\nTo: From:\r\n", 1},
      {"Fromage is a letter start", "Fromage\n", kSep + "Fromage\r\n", 1},
      {"only the start counts", " From a\nfrom a\nFro\nFrom\n",
       " From a\r\nfrom a\r\nFro\r\n" + kSep + "From\r\n", 1},
      {"empty folder", "", "", 0},
      {"CR LF input", "From a\r\nx\r\n\r\n", kSep + "From a\r\nx\r\n\r\n", 1},
      {"last line without line end", "From a\nx", kSep + "From a\r\nx\r\n", 1},
      {"lone CR is data", "a\rb\n\r\r\n", "a\rb\r\n\r\r\n", 0},
      {"CR at the very end ends the line", "x\r", "x\r\n", 0},
      {"Ctrl-Z and NUL are ordinary bytes", std::string("a\x1a" "b\n\0c\n", 7),
       std::string("a\x1a" "b\r\n\0c\r\n", 9), 0},
  };
}

TEST(FolderConverter, ConvertsByteForByteInAnyPieces) {
  for (const Case& k : Cases()) {
    for (std::size_t piece : {0, 1, 2, 3, 5, 9}) {
      for (std::size_t bufferSize : {64, 60000}) {
        Converted c = Convert(k.folder, piece, bufferSize);
        EXPECT_EQ(c.output, k.expected) << k.name << ", pieces of " << piece << ", buffer " << bufferSize;
      }
      Converted c = Convert(k.folder, piece);
      ASSERT_EQ(c.counts.size(), k.letters) << k.name;
      for (std::size_t i = 0; i < c.counts.size(); ++i) EXPECT_EQ(c.counts[i], i + 1) << k.name;
    }
  }
}

// Lines far longer than any buffer are copied whole, and "From:" is found across piece borders.
TEST(FolderConverter, CopiesLongLinesWhole) {
  const std::string longBody(300000, 'x');
  const std::string folder = "From a\n" + longBody + "\nFrom " + longBody + "From:\nFrom " +
                             longBody + "\n";
  const std::string expected = kSep + "From a\r\n" + longBody + "\r\nFrom " + longBody +
                               "From:\r\n" + kSep + "From " + longBody + "\r\n";
  for (std::size_t piece : {0, 7, 4096}) {
    Converted c = Convert(folder, piece, 60000);
    EXPECT_EQ(c.output, expected) << "pieces of " << piece;
    EXPECT_EQ(c.counts.size(), 2u);
  }
}

// The conversion written the plain way, line by line, to hold the fast one against.
std::string ConvertLineByLine(std::string_view folder) {
  std::string out;
  while (!folder.empty()) {
    std::size_t lf = std::min(folder.find('\n'), folder.size());
    std::string_view line = folder.substr(0, lf);
    if (lf < folder.size() && line.ends_with('\r')) line.remove_suffix(1);
    if (lf == folder.size() && line.ends_with('\r')) line.remove_suffix(1);
    if (IsLetterStart(line)) out += kSep;
    out.append(line).append("\r\n");
    folder.remove_prefix(std::min(lf + 1, folder.size()));
  }
  return out;
}

// A folder of lines of every kind the bulk copy treats differently: short, around the 16 and 64
// byte steps, over a thousand bytes, CR LF or LF, a CR inside, letter starts and look-alikes.
std::string MixedFolder(unsigned seed, std::size_t lines) {
  static const char* const kStarts[] = {"From a@b Mon", "From: x", "Fro", "From", "Xrom ", "From x From:",
                                        "\r", "F", ""};
  std::mt19937 random(seed);
  std::string folder;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line = random() % 3 == 0 ? kStarts[random() % std::size(kStarts)] : "";
    std::size_t length = random() % 8 == 0 ? random() % 1200 : random() % 80;
    while (line.size() < length) line += static_cast<char>(random() % 4 == 0 ? '\r' : 'a' + random() % 26);
    folder += line + (random() % 2 ? "\r\n" : "\n");
  }
  return folder;
}

// Whatever the cut of the pieces and the size of the buffer, the output is the line-by-line one.
TEST(FolderConverter, AgreesWithTheLineByLineConversion) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string folder = MixedFolder(seed, 3000) + (seed % 2 ? "From last" : "");
    const std::string expected = ConvertLineByLine(folder);
    for (std::size_t piece : {0, 1, 127, 128, 129, 4099}) {
      for (std::size_t bufferSize : {64, 60000}) {
        Converted c = Convert(folder, piece, bufferSize);
        ASSERT_EQ(c.output, expected) << "seed " << seed << ", pieces of " << piece << ", buffer " << bufferSize;
      }
    }
  }
}

// Bytes drawn from line ends, CRs and the letter words' letters, so that CR LF pairs, lone CRs
// and letter starts fall on every place of the 64-byte blocks and their halves, in chunks that
// leave lines open at their ends.
TEST(FolderConverter, AgreesOnDenseLineEnds) {
  static const char kBytes[] = {'\n', '\r', '\r', 'F', 'r', 'o', 'm', ':', ' ', 'x', '\n'};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 random(seed);
    std::string folder;
    for (int i = 0; i < 20000; ++i) folder += kBytes[random() % std::size(kBytes)];
    if (seed % 2 == 0) folder += std::string(3000, 'y');  // a long line at the end
    const std::string expected = ConvertLineByLine(folder);
    for (std::size_t piece : {0, 300, 1000}) {
      EXPECT_EQ(Convert(folder, piece, 60000).output, expected) << "seed " << seed << ", pieces of " << piece;
    }
  }
}

// Cut into stretches of any size and converted on several threads, the folder gives the same
// output and count, written in order by the calling thread alone; in whole pieces but the last
// where a stretch is at least a piece.
TEST(ParallelConversion, AgreesWithTheLineByLineConversion) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    const std::string folder = MixedFolder(seed, 3000) + (seed % 2 ? "From last\r" : "");
    const std::string expected = ConvertLineByLine(folder);
    const std::uint64_t letters = Convert(folder).counts.size();
    for (auto [threads, stretch, piece] : {std::tuple{1u, 1u, 7u}, {1u, 100u, 4096u}, {1u, 4096u, 100u},
                                           {3u, 1u, 4096u}, {3u, 100u, 7u}, {3u, 4096u, 4096u},
                                           {3u, 4096u, 1u << 18}}) {
      std::string streamed;
      std::vector<std::size_t> writes;
      const std::thread::id caller = std::this_thread::get_id();
      bool onCaller = true;
      std::mutex convertedMutex;
      std::vector<std::pair<std::ptrdiff_t, std::size_t>> stretches;  // told as converted
      ParallelConversion conversion(
          folder,
          [&](std::span<const std::string_view> parts) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            writes.push_back(streamed.size());
            for (std::string_view part : parts) streamed.append(part);
            writes.back() = streamed.size() - writes.back();
            return true;
          },
          threads, stretch, piece, [&](std::string_view done) {
            std::lock_guard lock(convertedMutex);
            stretches.emplace_back(done.data() - folder.data(), done.size());
          });
      std::size_t steps = 0;
      while (conversion.Step()) ++steps;
      conversion.Finish();
      const std::string run = std::to_string(threads) + " threads, stretches of " + std::to_string(stretch) +
                              ", pieces of " + std::to_string(piece);
      EXPECT_EQ(streamed, expected) << run;
      ASSERT_FALSE(writes.empty()) << run;
      for (std::size_t i = 0; stretch >= piece && i + 1 < writes.size(); ++i)
        ASSERT_EQ(writes[i], piece) << run << ", write " << i;
      EXPECT_TRUE(onCaller);
      EXPECT_EQ(conversion.letters(), letters);
      // Every byte was told as converted, once.
      std::sort(stretches.begin(), stretches.end());
      std::size_t covered = 0;
      for (auto [at, size] : stretches) {
        ASSERT_EQ(at, static_cast<std::ptrdiff_t>(covered)) << run;
        covered += size;
      }
      EXPECT_EQ(covered, folder.size()) << run;
      EXPECT_FALSE(conversion.failed());
      if (threads == 1) {
        EXPECT_GT(steps, 1u);
      }
    }
  }
}

// A failed write is reported, and no stretch is taken once it is known (on one thread: right
// after it); on several threads the run still comes to an end.
TEST(ParallelConversion, StopsAtAFailedWrite) {
  const std::string folder = MixedFolder(3, 2000);
  for (unsigned threads : {1, 3}) {
    std::atomic<int> calls{0};
    ParallelConversion conversion(
        folder, [&calls](std::span<const std::string_view>) { ++calls; return false; }, threads, 100, 64);
    while (conversion.Step()) {
    }
    conversion.Finish();
    EXPECT_TRUE(conversion.failed());
    if (threads == 1) {
      EXPECT_EQ(calls.load(), 1);
    }
  }
}

// While the run goes on the sink gets whole pages only; nothing is lost or reordered.
TEST(OutputBuffer, DeliversWholePagesInOrder) {
  std::string delivered;
  std::vector<std::size_t> sizes;
  OutputBuffer out(
      [&](std::string_view b) {
        delivered.append(b);
        sizes.push_back(b.size());
        return true;
      },
      5 * pc::kPageSize);
  std::string written;
  for (int i = 0; i < 3000; ++i) {
    std::string piece(static_cast<std::size_t>(i * 37 % 300), static_cast<char>('a' + i % 26));
    if (i % 500 == 0) piece.assign(7 * pc::kPageSize + 3, 'L');  // larger than the buffer
    if (i % 2 == 0) {
      out.Write(piece);
    } else if (char* room = out.Reserve(piece.size())) {
      std::copy(piece.begin(), piece.end(), room);
      out.Commit(piece.size());
    } else {
      out.Write(piece);
    }
    written += piece;
  }
  out.Flush();
  EXPECT_EQ(delivered, written);
  ASSERT_GT(sizes.size(), 2u);
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i] % pc::kPageSize, 0u) << i;
}

TEST(OutputBuffer, KeepsAFailedWrite) {
  int calls = 0;
  OutputBuffer out([&calls](std::string_view) { ++calls; return false; }, 4);
  out.Write("abc");
  EXPECT_FALSE(out.failed());
  out.Write("defgh");
  out.Flush();
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quernel
