#include "viewer/file_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "viewer/loaders.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Lines = std::vector<std::string>;

struct Shown {
  Lines lines;
  std::int32_t lineCount;
};

// The lines the loaders put into memory.
Shown Loaded(ReadMode mode, const std::string& bytes, std::size_t tabStop) {
  TextStore store;
  testing::StringReader reader(bytes);
  MemoryBudget budget(std::uint64_t{1} << 32);
  LoadOptions options;
  options.tabStop = tabStop;
  std::int32_t real = LoadText(mode, store, reader, budget, options);
  Shown out{{}, store.lineCount};
  LinePlace p = LineAt(store, 0);
  for (std::int32_t n = 0; n < real; ++n, p = NextPlace(store, p)) out.lines.emplace_back(p.Text());
  ReleaseText(store);
  return out;
}

FileText::Settings Small(ReadMode mode, std::size_t tabStop = 0) {
  FileText::Settings s;
  s.mode = mode;
  s.tabStop = tabStop;
  s.threads = 3;
  s.stretchBytes = 61;  // many stretches, with lines across their edges
  s.cursorBytes = 4096;
  return s;
}

// The settings of a short text as the viewer opens it: one stretch, indexed at once on the
// opening thread, through a cursor window as large as the text.
FileText::Settings AtOnce(ReadMode mode, std::size_t tabStop = 0) {
  FileText::Settings s;
  s.mode = mode;
  s.tabStop = tabStop;
  return s;
}

// Every line the store on the text gives, once its index is done, looked up as the viewer does.
Shown FromFile(TextStore& store, std::unique_ptr<TextSource> source, const FileText::Settings& settings) {
  store.file.reset(new FileText(std::move(source), settings));
  store.file->WaitIndexed();
  RefreshText(store);
  Shown out{{}, store.lineCount};
  LinePlace p = LineAt(store, 0);
  for (std::int64_t n = 0; n < store.file->lines(); ++n, p = NextPlace(store, p)) out.lines.emplace_back(p.Text());
  for (std::int32_t n = static_cast<std::int32_t>(store.file->lines()); n < store.lineCount; ++n)
    EXPECT_EQ(LineAt(store, n).Text(), "") << n;
  return out;
}

Shown FromFile(const std::string& bytes, const FileText::Settings& settings) {
  TextStore store;
  return FromFile(store, std::make_unique<BytesSource>(bytes), settings);
}

void ExpectSameLines(const std::string& bytes, const std::string& what) {
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    for (std::size_t tabStop : {std::size_t{0}, std::size_t{4}}) {
      Shown want = Loaded(mode, bytes, tabStop);
      for (const FileText::Settings& settings : {Small(mode, tabStop), AtOnce(mode, tabStop)}) {
        Shown got = FromFile(bytes, settings);
        const std::string how = what + ", mode " + std::to_string(int(mode)) + ", tabs " + std::to_string(tabStop) +
                                (settings.threads ? ", threads" : ", at once");
        ASSERT_EQ(got.lineCount, want.lineCount) << how;
        for (std::size_t n = 0; n < want.lines.size(); ++n) ASSERT_EQ(got.lines[n], want.lines[n]) << how << ", line " << n;
        ASSERT_EQ(got.lines.size(), want.lines.size()) << how;
      }
    }
  }
}

std::string X(std::size_t n) { return std::string(n, 'x'); }

TEST(FileText, GivesTheLoadersLinesOnFixtures) {
  const std::string cases[] = {
      "",
      "a\r\nb\r\n",
      "a\nb\n",
      "a\rb",
      "a\r\n\nb\r\rc\n",
      "a\tb\t\tc",
      "a\x1A" "b\r\nc",
      "a\r\n\x1A",
      "\x1A",
      X(300),
      X(160) + "\r\n",
      X(160),
      X(159) + "\r\n" + X(161) + "\r",
      X(320) + "\n",
      X(250) + "\t\tz",
      std::string("a\0b\xFF\n", 5),
      "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\n",
      "\xEF\xBB\xBF\xC3\xA4\n",
      "\xEF\xBB\xBF",
      "Gr\xF6\xDF" "e\n",
      "Gr\x94\xE1" "e\n\xC4\xC4\xBF\n",
      // 160 characters of UTF-8 before a line end, and one more: the cut counts characters.
      [] { std::string s; for (int i = 0; i < 160; ++i) s += "\xC3\xA4"; return s + "\n" + s + "a\n" + s + "\xC3"; }(),
      // A line longer than a thread's window of the text.
      X(10000) + "\r\n" + X(3) + "\t" + X(9000) + "\x1A" + X(5),
      std::string(9000, '\r') + std::string(5000, '\n') + "\r\n\r\n\n\r",
      std::string("\0;\0\r\0\0\x9f\n\xd6\x84", 10),
  };
  for (const std::string& c : cases) ExpectSameLines(c, "fixture of " + std::to_string(c.size()) + " bytes");
}

