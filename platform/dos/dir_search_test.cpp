/*
 * Tries the wildcard matcher on plain strings, then runs whole searches against real files made in
 * a scratch directory. The fixture's helper drives a search to its end and returns the names in
 * the order given, so the mask, sorting and path tests can compare complete lists. The remaining
 * tests call FindFirst and FindNext directly, to look at an entry's fields and at what a second
 * search leaves of the first.
 */
#include "platform/dos/dir_search.h"

#include <sys/time.h>
#include <time.h>

#include <string>
#include <vector>

#include "platform/dos/dos_clock.h"
#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

// Name and pattern are each split at their last dot and the halves compared apart. "README" fits
// "*.*" because its empty extension satisfies the second '*', while "README.TXT" fails "*" because
// that pattern's extension is empty and "TXT" is left over.
TEST(DosPattern, MatchesAsDosDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"VELMORA.LOG", "VELMORA.LOG", true},
      {"velmora.log", "VELMORA.LOG", true},
      {"VELMORA.LOG", "VELMORA.LO", false},
      {"VELMORA.LOG", "VELMORA", false},
      {"README", "README", true},
      {"README", "*.*", true},
      {"README", "*", true},
      {"README.TXT", "*", false},
      {"README", "*.", true},
      {"A.TXT", "*.TXT", true},
      {"A.TXT", "*.txt", true},
      {"A.TXTX", "*.TXT", false},
      {"NOTES.TXT", "N*.T*", true},
      {"NOTES.TXT", "N*S.TXT", true},  // after * the field is not looked at
      {"NOTES.TXT", "?OTES.TXT", true},
      {"OTES.TXT", "?OTES.TXT", false},
      {"AB.TXT", "A?.TXT", true},
      {"A.TXT", "A?.TXT", true},  // ? past the end matches nothing
      {"ABC.TXT", "A?.TXT", false},
      {"A.T", "A.T??", true},
      {"archive.tar.gz", "*.gz", true},
      {"archive.tar.gz", "archive.tar.gz", true},
      {"archive.tar.gz", "*.tar", false},
      {".profile", ".profile", true},
      {".profile", "*.*", true},
      {"X\x81.TXT", "X\x81.*", true},
      {"x\x81.txt", "X\x9A.TXT", false},  // only the letters a to z fold
      {"", "*.*", true},
      {"A", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

class DirSearchTest : public testing::ScratchDir {
protected:
  // FindFirst already delivers an entry, so its name is stored before FindNext is asked for
  // another.
  static std::vector<std::string> Names(std::string_view pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    DirSearch search;
    DirEntry e;
    for (bool found = search.FindFirst(pattern, mask, e); found; found = search.FindNext(e))
      names.push_back(e.name);
    return names;
  }
};

TEST_F(DirSearchTest, AttributeMaskAndOrder) {
  Put("b.snd", "1");
  Put("A.SND", "22");
  Put("c.txt", "");
  std::filesystem::create_directory("Sub.snd");
  // The link's name fits the pattern, but stat on its missing target fails, so even kAnyFile must
  // not list it.
  std::filesystem::create_symlink("nirgends", "dangling.snd");
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("*.SND", attr::kArchive), (V{"A.SND", "b.snd"}));
  // Ordinary files need no bit in the mask: the archive bit is not among those that can exclude an
  // entry.
  EXPECT_EQ(Names("*.SND", 0), (V{"A.SND", "b.snd"}));
  // Sorting folds case first. In plain byte order "Sub.snd" would come before "b.snd", since 'S'
  // is 0x53 and 'b' is 0x62.
  EXPECT_EQ(Names("*.snd", attr::kAnyFile), (V{"A.SND", "b.snd", "Sub.snd"}));
  EXPECT_EQ(Names("*.*", attr::kDirectory), (V{"A.SND", "b.snd", "c.txt", "Sub.snd"}));
  EXPECT_EQ(Names("C.TXT", attr::kArchive), (V{"c.txt"}));
  EXPECT_EQ(Names("SUB.SND", attr::kArchive), V{});
  EXPECT_EQ(Names("*.xyz", attr::kAnyFile), V{});
}

TEST_F(DirSearchTest, GivesSizeDateTimeAndAttributes) {
  Put("Daten.Bin", std::string(1234, 'x'));
  tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2 - 1;
  local.tm_mday = 29;
  local.tm_hour = 23;
  local.tm_min = 58;
  local.tm_sec = 17;
  // With -1 mktime works out daylight saving itself, so the hour reads back as 23 in the local
  // zone.
  local.tm_isdst = -1;
  timeval times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimes("Daten.Bin", times), 0);
  std::filesystem::permissions("Daten.Bin", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  DirSearch search;
  DirEntry e;
  ASSERT_TRUE(search.FindFirst("daten.bin", attr::kArchive, e));
  EXPECT_EQ(e.name, "Daten.Bin");
  EXPECT_EQ(e.size, 1234u);
  EXPECT_EQ(e.attributes, attr::kArchive | attr::kReadOnly);
  // Packing halves the seconds: 17 / 2 and 16 / 2 both give 8, so the two times pack alike.
  EXPECT_EQ(e.packedTime, PackDateTime({2024, 2, 29, 23, 58, 16, 0}));
  EXPECT_FALSE(search.FindNext(e));
}

TEST_F(DirSearchTest, PatternWithADirectoryPart) {
  std::filesystem::create_directories("Texte/Alt");
  Put("Texte/Brief.txt", "x");
  Put("Texte/Alt/alt.txt", "x");
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("TEXTE\\*.TXT", attr::kArchive), V{"Brief.txt"});
  EXPECT_EQ(Names("texte/alt/*.*", attr::kArchive), V{"alt.txt"});
  EXPECT_EQ(Names("texte/*.*", attr::kAnyFile), (V{"Alt", "Brief.txt"}));
  EXPECT_EQ(Names("fehlt/*.*", attr::kAnyFile), V{});
  // Nothing follows the slash, so the name pattern is empty and FindFirst returns false without
  // opening the directory.
  EXPECT_EQ(Names("texte/", attr::kAnyFile), V{});
}

TEST_F(DirSearchTest, ANewSearchStartsOver) {
  Put("a.txt", "");
  Put("b.txt", "");
  DirSearch search;
  DirEntry e;
  ASSERT_TRUE(search.FindFirst("*.txt", attr::kArchive, e));
  // The first search still has "b.txt" pending here; if its list survived, the FindNext below
  // would find an entry.
  ASSERT_TRUE(search.FindFirst("b.*", attr::kArchive, e));
  EXPECT_EQ(e.name, "b.txt");
  EXPECT_FALSE(search.FindNext(e));
  EXPECT_FALSE(search.FindFirst("fehlt.txt", attr::kArchive, e));
  EXPECT_FALSE(search.FindNext(e));
}

}  // namespace
}  // namespace pc
