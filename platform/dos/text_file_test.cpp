/*
 * Runs TextFile against files on disk. The reading cases mostly go through ReadAll, which stores
 * the bytes in in.txt and loops on Eof and ReadLine once per buffer size, so that one table row
 * checks several openings. The writing cases look at the file between calls, to tell what is still
 * buffered from what has reached the disk. Failed opens, reopening and a device that refuses its
 * bytes are covered as well.
 */
#include "platform/dos/text_file.h"

#include <string>
#include <vector>

#include "platform/dos/text_lines.h"
#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

using Lines = std::vector<std::string>;

class TextFileTest : public testing::ScratchDir {
protected:
  // Every line the reader gives for the bytes, as the script reader loops: until Eof. The file is
  // read in pieces of several sizes, so that line ends, Ctrl-Z and UTF-8 characters also fall on
  // the borders of pieces; every size must give the same lines.
  static Lines ReadAll(const std::string& bytes, TextEncoding encoding = TextEncoding::UserText) {
    Put("in.txt", bytes);
    Lines first;
    for (std::size_t bufferSize : {128, 1, 2, 3, 5, 4096, 70000}) {
      TextFile f;
      EXPECT_TRUE(f.OpenRead("in.txt", bufferSize, encoding));
      Lines lines;
      // The guard ends the loop after 1000 lines, so that an Eof that stays false shows up as a
      // failed comparison instead of a hanging test. No case here may therefore hold more lines
      // than that.
      for (int guard = 0; !f.Eof() && guard < 1000; ++guard) lines.push_back(f.ReadLine().str());
      // 128 stands first in the list, so its lines are set before the comparison below and serve
      // as the reference for the other sizes. It has to keep that place.
      if (bufferSize == 128) first = lines;
      EXPECT_EQ(lines, first) << "pieces of " << bufferSize;
    }
    return first;
  }
};

struct ReadCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

TEST_F(TextFileTest, LineEndsAndCtrlZ) {
  const std::string z(1, '\x1A');
  // A CR takes the next character with it only if that is an LF. In "a\r\r\nb" the first CR ends
  // "a" alone and the second pairs with the LF to end an empty line, while in "a\n\rb" the LF and
  // the CR each end a line. The NUL row passes the length 8, as the literal would otherwise stop
  // at its first NUL.
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"lone LF", "eins\nzwei\n", {"eins", "zwei"}},
      {"lone CR", "eins\rzwei\r", {"eins", "zwei"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"no final line end", "letzte", {"letzte"}},
      {"Ctrl-Z ends the text", "a\r\nb" + z + "c\r\nd\r\n", {"a", "b"}},
      {"Ctrl-Z at the start", z + "a\r\n", {}},
      {"Ctrl-Z after the last end", "a\r\n" + z, {"a"}},
      {"CR before Ctrl-Z", "a\r" + z + "\nb", {"a"}},
      {"NUL is a character",
       std::string("a\0b\r\n\0\r\n", 8),
       {std::string("a\0b", 3), std::string(1, '\0')}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.what;
}

TEST_F(TextFileTest, LongLinesKeepTheirFirst255) {
  std::string huge(100000, 'x');
  huge[0] = 'A';
  huge[254] = 'B';
  huge[255] = 'C';
  // The four lines cover a cut far beyond the limit, a short line right after it, a line of
  // exactly 255 that loses nothing, and one of 256 that loses its last character at the end of the
  // text.
  Lines lines = ReadAll(huge + "\r\nnext\n" + std::string(255, 'y') + "\r" + std::string(256, 'z'));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].front(), 'A');
  EXPECT_EQ(lines[0].back(), 'B');  // the 256th character is already cut
  EXPECT_EQ(lines[1], "next");      // the rest of the long line was skipped, not a line of its own
  EXPECT_EQ(lines[2], std::string(255, 'y'));
  EXPECT_EQ(lines[3], std::string(255, 'z'));
}

