// The player's controls file: defaults written on first run, read back, bad entries named and defaulted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "progress/ControlsFile.h"
#include "platform/engine/Input.h"

namespace {
using desktop::LoadControls;
using desktop::ParseControls;
using engine::Key;

std::vector<Key> Keys(const Controls& c, Action a) { return {c.KeysFor(a).begin(), c.KeysFor(a).end()}; }

std::filesystem::path FreshDir(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("controls-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(KeyNamesTest, EveryKeyHasANameThatParsesBack) {
  for (int i = 0; i <= static_cast<int>(Key::PadRight); ++i) {
    const auto k = static_cast<Key>(i);
    EXPECT_EQ(engine::ParseKey(engine::KeyName(k)), k) << engine::KeyName(k);
  }
  EXPECT_EQ(engine::ParseKey("W"), std::nullopt);  // names are lower case
  EXPECT_EQ(engine::ParseKey(""), std::nullopt);
}

TEST(ControlsFileTest, FirstRunWritesTheDefaultsWhichReadBackTheSame) {
  const auto file = FreshDir("first") / "controls.txt";
  const auto written = LoadControls(file, false);
  EXPECT_TRUE(written.problems.empty());
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto read = LoadControls(file, false);
  EXPECT_TRUE(read.problems.empty());
  const Controls defaults;
  for (int i = 0; i < kActionCount; ++i)
    EXPECT_EQ(Keys(read.controls, static_cast<Action>(i)), Keys(defaults, static_cast<Action>(i)));
}

TEST(ControlsFileTest, ARebindingIsReadAndResetPutsTheDefaultsBack) {
  const auto file = FreshDir("rebind") / "controls.txt";
  LoadControls(file, false);
  std::ofstream(file, std::ios::app) << "horn = k pad_west\n";
  EXPECT_EQ(Keys(LoadControls(file, false).controls, Action::Horn), (std::vector<Key>{Key::K, Key::PadWest}));
  EXPECT_EQ(Keys(LoadControls(file, true).controls, Action::Horn), Keys(Controls(), Action::Horn));
  EXPECT_EQ(Keys(LoadControls(file, false).controls, Action::Horn), Keys(Controls(), Action::Horn));
}

TEST(ControlsFileTest, BadEntriesAreNamedAndKeepTheirDefaults) {
  struct Case {
    const char* line;
    const char* message;  // part of the problem reported
  };
  const Case cases[] = {
      {"horn = q banana", "controls.txt:2: unknown key \"banana\" for horn"},
      {"hoot = q", "controls.txt:2: unknown action \"hoot\""},
      {"horn q", "controls.txt:2: expected \"action = keys\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = ParseControls(std::string("# comment\n") + c.line + "\nbrake = b\n", "controls.txt");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find(c.message), std::string::npos) << read.problems[0];
    EXPECT_EQ(Keys(read.controls, Action::Horn), Keys(Controls(), Action::Horn));
    EXPECT_EQ(Keys(read.controls, Action::Brake), std::vector<Key>{Key::B});  // the good line still counts
  }
}

TEST(ControlsFileTest, AnUnwritableFolderIsAProblemAndTheDefaultsAreUsed) {
  const auto dir = FreshDir("blocked");
  std::filesystem::create_directories(dir.parent_path());
  std::ofstream(dir) << "a file where the folder should be";
  const auto read = LoadControls(dir / "controls.txt", false);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("cannot write"), std::string::npos);
  EXPECT_EQ(Keys(read.controls, Action::Brake), Keys(Controls(), Action::Brake));
  std::filesystem::remove(dir);
}

}  // namespace
