/*
 * Provokes real file failures and counts the messages on the screen. One test puts a directory
 * where an output file belongs, so that creating the file fails. The other limits the file size in
 * a forked child, which sends its exit code and screen through a pipe; the parent then reads the
 * log files the child left on disk.
 */
#include "velmora/session/file_trouble.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "velmora/testing/interpreter_test_support.h"
#include "velmora/testing/line_session_fixture.h"

namespace velmora {
namespace {

// The search resumes one character after each hit, so overlapping hits count too.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A directory where the file should go: it cannot be created, also for root.
class FileCreation : public testing::InterpreterTest {};

TEST_F(FileCreation, AFileThatCannotBeCreatedIsSaidOnceAndEndsTheRunWithCode1) {
  struct Case {
    const char* obstacle;
    const char* script;
    const char* message;
  };
  // Scripts that repeat a command run into the same obstacle twice, yet the message may appear
  // once only.
  const Case cases[] = {
      {"VELMORA.LOG", "LOGALL NEW\nLOGALL OLD\n", "VELMORA.LOG kann nicht angelegt werden."},
      {"anna.LOG", "SETNAME \"anna\"\nSETNAME \"anna\"\n", "anna.LOG kann nicht angelegt werden."},
      {"anna.OLD", "SETNAME \"anna\"\n", "anna.OLD kann nicht angelegt werden."},
      {"LASTCONN.DAT", "CONNECTION ESTABLISHED\n", "LASTCONN.DAT kann nicht angelegt werden."},
      {"CONNECTS.DAT", "CONNECTION CLOSED\nCONNECTION CLOSED\n",
       "CONNECTS.DAT kann nicht angelegt werden."},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directory(c.obstacle);
    machine = pc::MakeTestMachine();
    EXPECT_EQ(RunProgram(std::string(c.script) + "ECHO \"weiter\"\n"), 1) << c.obstacle;
    EXPECT_EQ(Count(Screen(), c.message), 1u) << Screen();
    EXPECT_TRUE(ScreenHas("weiter")) << c.obstacle;  // the script went on
    // Removes the obstacle along with whatever the run wrote, so the next case starts in an empty
    // directory.
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry);
  }
}

// A disk that fills up: the size limit holds only in a child process, which runs the session.
class FileWriting : public testing::LineSession {};

TEST_F(FileWriting, AWriteThatFailsIsSaidOnceAndWhatCameBeforeStays) {
  constexpr rlim_t kLimit = 4096;
  std::string hidden;  // removed from the screen by the escape filter, logged raw
  // 4000 times 3 bytes is 12000, well past the limit of 4096.
  for (int i = 0; i < 4000; ++i) hidden += "\x1bG0";
  line->DeliverAt(100, hidden + "ENDE");
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(toParent[0]);
    // By default this signal kills the process at the limit; ignored, it lets the write return an
    // error that the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kLimit, kLimit};
    // The limit applies to files, not to the pipe, so the report below still gets through.
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = Run(
        "SETUP COM2 9600 8 N 1 4 BUFFER\n"
        "LOGALL NEW\n"
        "SETNAME \"anna\"\n"
        "WRITELNLOG \"Brief 1\"\n"
        "RECEIVE A \"ENDE\" \"\"\n"
        "WRITELNLOG \"Brief 2\"\n"
        "ECHO \"fertig\"\n");
    std::string report = std::to_string(code) + "\n" + Screen();
    [[maybe_unused]] ssize_t n = write(toParent[1], report.data(), report.size());
    // Leaves at once, so the child neither returns into the test runner nor runs the remaining
    // tests a second time.
    _exit(0);
  }
  // While the parent holds a write end of its own, read would never see the end of the data.
  close(toParent[1]);
  std::string report;
  char buffer[4096];
  // Reads before waiting for the child: a report larger than the pipe's buffer would otherwise
  // block both sides.
  for (ssize_t n; (n = read(toParent[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(toParent[0]);
  int status = 0;
  waitpid(child, &status, 0);

  EXPECT_EQ(report.substr(0, 2), "1\n") << report;
  EXPECT_EQ(Count(report, "VELMORA.LOG konnte nicht vollstaendig geschrieben werden."), 1u) << report;
  EXPECT_EQ(Count(report, "anna.LOG konnte nicht vollstaendig geschrieben werden."), 1u) << report;
  EXPECT_NE(report.find("fertig"), std::string::npos);
  const std::string sessionLog = Get("VELMORA.LOG");
  // Compared with EXPECT_TRUE, so a failure prints the size and not thousands of escape bytes.
  EXPECT_TRUE(sessionLog == hidden.substr(0, kLimit)) << sessionLog.size();
  const std::string nameLog = Get("anna.LOG");
  EXPECT_EQ(nameLog.size(), kLimit);
  EXPECT_EQ(nameLog.substr(0, 9), "Brief 1\r\n");
  EXPECT_EQ(nameLog.find("Brief 2"), std::string::npos);
}

}  // namespace
}  // namespace velmora