TEST_F(TextFileTest, UserTextInUtf8BecomesCp437) {
  // Several literals are split before an "e" or "E" because a hex escape takes in every hex digit
  // that follows: "\x9Fe" would be read as one escape, not as a byte and a letter.
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::string line;
  } cases[] = {
      {"UTF-8 umlauts",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x94\x80",
       TextEncoding::UserText,
       "Gr\x81\xE1"
       "e \xC4"},
      {"not in CP437", "\xE2\x82\xAC 5", TextEncoding::UserText, "? 5"},
      {"CP437 bytes stand",
       "Gr\x81\xE1"
       "e",
       TextEncoding::UserText,
       "Gr\x81\xE1"
       "e"},
      {"invalid UTF-8 stands", "\xC3\xBC \xFF", TextEncoding::UserText, "\xC3\xBC \xFF"},
      {"CP437 file not converted",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       TextEncoding::Cp437,
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"garbage after Ctrl-Z ignored", "\xC3\xBC\x1A\xFF", TextEncoding::UserText, "\x81"},
      {"byte-order mark skipped", "\xEF\xBB\xBF" "ECHO", TextEncoding::UserText, "ECHO"},
      {"byte-order mark before umlauts", "\xEF\xBB\xBFGr\xC3\xBC", TextEncoding::UserText, "Gr\x81"},
      {"byte-order mark of a CP437 file stands", "\xEF\xBB\xBFx", TextEncoding::Cp437, "\xEF\xBB\xBFx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadAll(c.bytes + "\r\n", c.encoding), Lines{c.line}) << c.what;
}

TEST_F(TextFileTest, TheFirst64KBDecideTheEncoding) {
  // One byte short of the judged range, so that what is put before or after it decides what falls
  // inside. After 65535 letters the first byte of the umlaut is the last one judged and its second
  // lies outside; the cut character still counts as UTF-8. With one more "a" the range is pure
  // ASCII, and the umlaut behind it stays as two raw bytes.
  const std::string ascii(kUtf8JudgedBytes - 1, 'a');
  const std::string umlaut = "\xC3\xBC";
  struct Case {
    const char* what;
    std::string bytes;
    std::string lastLine;
  } cases[] = {
      {"UTF-8 start, an invalid byte later", umlaut + ascii + "\r\n\xFF" + umlaut, "?\x81"},
      {"ASCII start, UTF-8 later", ascii + "a\r\n" + umlaut, umlaut},
      {"a character across the border", ascii + umlaut + "\r\n" + umlaut, "\x81"},
      {"byte-order mark skipped", "\xEF\xBB\xBF" + umlaut, "\x81"},
      {"byte-order mark of an ASCII text", "\xEF\xBB\xBF" "ab", "ab"},
  };
  for (const Case& c : cases) {
    Lines lines = ReadAll(c.bytes);
    ASSERT_FALSE(lines.empty()) << c.what;
    // The last line is compared because the long first one is cut at 255 characters and would not
    // show how the later bytes were converted.
    EXPECT_EQ(lines.back(), c.lastLine) << c.what;
  }
}

TEST_F(TextFileTest, CutAt255AppliesAfterConversion) {
  std::string utf8;
  for (int i = 0; i < 300; ++i) utf8 += "\xC3\xBC";  // 300 characters, 600 bytes
  // Cutting the raw bytes first would leave 127 umlauts and half of another instead of 255
  // characters.
  EXPECT_EQ(ReadAll(utf8), Lines{std::string(255, '\x81')});
}

TEST_F(TextFileTest, OpensWithoutRegardToCase) {
  Put("Script.VLM", "WRITE\r\n");
  TextFile f;
  ASSERT_TRUE(f.OpenRead("SCRIPT.vlm"));
  EXPECT_EQ(f.ReadLine(), "WRITE");
}

TEST_F(TextFileTest, FailedOpensReportAndWritesVanish) {
  TextFile f;
  EXPECT_FALSE(f.OpenRead("fehlt.txt"));
  EXPECT_FALSE(f.IsOpen());
  // With no file open, Eof is true and ReadLine gives an empty string, so a reading loop ends at
  // once even if the failed open went unnoticed.
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.ReadLine(), "");
  std::filesystem::create_directory("ordner");
  EXPECT_FALSE(f.OpenRead("ordner"));
  EXPECT_FALSE(f.Create("ordner"));
  EXPECT_FALSE(f.Create("no/such/dir.txt"));
  // Without an open file Write returns before it buffers anything, and Flush and Close have
  // nothing to act on.
  f.WriteLine("verloren");
  f.Flush();
  f.Close();
  EXPECT_FALSE(Exists("no"));
}

