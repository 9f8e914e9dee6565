// Scripts of timed inputs: what they accept, the line of what they refuse, and that a recording reads back.
#include <gtest/gtest.h>

#include "SimOptions.h"
#include "SimScript.h"

namespace {

// Nine lines give seven steps: the comment and the blank line yield none, and the carriage return
// after "down" must not become part of the word.
TEST(SimScript, StepsReadBackFromTheirOwnFormat) {
  const char* text =
      "# level 1\n"
      "@0 slider Slider 2\n"
      "\n"
      "@120 press Brake\n"
      "@120 key space down\r\n"
      "@121 key space up\n"
      "@400 slider Slider 0.3\n"
      "@401 pointer down 640 160 2\n"
      "@402 pointer up 640.5 160 0\n";
  const ScriptParse parsed = ParseScript(text);
  ASSERT_TRUE(parsed.steps) << parsed.error;
  ASSERT_EQ(parsed.steps->size(), 7u);
  EXPECT_EQ(parsed.steps->at(5).pointer, 2);
  std::string again;
  for (const ScriptStep& s : *parsed.steps) again += FormatStep(s) + "\n";
  // A pointer number of 0 is left out when written, so the last step loses its final field while
  // the 2 before it stays.
  EXPECT_EQ(again, "@0 slider Slider 2\n@120 press Brake\n@120 key space down\n@121 key space up\n@400 slider Slider 0.3\n"
                   "@401 pointer down 640 160 2\n@402 pointer up 640.5 160\n");
  // Comparing steps, not text, shows that a missing pointer number reads as 0 and that 0.3
  // survives the round trip.
  EXPECT_EQ(ParseScript(again).steps, parsed.steps);
}

TEST(SimScript, ABrokenLineIsNamedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case c : {Case{"press OnPlay\n", "line 1: a step starts with @FRAME"},
                       Case{"@5 press A\n@4 press B\n", "line 2: frame 4 comes before"},
                       Case{"@-1 press A\n", "line 1: a step starts with @FRAME"},
                       Case{"@1 slider S high\n", "line 1: slider value 'high'"},
                       Case{"@1 slider S nan\n", "line 1: slider value 'nan'"},
                       Case{"@1 key hyper down\n", "line 1: no key named 'hyper'"},
                       Case{"@1 key j sideways\n", "line 1: a key goes 'down' or 'up'"},
                       Case{"@1 pointer down 1 2 -1\n", "line 1: a pointer's number is a whole number"},
                       Case{"@1 pointer down 1 2 3 4\n", "line 1: expected 'press WIDGET'"},
                       Case{"\n\n@1 jump\n", "line 3: expected 'press WIDGET'"}}) {
    const ScriptParse p = ParseScript(c.text);
    // One bad line refuses the whole script: in the second case the valid first step is not handed
    // back either.
    EXPECT_FALSE(p.steps) << c.text;
    // Finding the text at position 0 makes it a required prefix; the message may go on after it.
    EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
  }
}

TEST(SimOptions, LevelRunsTakeTheirOptionsAndRefuseHalfOfThem) {
  const SimParse good = ParseSimOptions({"--level", "10", "--train", "4", "--autoplay", "--transcript", "t.txt"});
  ASSERT_TRUE(good.options) << good.error;
  EXPECT_EQ(good.options->level, 10);
  // No --frames is given here, so this is the default: 36000 frames, ten minutes at 60 a second.
  EXPECT_EQ(good.options->frames, 10 * 60 * 60) << "a level run gets ten minutes unless told";
  // Levels stop at 10 and trains start at 1, so 11 and 0 lie just outside.
  for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--level", "11"}, "--level"},
           {{"--level", "1", "--train", "0"}, "--train"},
           {{"--autoplay"}, "need --level"},
           {{"--level", "1", "--autoplay", "--script", "s.txt"}, "choose one"},
       }) {
    const SimParse bad = ParseSimOptions(args);
    EXPECT_FALSE(bad.options);
    EXPECT_NE(bad.error.find(error), std::string::npos) << bad.error;
  }
}

}  // namespace