// Random texts of every line-end mix, in each encoding and mixed, with tabs, Ctrl-Z, long lines
// and stray bytes.
TEST(FileText, GivesTheLoadersLinesOnRandomTexts) {
  std::mt19937 random(11);
  const std::vector<std::vector<std::string>> flavours = {
      {"a", "b", " ", "\t"},
      {"a", "\xC3\xA4", "\xE2\x82\xAC", "\xC3\x9F", "\t"},
      {"a", "\xC3\xA4", "\xC3", "\xE4", "z"},
      {"a", "\xE4", "\xF6", "\xDF", "e"},
      {"a", "\x84", "\x94", "\xE1", "\xC4\xBF"},
      {"a", "\x1A", "\x00", "\xFF", "\t"},
  };
  const std::vector<std::string> ends[] = {{"\n"}, {"\r\n"}, {"\r"}, {"\n", "\r\n", "\r", "\n\r"}};
  for (int round = 0; round < 60; ++round) {
    const auto& tokens = flavours[static_cast<std::size_t>(round) % flavours.size()];
    const auto& end = ends[static_cast<std::size_t>(round / 6) % 4];
    std::string text;
    const std::size_t size = round % 5 == 0 ? 30000 : 1 + random() % 3000;
    while (text.size() < size) {
      std::size_t length = random() % 10 == 0 ? 150 + random() % 200 : random() % 40;
      for (std::size_t i = 0; i < length; ++i) text += tokens[random() % tokens.size()];
      if (random() % 20 != 0) text += end[random() % end.size()];
    }
    if (round % 7 == 3) text += X(170);  // ends in a long line without its line end
    ExpectSameLines(text, "round " + std::to_string(round));
  }
}

// A short text is indexed whole while it is opened; one a byte longer is left to the threads.
TEST(FileText, AShortTextIsIndexedAtOnce) {
  std::string text = testing::NumberedLines(5000);
  while (text.size() < Indexer::kAtOnceBytes) text += text.size() + 2 <= Indexer::kAtOnceBytes ? "z\n" : "\n";
  const auto lines = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
  for (std::int32_t extra : {0, 1}) {
    TextStore store;
    store.file.reset(new FileText(std::make_unique<BytesSource>(text + X(static_cast<std::size_t>(extra))),
                                  AtOnce(ReadMode::Blockread)));
    if (extra == 0) {
      EXPECT_FALSE(store.file->indexing());
    }
    store.file->WaitIndexed();
    RefreshText(store);
    EXPECT_EQ(store.lineCount, lines + extra);
  }
}

// The first screen is there before the index has a line: the indexer is held.
TEST(FileText, FirstLinesBeforeTheIndex) {
  const std::string text = testing::NumberedLines(5000);
  TextStore store;
  FileText::Settings settings = Small(ReadMode::Blockread);
  settings.holdIndexer = true;
  store.file.reset(new FileText(std::make_unique<BytesSource>(text), settings));
  RefreshText(store);
  EXPECT_TRUE(store.file->indexing());
  EXPECT_EQ(store.lineCount, 64);
  LinePlace p = LineAt(store, 0);
  for (int n = 0; n < 26; ++n, p = NextPlace(store, p)) EXPECT_EQ(p.Text(), "Zeile " + std::to_string(n));
  store.file->ReleaseIndexer();
  store.file->WaitIndexed();
  RefreshText(store);
  EXPECT_FALSE(store.file->indexing());
  EXPECT_EQ(store.lineCount, 5000);
  EXPECT_EQ(LineAt(store, 4999).Text(), "Zeile 4999");
  EXPECT_EQ(LineAt(store, 30).Text(), "Zeile 30");
}

