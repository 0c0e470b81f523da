/*
 * Checks that German text in UTF-8, Latin-1 or CP437 ends up as the same CP437 bytes. Judgement
 * and conversion are first tested alone on byte strings; then whole texts are loaded in both
 * reading modes and read back from the window, which tests judging, converting and cutting lines
 * together.
 */
#include "viewer/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/display/text_window.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

// German words in each encoding: "Gr\u00FC\u00DFe aus K\u00F6ln".
const std::string kUtf8 = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";
// Split before the e because a hex escape takes every hex digit after it: \xDFe would be one
// value, too large for a char.
const std::string kLatin1 = "Gr\xFC\xDF" "e aus K\xF6ln";
const std::string kCp437 = "Gr\x81\xE1" "e aus K\x94ln";
const std::string kCp437Box = "\xDA\xC4\xC4\xC4\xBF\n\xB3 K\x94ln\n\xC0\xC4\xC4\xC4\xD9\n";
const std::string kAsciiStart = std::string(70000, 'a') + "\n";

// Below 1,000 non-ASCII bytes one invalid byte is allowed. The row with a single F6 therefore
// stays UTF-8, while FC and E4 make two and leave it to the letter count, which is 2 for Latin-1
// against 0 for CP437.
TEST(TextEncoding, Judgement) {
  const struct {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"ASCII", "Hallo Welt\n", TextEncoding::Ascii},
      {"UTF-8", kUtf8, TextEncoding::Utf8},
      {"UTF-8 box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", TextEncoding::Utf8},
      {"a byte-order mark", "\xEF\xBB\xBFHallo", TextEncoding::Utf8},
      {"UTF-8 and one stray byte", kUtf8 + " K\xF6ln", TextEncoding::Utf8},
      {"UTF-8 and two stray bytes", kUtf8 + " \xFC" "ber \xE4rger", TextEncoding::Latin1},
      {"a stray byte in 1,000", std::string(500, 'x') + [] {
         std::string s;
         for (int i = 0; i < 600; ++i) s += "\xC3\xA4";
         // CutCharacterTail drops the last E4 as the lead of an unfinished character. The other E4
         // is then the one invalid byte among 1,201 non-ASCII bytes, and 1201 / 1000 allows just
         // one.
         return s + "\xE4\xE4";
       }(), TextEncoding::Utf8},
      {"Latin-1", kLatin1, TextEncoding::Latin1},
      {"Windows-1252 with quotes", "\x84" + kLatin1 + "\x93 \x80", TextEncoding::Latin1},
      {"CP437", kCp437, TextEncoding::Cp437},
      {"CP437 with a C1 letter inside a word", "Cr\x8Ame", TextEncoding::Cp437},
      {"CP437 box drawing", kCp437Box, TextEncoding::Cp437},
      {"CP437 box pairs valid as UTF-8", "\xC4\xBF K\x94ln \xCD\xBC", TextEncoding::Cp437},
      {"CP437 lines beside words", "Name\xC4\xC4\xC4\xC4 Wert\xC4\xC4\xC4", TextEncoding::Cp437},
      {"ASCII start, umlauts after 64 KB", kAsciiStart + kUtf8, TextEncoding::Utf8},
      {"only the first 64 KB from the first non-ASCII byte", kUtf8 + std::string(70000, 'a') + kLatin1 + kLatin1,
       TextEncoding::Utf8},
      {"a cut character at the end", "Gr\xC3\xBC\xC3", TextEncoding::Utf8},
  };
  for (const auto& c : cases) EXPECT_EQ(JudgeEncoding(c.bytes), c.encoding) << c.what;
}