TEST_F(TextFileTest, WritingBuffersUpToTheCallersSize) {
  TextFile f;
  ASSERT_TRUE(f.Create("out.txt", 16));
  f.WriteLine("kurz");
  EXPECT_EQ(Get("out.txt"), "");  // still in the buffer
  // "kurz" and its CR LF make 6 bytes, under the 16 of the buffer. These ten bring it to exactly
  // 16, and reaching the size is enough to write it out.
  f.Write("0123456789");
  EXPECT_EQ(Get("out.txt"), "kurz\r\n0123456789");  // the buffer filled up
  f.WriteLine("\x81");
  f.Flush();
  EXPECT_EQ(Get("out.txt"), "kurz\r\n0123456789\x81\r\n");
  f.Write("rest");
  f.Close();
  EXPECT_EQ(Get("out.txt"), "kurz\r\n0123456789\x81\r\nrest");
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(TextFileTest, DestructorFlushes) {
  {
    TextFile f;
    // The buffer is far larger than the text, so the bytes can reach the file only through the
    // destructor's Close.
    ASSERT_TRUE(f.Create("out.txt", 1024));
    f.WriteLine("a");
  }
  EXPECT_EQ(Get("out.txt"), "a\r\n");
}

TEST_F(TextFileTest, CreateEmptiesAndAppendExtends) {
  Put("log.txt", "alt\r\n");
  TextFile f;
  // The name differs in case from the file on disk; had it not been resolved, a second file would
  // be created and log.txt would stay as it was.
  ASSERT_TRUE(f.Append("LOG.TXT"));
  f.WriteLine("neu");
  f.Close();
  EXPECT_EQ(Get("log.txt"), "alt\r\nneu\r\n");
  ASSERT_TRUE(f.Create("log.txt"));
  f.Close();
  EXPECT_EQ(Get("log.txt"), "");
  ASSERT_TRUE(f.Append("fehlte.txt"));
  f.WriteLine("x");
  f.Close();
  EXPECT_EQ(Get("fehlte.txt"), "x\r\n");
}

TEST_F(TextFileTest, AppendGoesBeforeAClosingCtrlZ) {
  // Text behind a Ctrl-Z would be invisible to every reader.
  Put("dos.txt", "alt\r\n\x1A");
  TextFile f;
  // The closing Ctrl-Z is cut off during the open, before anything is written, so the new line
  // starts where it stood.
  ASSERT_TRUE(f.Append("dos.txt"));
  f.WriteLine("neu");
  f.Close();
  EXPECT_EQ(Get("dos.txt"), "alt\r\nneu\r\n");
  EXPECT_EQ(ReadAll(Get("dos.txt")), (Lines{"alt", "neu"}));
}

TEST_F(TextFileTest, ReopeningAnOpenFileClosesTheFirst) {
  TextFile f;
  ASSERT_TRUE(f.Create("a.txt", 1024));
  f.WriteLine("a");
  Put("b.txt", "b\n");
  ASSERT_TRUE(f.OpenRead("b.txt"));
  // With 1024 bytes of buffer the line was still in memory; the Close at the start of OpenRead
  // wrote it out.
  EXPECT_EQ(Get("a.txt"), "a\r\n");
  EXPECT_EQ(f.ReadLine(), "b");
  // A file open for reading ignores writes, which the unchanged b.txt confirms after closing.
  f.WriteLine("not while reading");
  f.Close();
  EXPECT_EQ(Get("b.txt"), "b\n");
}

TEST_F(TextFileTest, AFailedWriteIsToldOnceAndWhatFollowsIsDropped) {
  // /dev/full takes the open and refuses every byte, as a full disk does.
  TextFile f;
  std::vector<std::string> told;
  f.SetWriteFailureNotice([&told](std::string_view name) { told.emplace_back(name); });
  ASSERT_TRUE(f.Create("/dev/full", 4));
  EXPECT_FALSE(f.WriteFailed());
  // "eins" fills the buffer of 4, so it is flushed at once and fails. From then on Write returns
  // early: the CR LF and "zwei" are not even buffered, and Close finds nothing to flush that could
  // raise a second notice.
  f.WriteLine("eins");
  f.WriteLine("zwei");
  f.Close();
  // The flag outlasts Close, so a caller can ask after closing; the next successful opening clears
  // it.
  EXPECT_TRUE(f.WriteFailed());
  EXPECT_EQ(told, (Lines{"/dev/full"}));
  // A new opening starts afresh.
  ASSERT_TRUE(f.Create("ok.txt"));
  f.WriteLine("gut");
  f.Close();
  EXPECT_FALSE(f.WriteFailed());
  EXPECT_EQ(Get("ok.txt"), "gut\r\n");
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace pc
