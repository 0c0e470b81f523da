/*
 * Exercises the name file set and the nickname lookup on real files in a test directory. The first
 * group opens and closes the set and compares the files left behind, above all whether the send
 * queue was turned over into .ALT and .AL2 or stayed as it was. The second resolves nicknames
 * through a prepared names file. Answers to prompts are typed in before the call, because the
 * lookup reads them from the console while it runs.
 */
#include "velmora/session/address_lookup.h"
#include "velmora/session/name_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "velmora/session/send_queue.h"
#include "velmora/testing/session_test_fixture.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class NameFilesTest : public testing::SessionTest {
protected:
  // Opens the set and takes one line of the queue, as the queue commands do, so that the queue
  // counts as used in this run.
  void OpenAndRead(std::string_view name) {
    OpenNameFiles(*state, name);
    pc::Str255 line;
    // Raises sendLinesRead above 0, without which CloseNameFiles leaves the queue where it is.
    TakeQueueLine(*state, line);
  }
};

// The fresh .SND is "@@@" and a line end, five bytes, the size by which QueueWasUsed recognises an
// unused queue.
TEST_F(NameFilesTest, SetNameInAnEmptyDirectoryCreatesTheFourFiles) {
  OpenNameFiles(*state, "anna");
  EXPECT_TRUE(state->nameLog.IsOpen() && state->namesFile.IsOpen() && state->sendQueue.IsOpen() &&
              state->sentArchive.IsOpen());
  CloseNameFiles(*state);
  EXPECT_EQ(Get("anna.LOG"), "");
  EXPECT_EQ(Get("anna.OLD"), "");
  EXPECT_EQ(Get("anna.NAM"), "\r\n");
  EXPECT_EQ(Get("anna.SND"), "@@@\r\n");
  // The queue was not used: no generations.
  EXPECT_FALSE(Exists("anna.ALT"));
  EXPECT_FALSE(Exists("anna.AL2"));
  EXPECT_FALSE(state->nameLog.IsOpen() || state->namesFile.IsOpen() || state->sendQueue.IsOpen() ||
               state->sentArchive.IsOpen());
}

// The generations move one step: .ALT replaces .AL2, the queue becomes .ALT and a fresh queue
// takes its place.
TEST_F(NameFilesTest, ClosingAUsedQueueTurnsItOver) {
  Put("anna.SND", "@@@\r\n:bob@x.org\r\nHallo\r\n@@@\r\n");
  Put("anna.ALT", "previous\r\n");
  Put("anna.AL2", "oldest\r\n");
  OpenAndRead("anna");
  CloseNameFiles(*state);
  EXPECT_EQ(Get("anna.AL2"), "previous\r\n");
  EXPECT_EQ(Get("anna.ALT"), "@@@\r\n:bob@x.org\r\nHallo\r\n@@@\r\n");
  EXPECT_EQ(Get("anna.SND"), "@@@\r\n");
  // A second SETNAME starts on the fresh queue and a close leaves the generations alone.
  OpenNameFiles(*state, "anna");
  // Opening set sendLinesRead back to 0 and nothing was read since, so this close turns nothing
  // over.
  CloseNameFiles(*state);
  EXPECT_EQ(Get("anna.AL2"), "previous\r\n");
}

// The queue is larger than a fresh one, so its size alone would allow the turn-over; only the
// missing read holds it back.
TEST_F(NameFilesTest, AQueueThatNothingReadStaysForTheNextRun) {
  // The session failed before it reached the queue: three such runs must not lose the message.
  Put("anna.SND", "@@@\r\n:bob@x.org\r\nHallo\r\n@@@\r\n");
  Put("anna.ALT", "previous\r\n");
  for (int run = 0; run < 3; ++run) {
    OpenNameFiles(*state, "anna");
    CloseNameFiles(*state);
  }
  EXPECT_EQ(Get("anna.SND"), "@@@\r\n:bob@x.org\r\nHallo\r\n@@@\r\n");
  EXPECT_EQ(Get("anna.ALT"), "previous\r\n");
  EXPECT_FALSE(Exists("anna.AL2"));
}

TEST_F(NameFilesTest, TurnOverOfAReadOnlyPreviousQueueKeepsItsContent) {
  Put("anna.SND", "queue\r\n");
  Put("anna.ALT", "previous\r\n");
  // Write permission is taken from the file itself, which must not stop its move to .AL2; it stays
  // readable for the comparison below.
  std::filesystem::permissions("anna.ALT", std::filesystem::perms::owner_read);
  OpenAndRead("anna");
  CloseNameFiles(*state);
  EXPECT_EQ(Get("anna.AL2"), "previous\r\n");
  EXPECT_EQ(Get("anna.ALT"), "queue\r\n");
  EXPECT_EQ(Get("anna.SND"), "@@@\r\n");
}

