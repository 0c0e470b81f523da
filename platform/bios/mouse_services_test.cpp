#include "platform/bios/mouse_services.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(MouseServices, WithoutAMouseResetAnswersNone) {
  auto m = MakeTestMachine();
  MouseResetResult r = MouseReset(*m);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  m->mouse.Move(0, 100);
  EXPECT_EQ(MouseReadPosition(*m).y, 0);
}

TEST(MouseServices, MotionInMickeysWithinTheRanges) {
  auto m = MakeTestMachine();
  m->mouse.SetPresent(true);
  MouseResetResult r = MouseReset(*m);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, Mouse::kButtons);
  EXPECT_EQ(MouseReadPosition(*m).x, 320);
  MouseSetHorizontalRange(*m, 200, 0);  // the other way round
  MouseSetVerticalRange(*m, 0, 200);
  EXPECT_EQ(MouseReadPosition(*m).x, 200);
  MouseSetPosition(*m, 100, 100);
  m->mouse.Move(-9, 41);  // a mickey a point across, two down; the rest is kept
  MousePosition p = MouseReadPosition(*m);
  EXPECT_EQ(p.x, 91);
  EXPECT_EQ(p.y, 120);
  m->mouse.Move(-1, 7);
  p = MouseReadPosition(*m);
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.y, 124);
  m->mouse.Move(0, -10000);
  EXPECT_EQ(MouseReadPosition(*m).y, 0);
  m->mouse.SetButton(0, true);
  m->mouse.SetButton(2, true);
  EXPECT_EQ(MouseReadPosition(*m).buttons, 5);
}

// A pointer on the shown screen places the position: the 25 rows of a terminal span 0 to 200.
TEST(MouseServices, APointerOnTheScreenSpansTheRanges) {
  auto m = MakeTestMachine();
  m->mouse.SetPresent(true);
  MouseReset(*m);
  MouseSetVerticalRange(*m, 0, 200);
  const struct { int row; int y; } rows[] = {{0, 0}, {11, 92}, {12, 100}, {13, 108}, {14, 117}, {24, 200}};
  for (const auto& r : rows) {
    m->mouse.PointAt(40, 79, r.row, 24);
    EXPECT_EQ(MouseReadPosition(*m).y, r.y) << r.row;
  }
  EXPECT_FALSE(m->mouse.InUse(m->Now() + Mouse::kInUseMs));
  EXPECT_TRUE(m->mouse.InUse(m->Now()));
}

}  // namespace
}  // namespace pc
