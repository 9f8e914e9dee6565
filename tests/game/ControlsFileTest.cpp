// The player's controls file: defaults written on first run, read back, bad entries named and defaulted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "progress/ControlsFile.h"
#include "platform/engine/Input.h"

namespace {
using desktop::LoadControls;
using desktop::ParseControls;
using engine::Key;

// Checks that key bindings survive a trip through a text file and that unusable input falls back
// to the defaults. LoadControls works on real files under the test temp folder, and its second
// argument asks for a reset, while ParseControls takes the text directly. Both return the controls
// together with a list of problems, so a test can look at the message and at the bindings that
// result. Bindings are compared as vectors copied out by Keys.
std::vector<Key> Keys(const Controls& c, Action a) { return {c.KeysFor(a).begin(), c.KeysFor(a).end()}; }

// Removes whatever an earlier run left under this name and returns the path without creating it. A
// test that needs the folder to exist has to create it.
std::filesystem::path FreshDir(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("controls-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(KeyNamesTest, EveryKeyHasANameThatParsesBack) {
  // Counts through the numeric values from 0 to PadRight, so a key placed after PadRight would not
  // be covered.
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
  // The first load created the file, so this one reads it, and the loop compares the result with
  // default-constructed controls.
  const auto read = LoadControls(file, false);
  EXPECT_TRUE(read.problems.empty());
  const Controls defaults;
  for (int i = 0; i < kActionCount; ++i)
    EXPECT_EQ(Keys(read.controls, static_cast<Action>(i)), Keys(defaults, static_cast<Action>(i)));
}

TEST(ControlsFileTest, ARebindingIsReadAndResetPutsTheDefaultsBack) {
  const auto file = FreshDir("rebind") / "controls.txt";
  LoadControls(file, false);
  // Appending keeps what the first load wrote and puts the new line last. The temporary stream
  // closes at the end of the statement, so the text is on disk before the next load.
  std::ofstream(file, std::ios::app) << "horn = k pad_west\n";
  EXPECT_EQ(Keys(LoadControls(file, false).controls, Action::Horn), (std::vector<Key>{Key::K, Key::PadWest}));
  // The load after this one does not ask for a reset, so it shows that the reset changed the file
  // and not just the returned controls.
  EXPECT_EQ(Keys(LoadControls(file, true).controls, Action::Horn), Keys(Controls(), Action::Horn));
  EXPECT_EQ(Keys(LoadControls(file, false).controls, Action::Horn), Keys(Controls(), Action::Horn));
}

TEST(ControlsFileTest, BadEntriesAreNamedAndKeepTheirDefaults) {
  struct Case {
    const char* line;
    const char* message;  // part of the problem reported
  };
  // In the first case q stands before the unknown key, yet horn is expected to keep its defaults:
  // one bad key drops the whole line.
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
  // Creates only the parent, which leaves the name free for a plain file. Nothing can then be
  // created beneath that name.
  std::filesystem::create_directories(dir.parent_path());
  std::ofstream(dir) << "a file where the folder should be";
  const auto read = LoadControls(dir / "controls.txt", false);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("cannot write"), std::string::npos);
  EXPECT_EQ(Keys(read.controls, Action::Brake), Keys(Controls(), Action::Brake));
  std::filesystem::remove(dir);
}

// What may sit at the controls path besides a bindings file. Each is named, left as it is, and the
// defaults are used; none may block the start or be read into memory whole.
struct Squatter {
  const char* name;
  // Gets the path of controls.txt in a folder that already exists and puts the obstacle there.
  std::function<void(const std::filesystem::path&)> make;
  const char* problem;
};

class ControlsFileSquatter : public ::testing::TestWithParam<Squatter> {};

TEST_P(ControlsFileSquatter, IsNamedLeftAloneAndTheDefaultsAreUsed) {
  namespace fs = std::filesystem;
  const auto dir = FreshDir(std::string("squat-") + GetParam().name);
  fs::create_directories(dir);
  const auto file = dir / "controls.txt";
  GetParam().make(file);
  // symlink_status does not follow links, so for EndlessDevice this records the link itself, and
  // replacing the link with a regular file would show.
  const auto before = fs::symlink_status(file).type();
  // A reset normally writes over the file, so it has to be refused here just as a plain read is.
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "read");
    const auto read = LoadControls(file, reset);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find(file.string()), std::string::npos) << read.problems[0];
    EXPECT_NE(read.problems[0].find(GetParam().problem), std::string::npos) << read.problems[0];
    EXPECT_EQ(Keys(read.controls, Action::Horn), Keys(Controls(), Action::Horn)) << read.problems[0];
    EXPECT_EQ(fs::symlink_status(file).type(), before);
  }
  fs::remove_all(dir);
}

// Mostly comment lines, so a reader without a cap would take it for a good file.
void WriteCommentFile(const std::filesystem::path& file, std::size_t bytes) {
  std::string text = "horn = k\n";
  // Makes the text exactly `bytes` long: 9 for the binding, bytes - 10 for the # run and 1 for the
  // last newline. `bytes` must be at least 10, or the unsigned subtraction wraps.
  text += std::string(bytes - text.size() - 1, '#') + "\n";
  std::ofstream(file, std::ios::binary) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ControlsFileSquatter,
    ::testing::Values(
        Squatter{"Fifo", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "it is a FIFO"},
        Squatter{"EndlessDevice", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
                 "it is a character device"},
        Squatter{"Folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }, "it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlsFileTest, AFileJustOverTheCapIsRefusedAndOneAtTheCapIsRead) {
  const auto dir = FreshDir("cap");
  std::filesystem::create_directories(dir);
  const auto file = dir / "controls.txt";
  WriteCommentFile(file, desktop::kMaxControlsFileBytes);
  const auto atCap = LoadControls(file, false);
  EXPECT_TRUE(atCap.problems.empty());
  EXPECT_EQ(Keys(atCap.controls, Action::Horn), std::vector<Key>{Key::K});

  // The same horn binding in a file one byte longer: horn back at its defaults shows that nothing
  // was taken from the refused file.
  WriteCommentFile(file, desktop::kMaxControlsFileBytes + 1);
  const auto over = LoadControls(file, false);
  ASSERT_EQ(over.problems.size(), 1u);
  EXPECT_NE(over.problems[0].find(file.string() + " is larger than " +
                                  std::to_string(desktop::kMaxControlsFileBytes) + " bytes"),
            std::string::npos)
      << over.problems[0];
  EXPECT_EQ(Keys(over.controls, Action::Horn), Keys(Controls(), Action::Horn));
  EXPECT_EQ(std::filesystem::file_size(file), desktop::kMaxControlsFileBytes + 1);  // kept for the player to fix
  std::filesystem::remove_all(dir);
}

}  // namespace