// The oldest generation has to go before anything is renamed, so a failure at that first step
// leaves .SND and .ALT in their places.
TEST_F(NameFilesTest, TurnOverThatCannotDeleteStopsAndKeepsEveryFile) {
  Put("anna.SND", "queue\r\n");
  Put("anna.ALT", "previous\r\n");
  std::filesystem::create_directory("anna.AL2");  // cannot be deleted as a file
  // With a file inside, the directory cannot be removed as an empty one either.
  Put("anna.AL2/keep", "x");
  OpenAndRead("anna");
  pc::Str255 failure;
  CloseNameFiles(*state, &failure);
  EXPECT_EQ(failure.str(), "Kann anna.AL2 nicht loeschen; Sendedatei bleibt erhalten");
  EXPECT_EQ(Get("anna.SND"), "queue\r\n");
  EXPECT_EQ(Get("anna.ALT"), "previous\r\n");
  EXPECT_EQ(Get("anna.AL2/keep"), "x");
  // The queue is closed before the turn-over starts, so it is closed even when that fails.
  EXPECT_FALSE(state->sendQueue.IsOpen());
}

// Without a failure argument, Deliver writes the text to the console instead of handing it back.
TEST_F(NameFilesTest, FailureWithoutACallerIsShownOnTheConsole) {
  Put("anna.SND", "queue\r\n");
  std::filesystem::create_directory("anna.AL2");
  Put("anna.AL2/keep", "x");
  OpenAndRead("anna");
  CloseNameFiles(*state);
  EXPECT_THAT(Screen(), HasSubstr("Kann anna.AL2 nicht loeschen"));
  EXPECT_EQ(Get("anna.SND"), "queue\r\n");
}

// FileExists is true for a directory, so no fresh queue is created over it, and OpenReading then
// refuses to open it. The names file is opened earlier and is not affected.
TEST_F(NameFilesTest, AQueueThatIsADirectoryIsReportedAndLeftAlone) {
  std::filesystem::create_directory("anna.SND");
  Put("anna.SND/inside", "x");
  pc::Str255 failure;
  OpenNameFiles(*state, "anna", &failure);
  EXPECT_EQ(failure.str(), "Kann anna.SND nicht oeffnen");
  EXPECT_FALSE(state->sendQueue.IsOpen());
  EXPECT_TRUE(state->namesFile.IsOpen());
  // The queue never opened, so closing skips the turn-over.
  CloseNameFiles(*state, &failure);
  EXPECT_FALSE(Exists("anna.ALT"));
  EXPECT_EQ(Get("anna.SND/inside"), "x");
}

TEST(NameEntry, ParsesNicknameAndFirstWordOfTheValue) {
  struct Case {
    const char* line;
    bool entry;
    const char* nickname;
    const char* value;
  };
  // The first colon separates, so "a:b:c" gives nickname A and value "b:c"; the value ends at its
  // first blank after trimming.
  const Case cases[] = {
      {"anna : anna.b Freundin aus Bonn", true, "ANNA", "anna.b"},
      {"  Bob:bob@x.org", true, "BOB", "bob@x.org"},
      {"a:b:c", true, "A", "b:c"},
      {"\x84rger: x@y", true, "\x84RGER", "x@y"},  // an umlaut keeps its case
      {"empty:", true, "EMPTY", ""},
      {"no colon here", false, "", ""},
  };
  for (const Case& c : cases) {
    pc::Str255 nickname, value;
    EXPECT_EQ(ParseNameEntry(c.line, nickname, value), c.entry) << c.line;
    // Without a colon the parser returns before it sets either text, so there is nothing to
    // compare.
    if (!c.entry) continue;
    EXPECT_EQ(nickname.str(), c.nickname) << c.line;
    EXPECT_EQ(value.str(), c.value) << c.line;
  }
}

// The prepared file holds a two-step chain, a line that is no entry, a duplicate nickname, a
// circle of two and an entry without a value.
class LookupTest : public testing::SessionTest {
protected:
  void SetUp() override {
    // The base set-up comes first, as the lines below need its state and directory.
    SessionTest::SetUp();
    Put("anna.NAM",
        "anna : anna.b Freundin\r\n"
        "ohne Doppelpunkt\r\n"
        "anna.b: anna@example.org\r\n"
        "anna.b: second@example.org\r\n"
        "kreis1: kreis2\r\n"
        "kreis2: KREIS1\r\n"
        "leer:\r\n");
    OpenNameFiles(*state, "anna");
  }

  std::string Resolve(std::string_view address) {
    pc::Str255 text(address);
    LookupAddress(*state, text);
    return text.str();
  }
};

