/*
 * Builds an argv by hand and checks that FromMain drops the program name, that numbers outside 1
 * to Count give an empty string, and that argc 0 gives no parameters.
 */
#include "platform/dos/program_args.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(ProgramArgs, ParametersCountFromOneAfterTheProgramName) {
  char prog[] = "velmora", a[] = "ANRUF", b[] = "KB";
  char* argv[] = {prog, a, b, nullptr};
  ProgramArgs args = ProgramArgs::FromMain(3, argv);
  EXPECT_EQ(args.Count(), 2);
  EXPECT_EQ(args.Param(1), "ANRUF");
  EXPECT_EQ(args.Param(2), "KB");
  for (int outside : {-1, 0, 3}) EXPECT_EQ(args.Param(outside), "") << outside;
  EXPECT_EQ(ProgramArgs::FromMain(0, argv).Count(), 0);
}

}  // namespace
}  // namespace pc
