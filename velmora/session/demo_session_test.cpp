/*
 * Runs the shipped example script from start to log-off against a simulated line and checks the
 * exit code and the session log.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/modem/demo_line.h"
#include "velmora/testing/line_session_fixture.h"

namespace velmora {
namespace {

using DemoSession = testing::LineSession;

// The example of `make demo`, against the built-in demo line, on the virtual clock.
TEST_F(DemoSession, ExampleScriptSendsAMessageAndLogsOff) {
  // Found relative to this source file, not to the working directory.
  auto example = std::filesystem::path(__FILE__).parent_path() / "../../examples/DEMO.VLM";
  machine->SetComLine(1, std::make_unique<pc::host::DemoLine>(machine->clock()));
  std::string script = Get(example.string());
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(Run(script), 0);
  std::string log = Get("VELMORA.LOG");
  for (const char* piece : {">>>ATZ\r<<<", "CONNECT 9600", "Name: ", ">>>MAIL freund@example.org\r<<<",
                            "Nachricht an freund@example.org angenommen.", "NO CARRIER"}) {
    EXPECT_NE(log.find(piece), std::string::npos) << piece << "\n" << log;
  }
  // MiniTerminal writes its marker to an open log, so its absence shows the script never fell back
  // to manual control.
  EXPECT_EQ(log.find("MiniTerm"), std::string::npos);
}

}  // namespace
}  // namespace velmora