// End before the index is done: the last lines are found from the file's end and shown under
// estimated numbers, which take their true values when the index gets there.
TEST(FileText, LastLinesFromTheEndBeforeTheIndex) {
  const std::string text = testing::NumberedLines(100000);
  FileText::Settings settings = Small(ReadMode::Blockread);
  settings.stretchBytes = 1 << 16;
  settings.holdIndexer = true;
  TextStore store;
  store.file.reset(new FileText(std::make_unique<BytesSource>(text), settings));
  ASSERT_TRUE(store.file->ShowLastLines());
  RefreshText(store);
  EXPECT_TRUE(store.file->estimated());
  const std::int32_t last = store.lineCount - 1;
  EXPECT_EQ(LineAt(store, last).Text(), "Zeile 99999");
  EXPECT_EQ(LineAt(store, last - 38).Text(), "Zeile 99961");
  EXPECT_EQ(LineAt(store, last - 39).Text(), "");  // not known yet
  EXPECT_EQ(LineAt(store, 10).Text(), "Zeile 10");
  store.file->ReleaseIndexer();
  store.file->WaitIndexed();
  RefreshText(store);
  EXPECT_FALSE(store.file->estimated());
  EXPECT_EQ(store.file->TakeRenumbering(), 99999 - last);
  EXPECT_EQ(store.lineCount, 100000);
  EXPECT_EQ(LineAt(store, 99999).Text(), "Zeile 99999");
  EXPECT_EQ(LineAt(store, 50000).Text(), "Zeile 50000");
  // A last line longer than the look back: End waits for the index.
  FileText::Settings held = Small(ReadMode::Blockread);
  held.holdIndexer = true;
  FileText waiting(std::make_unique<BytesSource>(text + X(2 << 20)), held);
  EXPECT_FALSE(waiting.ShowLastLines());
  waiting.ReleaseIndexer();
}

// Readln's last lines from the end go when the index finds a Ctrl-Z before them: the text ends
// there, and the view moves to its end.
TEST(FileText, LastLinesOfReadlnGoAtAnEarlierCtrlZ) {
  const std::string text = testing::NumberedLines(50000) + "\x1A" + testing::NumberedLines(50000);
  FileText::Settings settings = Small(ReadMode::Readln);
  settings.stretchBytes = 1 << 16;
  settings.holdIndexer = true;
  TextStore store;
  store.file.reset(new FileText(std::make_unique<BytesSource>(text), settings));
  ASSERT_TRUE(store.file->ShowLastLines());
  RefreshText(store);
  const std::int32_t shown = store.lineCount;
  EXPECT_EQ(LineAt(store, shown - 1).Text(), "Zeile 49999");
  store.file->ReleaseIndexer();
  store.file->WaitIndexed();
  RefreshText(store);
  EXPECT_EQ(store.lineCount, 50000);
  EXPECT_EQ(store.file->TakeRenumbering(), 50000 - shown);
  EXPECT_EQ(LineAt(store, 49999).Text(), "Zeile 49999");
}