TEST(TextEncoding, ConversionToCp437) {
  const struct {
    TextEncoding encoding;
    std::string bytes, cp437;
  } cases[] = {
      {TextEncoding::Utf8, kUtf8, kCp437},
      {TextEncoding::Utf8, "5 \xE2\x82\xAC \xF0\x9F\x98\x80", "5 ? ?"},  // no CP437 glyph
      {TextEncoding::Utf8, "K\xF6ln \xC3", "K\xF6ln \xC3"},               // stray bytes as CP437
      {TextEncoding::Utf8, "\xE0\x80\xAF", "\xE0\x80\xAF"},              // overlong: three stray bytes
      {TextEncoding::Latin1, kLatin1, kCp437},
      {TextEncoding::Latin1, "\x84" "a\x93 \x80\x81", "?a? ??"},
      {TextEncoding::Cp437, kCp437Box, kCp437Box},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCp437(c.encoding, c.bytes), c.cp437) << c.bytes;
    std::string inPlace = c.bytes;
    // The conversion runs before resize, which then cuts off the bytes left over behind the
    // result: kUtf8 shrinks from 17 bytes to 14. Writing over the input works because the output
    // never overtakes the reading position.
    inPlace.resize(ToCp437(c.encoding, inPlace.data(), inPlace.size(), inPlace.data()));
    EXPECT_EQ(inPlace, c.cp437) << c.bytes;
  }
}

TEST(TextEncoding, NamesForTheScreen) {
  EXPECT_EQ(NameForScreen("gr\xC3\xBC\xC3\x9F" "e.txt"), "gr\x81\xE1" "e.txt");
  EXPECT_EQ(NameForScreen("\xE2\x82\xAC.txt"), "?.txt");
  EXPECT_EQ(NameForScreen("gr\xFC\xDF" "e.txt"), "gr\xFC\xDF" "e.txt");  // not UTF-8: byte by byte
  EXPECT_EQ(NameForScreen("plain.txt"), "plain.txt");
}

// Each text as the window shows it, in both reading modes.
using ShownTexts = testing::ViewerFixture;

TEST_F(ShownTexts, EveryEncodingShowsAsCp437) {
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t line;  // the line looked at
    std::string shown;
  } cases[] = {
      {"UTF-8", kUtf8 + "\n", 0, kCp437},
      {"Latin-1", kLatin1 + "\r\n", 0, kCp437},
      {"Windows-1252", "\x84" + kLatin1 + "\x93 5 \x80\n", 0, "?" + kCp437 + "? 5 ?"},
      {"CP437", kCp437 + "\n", 0, kCp437},
      {"UTF-8 and a stray byte", kUtf8 + "\nM\xC3\xBCnchen, K\xF6ln\n", 1, "M\x81nchen, K\xF6ln"},
      {"CP437 box drawing", kCp437Box, 1, "\xB3 K\x94ln"},
      {"UTF-8 box drawing and umlauts", "\xE2\x94\x8C\xE2\x94\x80 " + kUtf8 + " \xE2\x94\x80\xE2\x94\x90\n", 0,
       "\xDA\xC4 " + kCp437 + " \xC4\xBF"},
      {"ASCII start, umlauts after 64 KB", kAsciiStart + kLatin1 + "\n", 1, kCp437},
      {"a byte-order mark", "\xEF\xBB\xBF" + kUtf8 + "\n", 0, kCp437},
  };
  for (const auto& c : cases) {
    for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
      Show(c.bytes, mode);
      std::int32_t line = c.line;
      if (mode == ReadMode::Blockread && c.line > 0 && c.bytes.size() > 70000) line = 438;  // 70,000 in 160s
      viewer.view.topLine = line;
      RenderLines(viewer, line, line + kWindowRows - 1, true);
      // Reads one cell past the text and expects a NUL there, so leftover bytes or a carriage
      // return shown after the text would fail.
      EXPECT_EQ(WindowText(0, 0, static_cast<int>(c.shown.size()) + 1), c.shown + '\0') << c.what << " " << int(mode);
    }
  }
}

// The cuts count CP437 characters, after the conversion.
TEST(TextEncoding, LinesAreCutInCp437Characters) {
  // 300 characters in 600 bytes: a cut counted in bytes would end the Readln line after 127
  // characters and half of another, and the first Blockread line after 80.
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";
  const std::string converted(300, '\x81');
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    TextStore store;
    testing::StringReader reader(umlauts + "\n");
    MemoryBudget budget(std::uint64_t{1} << 32);
    LoadText(mode, store, reader, budget);
    if (mode == ReadMode::Readln) {
      EXPECT_EQ(LineAt(store, 0).Text(), converted.substr(0, 255));
    } else {
      EXPECT_EQ(LineAt(store, 0).Text(), converted.substr(0, 160));
      EXPECT_EQ(LineAt(store, 1).Text(), converted.substr(0, 140));
    }
    ReleaseText(store);
  }
}

}  // namespace
}  // namespace sivo
