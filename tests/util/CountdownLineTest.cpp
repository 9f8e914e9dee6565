// The countdown read as one line: the clock face made from the counter's spaced form, and the line going
// blank with the counter.
#include "util/CountdownLine.h"

#include <gtest/gtest.h>

#include "platform/engine/World.h"

namespace {

TEST(CountdownLine, ClockFaceJoinsTheFieldsAndPadsAllButTheFirst) {
  struct Case {
    const char* time;
    const char* face;
  };
  // Fields are joined as they stand, with no range check or carry, so "25 : 60 : 60" keeps its
  // 60s. A lone "7" is a first field and gets no zero, while in "21 : 4 : 9" the 4 and 9 become 04
  // and 09.
  for (const Case c : {Case{"23 : 59 : 59", "23:59:59"}, Case{"0 : 0 : 0", "0:00:00"}, Case{"21 : 4 : 9", "21:04:09"},
                       Case{"25 : 60 : 60", "25:60:60"}, Case{"7", "7"}, Case{"", ""}}) {
    EXPECT_EQ(CountdownLine::ClockFace(c.time), c.face) << c.time;
  }
}

TEST(CountdownLine, ShowsTheLeadAndTimeOnlyWhileTheCountdownHasText) {
  engine::World world;
  engine::Text* counter = nullptr;
  engine::Text* shown = nullptr;
  world.BuildNow([&](engine::World& w) {
    engine::GameObject& o = w.CreateObject("Panel");
    counter = &w.CreateObject("Counter", &o).AddComponent<engine::Text>();
    shown = &w.CreateObject("Line", &o).AddComponent<engine::Text>();
    auto& line = o.AddComponent<CountdownLine>();
    line.countdown = counter;
    line.line = shown;
  });
  // The counter has no text yet, so the lead must not show by itself. Each later change to the
  // counter also needs a frame before the line is read.
  world.Frame(0.016f);
  EXPECT_EQ(shown->text, "");
  counter->text = "23 : 59 : 59";
  world.Frame(0.016f);
  EXPECT_EQ(shown->text, "Next spin in 23:59:59");
  counter->text.clear();
  world.Frame(0.016f);
  EXPECT_EQ(shown->text, "");
}

}  // namespace