// A pipe fed in bursts: what has come is shown, the last line grows as its bytes come, and the
// text ends with the pipe.
TEST(FileText, APipeFedInBursts) {
  class Pipe final : public ByteReader {
  public:
    std::size_t Read(void* buffer, std::size_t count) override {
      long n = ReadSome(buffer, count);
      return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    long ReadSome(void* buffer, std::size_t count) override {
      std::unique_lock lock(mutex_);
      more_.wait(lock, [&] { return !bytes_.empty() || closed_; });
      std::size_t n = std::min(count, bytes_.size());
      bytes_.copy(static_cast<char*>(buffer), n);
      bytes_.erase(0, n);
      return static_cast<long>(n);
    }
    void Write(const std::string& s, bool close = false) {
      std::lock_guard lock(mutex_);
      bytes_ += s;
      closed_ = close;
      more_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable more_;
    std::string bytes_;
    bool closed_ = false;
  };
  auto pipe = std::make_unique<Pipe>();
  Pipe& feed = *pipe;
  auto owned = std::make_unique<StreamSource>(feed, std::move(pipe), std::uint64_t{1} << 30, 64);
  StreamSource& stream = *owned;
  TextStore store;
  store.file.reset(new FileText(std::move(owned), Small(ReadMode::Blockread)));
  std::string whole;
  auto burst = [&](const std::string& s, bool close = false) {
    whole += s;
    feed.Write(s, close);
    while (stream.Size() < whole.size() || (close && !stream.Ended())) stream.WaitForMore(stream.Size());
    store.file->WaitIndexed();
    RefreshText(store);
  };
  burst("eins\nzw");
  EXPECT_EQ(store.file->lines(), 2);
  EXPECT_EQ(LineAt(store, 1).Text(), "zw");
  burst("ei\n" + testing::NumberedLines(500));
  EXPECT_EQ(store.file->lines(), 502);
  EXPECT_EQ(LineAt(store, 1).Text(), "zwei");
  EXPECT_EQ(LineAt(store, 501).Text(), "Zeile 499");
  burst("Schluss", true);
  EXPECT_TRUE(store.file->ended());
  EXPECT_EQ(LineAt(store, 502).Text(), "Schluss");
  EXPECT_EQ(Loaded(ReadMode::Blockread, whole, 0).lines.size(), 503u);
}

// A text that grows is indexed on from its last settled line: an unended last line goes on, a
// CR's LF that comes later starts no empty line, and the lines shown before are renewed.
TEST(FileText, FollowsAGrowingText) {
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    auto owned = std::make_unique<BytesSource>("eins\nzw");
    BytesSource& source = *owned;
    TextStore store;
    store.file.reset(new FileText(std::move(owned), Small(mode)));
    store.file->WaitIndexed();
    RefreshText(store);
    EXPECT_EQ(store.file->lines(), 2);
    EXPECT_EQ(LineAt(store, 1).Text(), "zw");
    const std::string bursts[] = {"ei\r", "\ndrei\n", std::string(30000, 'v') + "\r\n" + testing::NumberedLines(3000)};
    std::string whole = "eins\nzw";
    for (const std::string& burst : bursts) {
      source.Append(burst);
      whole += burst;
      EXPECT_TRUE(RefreshText(store));
      store.file->WaitIndexed();
      RefreshText(store);
      Shown want = Loaded(mode, whole, 0);
      ASSERT_EQ(store.file->lines(), static_cast<std::int64_t>(want.lines.size())) << int(mode);
      LinePlace p = LineAt(store, 0);
      for (std::size_t n = 0; n < want.lines.size(); ++n, p = NextPlace(store, p))
        ASSERT_EQ(p.Text(), want.lines[n]) << "line " << n << ", mode " << int(mode);
    }
    EXPECT_EQ(store.file->size(), whole.size());
  }
}

// A file cut while it is shown: the lines past its new end show empty, and the store says so.
TEST(FileText, FileCutWhileShown) {
  auto owned = std::make_unique<BytesSource>(testing::NumberedLines(40000));
  BytesSource& source = *owned;
  TextStore store;
  store.file.reset(new FileText(std::move(owned), Small(ReadMode::Blockread)));
  store.file->WaitIndexed();
  RefreshText(store);
  EXPECT_EQ(LineAt(store, 30000).Text(), "Zeile 30000");
  source.Truncate(testing::NumberedLines(100).size());
  RefreshText(store);
  EXPECT_TRUE(store.file->shrunk());
  EXPECT_EQ(store.lineCount, 40000);
  EXPECT_EQ(LineAt(store, 99).Text(), "Zeile 99");
  EXPECT_EQ(LineAt(store, 100).Text(), "");
  EXPECT_EQ(LineAt(store, 30000).Text(), "");
}

// An index that cannot grow keeps the lines it has, and says it was cut.
TEST(FileText, IndexCutAtItsBudget) {
  const std::string text = testing::NumberedLines(200000);
  FileText::Settings settings = Small(ReadMode::Blockread);
  settings.stretchBytes = 4096;
  settings.memoryBudget = 16 * 1024;
  TextStore store;
  store.file.reset(new FileText(std::make_unique<BytesSource>(text), settings));
  store.file->WaitIndexed();
  RefreshText(store);
  EXPECT_TRUE(store.file->cut());
  ASSERT_GT(store.lineCount, 1000);
  ASSERT_LT(store.lineCount, 200000);
  EXPECT_LT(store.file->indexedBytes(), text.size());
  const std::int32_t last = store.lineCount - 1;
  EXPECT_EQ(LineAt(store, last).Text(), "Zeile " + std::to_string(last));
}

}  // namespace
}  // namespace sivo