TEST_F(LookupTest, ResolvesWithoutAsking) {
  struct Case {
    const char* address;
    const char* resolved;
  };
  // "anna" gives "anna.b", which has no '@' and is looked up in turn; its first entry gives the
  // address. The last case contains '@' and returns before any trimming.
  const Case cases[] = {
      {"anna", "anna@example.org"},         // through anna.b, first entry wins
      {"  Anna  ", "anna@example.org"},     // blanks and case do not matter
      {"ANNA.B", "anna@example.org"},
      {" x @ y ", " x @ y "},               // an address is used as it stands
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.address), c.resolved) << c.address;
  EXPECT_TRUE(machine->keyboard.Empty());
  EXPECT_THAT(Screen(), Not(HasSubstr("Bitte")));
}

// Each answer goes through the same loop as the original text, so NIEMAND is looked up and
// reported before "anna" resolves.
TEST_F(LookupTest, UnknownNicknameAsksForAnAddressOrNickname) {
  TypeLine("niemand");
  TypeLine("anna");
  EXPECT_EQ(Resolve("fritz"), "anna@example.org");
  const std::string screen = Screen();
  EXPECT_THAT(screen, HasSubstr("Nickname FRITZ nicht gefunden\n"
                                "Bitte InterNet-Adresse oder Nickname angeben:niemand\n"
                                "Nickname NIEMAND nicht gefunden\n"));
}

// An empty key has no name to report, so only the prompt appears. "leer" is found, but its empty
// value becomes the next key and leads to the same prompt.
TEST_F(LookupTest, EmptyAddressOrValueOnlyPrompts) {
  TypeLine("   ");
  TypeLine("x@y");
  EXPECT_EQ(Resolve(""), "x@y");
  EXPECT_THAT(Screen(), Not(HasSubstr("nicht gefunden")));
  TypeLine("z@y");
  EXPECT_EQ(Resolve("leer"), "z@y");
  EXPECT_THAT(Screen(), Not(HasSubstr("nicht gefunden")));
}

// KREIS1 leads to KREIS2 and back to KREIS1, which is already in the seen set. The set is cleared
// after each prompt, so typing kreis1 walks the circle once more before it is reported again.
TEST_F(LookupTest, ChainThatComesBackIsDetectedAndAsks) {
  TypeLine("kreis1");  // the user may start the same chain again: asked once more
  TypeLine("a@b");
  EXPECT_EQ(Resolve("kreis1"), "a@b");
  const std::string screen = Screen();
  EXPECT_THAT(screen, HasSubstr("Nickname KREIS1 fuehrt im Kreis\n"));
  // First and last position differ only if the message was shown at least twice.
  EXPECT_NE(screen.find("fuehrt im Kreis"), screen.rfind("fuehrt im Kreis"));
}

TEST_F(LookupTest, WithoutNamesFileAsksUntilOneExists) {
  CloseNameFiles(*state);
  Put("bob.NAM", "b: bob@example.org\r\n");
  TypeLine("fehlt");
  TypeLine("bob");
  EXPECT_EQ(Resolve("B"), "bob@example.org");
  // The prompt opens the whole set under the typed name, send queue included, not just the names
  // file.
  EXPECT_EQ(state->baseName.str(), "bob");
  EXPECT_TRUE(state->sendQueue.IsOpen());
  const std::string screen = Screen();
  EXPECT_THAT(screen, HasSubstr("Gebe Namesdateiname ein (ohne Erweiterung):fehlt\n"
                                "Gebe Namesdateiname ein (ohne Erweiterung):bob\n"));
}

// The last of 100000 entries is reached only by reading through the whole file.
TEST_F(LookupTest, LargeNamesFileAndOverlongLines) {
  CloseNameFiles(*state);
  std::string names(10000, 'x');  // a colon beyond the 255 kept characters: no entry
  names += ":wrong@example.org\r\n";
  names += "lang:" + std::string(300, 'y') + "@example.org\r\n";
  for (int i = 0; i < 100000; ++i)
    names.append("n").append(std::to_string(i)).append(": a").append(std::to_string(i)).append("@e\r\n");
  Put("big.NAM", names);
  OpenNameFiles(*state, "big");
  EXPECT_EQ(Resolve("n99999"), "a99999@e");
  // The value is cut with its line at 255 characters: it lost its '@' and names nobody.
  TypeLine("n5");
  // The cut leaves "lang:" and 250 y, which is then looked up as a nickname, not found, and
  // answered with n5.
  EXPECT_EQ(Resolve("lang"), "a5@e");
  TypeLine("n7");
  EXPECT_EQ(Resolve(std::string(10000, 'x')), "a7@e");
}

}  // namespace
}  // namespace velmora
