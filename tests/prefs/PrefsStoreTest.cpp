/*
 * Exercises a key-value store of ints and strings that saves itself to prefs.txt in a folder and
 * keeps the previous good copy in prefs.txt.bak. Each save has a generation number. A change makes
 * the store dirty, and Flush, a due OnFrameEnd or the destructor writes it out. Writes begun by
 * OnFrameEnd finish on another thread, so tests call WaitForWrite before checking the result. The
 * damage tests build two generations, break or move the files by hand, then check what a newly
 * opened store loads, logs and sets aside.
 */
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using prefs::PrefsStore;
using prefs_test::FakeClock;
using prefs_test::LogCapture;
using prefs_test::ReadBack;
using prefs_test::ReadFile;
using prefs_test::TempDir;
using prefs_test::WriteFile;

// Literal and run-time keys must hash alike, or a value set through a literal could not be found
// through a key built at run time.
static_assert(prefs::Key("totalscore").hash() == prefs::HashKeyText("totalscore"));
static_assert(prefs::Key::Runtime("totalscore").hash() == prefs::Key("totalscore").hash());

// The lengths are given because the second piece starts with a NUL, at which a plain C-string
// constructor would stop. The key has 8 + 3 = 11 bytes and the text 23 + 8 = 31.
const std::string kAwkwardKey = std::string("a b=c\n\"\\", 8) + std::string("\0\xff\x01", 3);
const std::string kAwkwardText = std::string("line1\nline2 = x\t\r\"q\" \\ ", 23) + std::string("\0\x80\xfe\xff end", 8);

// Tells whether a file was touched: replacing it by a rename brings another inode, and writing it
// in place moves the modification time.
struct FileId {
  ino_t inode = 0;
  long long mtimeNs = 0;
  bool operator==(const FileId&) const = default;
};
FileId IdOf(const fs::path& p) {
  struct stat st {};
  // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
  // returns one.
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// main = generation 2 with totalscore 200, backup = generation 1 with totalscore 100.
void MakeTwoGenerations(const TempDir& dir) {
  PrefsStore store(dir.path(), {});
  store.SetInt("totalscore", 100);
  store.SetString("HELLO", "12/23/2026 7:13:26 AM");
  ASSERT_TRUE(store.Flush());
  // Only totalscore changes, yet HELLO is in generation 2 as well, since each save writes the
  // whole store. This second save is what turns generation 1 into the backup.
  store.SetInt("totalscore", 200);
  ASSERT_TRUE(store.Flush());
  ASSERT_EQ(store.generation(), 2u);
}

TEST(PrefsStore, TypedReadsAndAbsentDefaults) {
  PrefsStore store;
  EXPECT_EQ(store.GetInt("totalscore"), 0);
  EXPECT_EQ(store.GetInt("totalscore", 1500), 1500);
  EXPECT_FALSE(store.HasKey("totalscore"));
  EXPECT_EQ(store.GetString("HELLO"), "");
  EXPECT_FALSE(store.dirty());

  store.SetInt("totalscore", -42);
  store.SetInt("levellocked2", INT_MIN);
  store.SetInt("levellocked3", INT_MAX);
  store.SetString("HELLO", "12/23/2026 7:13:26 AM");
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("totalscore"), -42);
  EXPECT_EQ(store.GetInt("totalscore", 7), -42);
  EXPECT_EQ(store.GetInt("levellocked2"), INT_MIN);
  EXPECT_EQ(store.GetInt("levellocked3"), INT_MAX);
  EXPECT_TRUE(store.HasKey("HELLO"));
  EXPECT_EQ(store.GetString("HELLO"), "12/23/2026 7:13:26 AM");
  // Keys that differ only in case are different keys, so these lookups must miss although HELLO
  // and totalscore are set.
  EXPECT_FALSE(store.HasKey("hello"));  // case-sensitive
  EXPECT_FALSE(store.HasKey("Totalscore"));

  // Run-time keys find what literal keys wrote.
  const std::string built = std::string("total") + "score";
  // The same lookup through a std::string, a string_view and a C string. The default of 3 would
  // show up if the second one missed.
  EXPECT_EQ(store.GetInt(built), -42);
  EXPECT_EQ(store.GetInt(std::string_view(built), 3), -42);
  EXPECT_EQ(store.GetInt(built.c_str()), -42);
  store.SetInt(built, 5);
  EXPECT_EQ(store.GetInt("totalscore"), 5);
  EXPECT_TRUE(PrefsStore::InMemory().Flush());
}

TEST(PrefsStore, WrongTypeReadsAsAbsentAndSetReplacesType) {
  PrefsStore store;
  store.SetString("HELLO", "text");
  store.SetInt("sound", 1);
  // A value of the other type reads as the caller's default and is not converted, while HasKey
  // below ignores the type.
  EXPECT_EQ(store.GetInt("HELLO"), 0);
  EXPECT_EQ(store.GetInt("HELLO", 9), 9);
  EXPECT_EQ(store.GetString("sound"), "");
  EXPECT_TRUE(store.HasKey("HELLO"));
  EXPECT_TRUE(store.HasKey("sound"));

  store.SetInt("HELLO", 3);
  EXPECT_EQ(store.GetInt("HELLO"), 3);
  EXPECT_EQ(store.GetString("HELLO"), "");
  store.SetString("sound", "on");
  EXPECT_EQ(store.GetString("sound"), "on");
  EXPECT_EQ(store.GetInt("sound", -1), -1);
  // Still two entries: setting the other type replaced each value in place and added no second
  // entry under the same key.
  EXPECT_EQ(store.size(), 2u);
}

TEST(PrefsStore, ManyKeysAndListingInKeyOrder) {
  PrefsStore store;
  // Inserted from 999 down to 0, so a listing in insertion order would fail the order check below.
  for (int i = 999; i >= 0; --i) store.SetInt("k" + std::to_string(i), i);
  // The default of -1 keeps a missing k0 apart from its real value, 0.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(store.GetInt("k" + std::to_string(i), -1), i);
  const auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 1000u);
  // Strictly less, so a key listed twice would fail as well.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
  const auto found = store.Lookup("k7");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->type, prefs::ValueType::Int);
  EXPECT_EQ(found->intValue, 7);
  EXPECT_FALSE(store.Lookup("nope").has_value());
}

TEST(PrefsStore, PersistsAcrossReopenIncludingAwkwardBytes) {
  TempDir dir;
  const std::string big(100 * 1024, 'x');
  std::vector<prefs::Entry> written;
  {
    PrefsStore store(dir / "nested" / "data", {});  // created when missing
    store.SetInt("totalscore", 1500);
    store.SetInt("totalgems", -7);
    store.SetInt("levellocked9", INT_MIN);
    store.SetInt("Train", INT_MAX);
    store.SetString("HELLO", "12/23/2026 7:13:26 AM");
    store.SetString("empty", "");
    store.SetString("big", big);
    store.SetString(kAwkwardKey, kAwkwardText);
    // The empty key is an ordinary key and has to survive the save like the others.
    store.SetInt(std::string_view("", 0), 1);
    // Taken while the store is still open; the reopened store must list exactly these entries.
    written = store.Entries();
    // No explicit Flush: the destructor saves.
  }
  LogCapture log;
  PrefsStore reopened(dir / "nested" / "data", log.fn());
  EXPECT_TRUE(log.lines.empty()) << log.All();
  EXPECT_EQ(reopened.Entries(), written);
  EXPECT_EQ(reopened.GetString(kAwkwardKey), kAwkwardText);
  EXPECT_EQ(reopened.GetString("big"), big);
  EXPECT_EQ(reopened.GetInt("levellocked9"), INT_MIN);
  EXPECT_FALSE(reopened.dirty());
  // Nine Set calls but one save, made by the destructor, so the generation is 1 and not 9.
  EXPECT_EQ(reopened.generation(), 1u);

  const std::string text = ReadFile(dir / "nested" / "data" / "prefs.txt");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(text.rfind("six-aboard-prefs 1\ngeneration 1\nlength ", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("\nint \"totalscore\" 1500\n"), std::string::npos);
  EXPECT_NE(text.find("\nstr \"HELLO\" \"12/23/2026 7:13:26 AM\"\n"), std::string::npos);
  // Newlines and printable ASCII only: the NUL, control and high bytes of the awkward key and text
  // must have been written in escaped form.
  for (const char c : text) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << int(c);
}

TEST(PrefsStore, UnchangedWritesDoNotTouchTheDisk) {
  TempDir dir;
  PrefsStore store(dir.path(), {});
  store.SetInt("sound", 1);
  store.SetString("HELLO", "now");
  ASSERT_TRUE(store.Flush());
  const FileId before = IdOf(dir / "prefs.txt");
  const auto generation = store.generation();
  for (int frame = 0; frame < 100; ++frame) {
    store.SetInt("sound", 1);
    store.SetString("HELLO", "now");
    // Setting an equal value does not even mark the store dirty, so OnFrameEnd has nothing to
    // write.
    EXPECT_FALSE(store.dirty());
    store.OnFrameEnd();
  }
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.generation(), generation);
  EXPECT_EQ(IdOf(dir / "prefs.txt"), before);
  // A backup appears only when a second save displaces the first file, so its absence also shows
  // that there was just one save.
  EXPECT_FALSE(fs::exists(dir / "prefs.txt.bak"));
}

// The throttle runs on the store's own wall clock, not on game time.
TEST(PrefsStore, OnFrameEndFlushesAtMostOncePerSecond) {
  TempDir dir;
  FakeClock clock;
  prefs::PrefsOptions options;
  options.clock = clock.fn();
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  // Sets the clock, ends a frame and waits for any write it started; without the wait, dirty() and
  // generation() could still show the state before the write.
  auto frameEnd = [&](double seconds) {
    clock.now = seconds;
    store.OnFrameEnd();
    store.WaitForWrite();
  };
  frameEnd(9.0);  // clean: nothing to do
  store.SetInt("totalscore", 1);
  frameEnd(10.0);  // the first attempt happens at once
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.generation(), 1u);
  // The last of these frames is at 10 + 59/60, about 10.98, still less than a second after the
  // attempt at 10.0, so none of them writes.
  for (int frame = 1; frame < 60; ++frame) {  // a second of 60 fps frames, each writing
    store.SetInt("totalscore", frame + 1);
    frameEnd(10.0 + frame / 60.0);
  }
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.generation(), 1u);
  frameEnd(11.0);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.generation(), 2u);
  // One write carries only the latest value: frame 59 set 59 + 1 = 60, and the values between
  // never reached the disk.
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 60);

  store.SetInt("totalscore", 1000);
  frameEnd(11.5);
  EXPECT_TRUE(store.dirty());
  // Flush ignores the throttle but restarts its interval, so 12.0 is too early and 12.5 is the
  // next time a frame may write.
  EXPECT_TRUE(store.Flush());  // e.g. quit: counts as an attempt at 11.5
  store.SetInt("totalscore", 1001);
  frameEnd(12.0);
  EXPECT_TRUE(store.dirty());
  frameEnd(12.5);
  EXPECT_FALSE(store.dirty());

  store.SetInt("totalscore", 1002);
  // The last attempt was at 12.5. Waiting for 13.5 on a clock that now reads 0.25 would hold saves
  // back for over 13 seconds, so the interval restarts here and ends at 1.25.
  frameEnd(0.25);  // a clock that went back: wait a whole interval from it
  EXPECT_TRUE(store.dirty());
  frameEnd(1.25);
  EXPECT_FALSE(store.dirty());
  // The five saves were made at 10.0, 11.0, by Flush at 11.5, at 12.5 and at 1.25.
  EXPECT_EQ(store.generation(), 5u);

  // A runner far faster than real time: a thousand frames of game time in no wall time, one write.
  for (int frame = 0; frame < 1000; ++frame) {
    // The clock stays at 1.25, the time of the last attempt, so no frame in this loop is due and
    // the generation stays at 5.
    store.SetInt("totalscore", 2000 + frame);
    store.OnFrameEnd();
  }
  store.WaitForWrite();
  EXPECT_EQ(store.generation(), 5u);
  EXPECT_TRUE(store.dirty());
}

// One way to break a store file: apply takes the intact text and returns the damaged bytes, and
// name becomes the suffix of the test's name.
struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
  const char* problem;  // expected in the log line
};

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, BackupWinsAndTheBadFileIsSetAside) {
  TempDir dir;
  MakeTwoGenerations(dir);
  const fs::path main = dir / "prefs.txt";
  const std::string damaged = GetParam().apply(ReadFile(main));
  WriteFile(main, damaged);

  LogCapture log;
  {
    PrefsStore store(dir.path(), log.fn());
    // 100 comes from generation 1 in the backup; 200 would mean that the damaged file had been
    // used.
    EXPECT_EQ(store.GetInt("totalscore"), 100);
    EXPECT_EQ(store.GetString("HELLO"), "12/23/2026 7:13:26 AM");
    EXPECT_EQ(store.generation(), 1u);
    EXPECT_TRUE(log.Contains(main.string() + " is damaged")) << log.All();
    EXPECT_TRUE(log.Contains(GetParam().problem)) << log.All();
    EXPECT_TRUE(log.Contains((dir / "prefs.txt.corrupt-1").string())) << log.All();
    EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt-1"), damaged);
    // The bad file was moved, not copied, so its name is free for the next save.
    EXPECT_FALSE(fs::exists(main));

    store.SetInt("totalscore", 300);
    ASSERT_TRUE(store.Flush());
    // Two saves are needed: the first puts 300 in the main file, and the second moves it to the
    // backup, where it is found once the main file is damaged again.
    store.SetInt("totalscore", 400);
    ASSERT_TRUE(store.Flush());
  }
  // The next damage is set aside under a new name; the first set-aside file is kept.
  WriteFile(dir / "prefs.txt", damaged);
  PrefsStore again(dir.path(), {});
  EXPECT_EQ(again.GetInt("totalscore"), 300);
  EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt-1"), damaged);
  EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt-2"), damaged);
}

// Replaces the first match only. Text without a match comes back unchanged, and the damage test
// would then fail because the intact file still loads.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  const auto at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Each case must fail at its own check, named by the expected log text. WrongChecksum turns 200
// into 900, which has as many characters, so the length still agrees and only the checksum can
// catch it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreFile,
    ::testing::Values(
        Damage{"Truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }, "truncated"},
        Damage{"LastByteMissing", [](const std::string& s) { return s.substr(0, s.size() - 1); }, "checksum line"},
        Damage{"Empty", [](const std::string&) { return std::string(); }, "empty"},
        Damage{"NulFilled", [](const std::string& s) { return std::string(s.size(), '\0'); }, "NUL"},
        Damage{"Garbage",
               [](const std::string& s) {
                 std::string g(s.size(), '\0');
                 unsigned x = 12345;
                 // A generator with a fixed seed gives the same garbage on every run; unsigned
                 // arithmetic wraps, so the overflow is well defined.
                 for (char& c : g) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
                 return g;
               },
               "not a six-aboard prefs file"},
        Damage{"WrongChecksum", [](const std::string& s) { return Replace(s, "\" 200\n", "\" 900\n"); },
               "checksum mismatch"},
        Damage{"UnknownOlderVersion", [](const std::string& s) { return Replace(s, "six-aboard-prefs 1\n", "six-aboard-prefs 0\n"); },
               "unsupported format version 0"},
        Damage{"TrailingBytes", [](const std::string& s) { return s + "more\n"; }, "after the checksum"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(PrefsStore, NewestGoodCopyWinsByGeneration) {
  TempDir dir;
  MakeTwoGenerations(dir);
  // Swaps the two files through a third name, leaving generation 1 as prefs.txt and generation 2
  // as the backup.
  fs::rename(dir / "prefs.txt", dir / "swap");
  fs::rename(dir / "prefs.txt.bak", dir / "prefs.txt");
  fs::rename(dir / "swap", dir / "prefs.txt.bak");
  LogCapture log;
  PrefsStore store(dir.path(), log.fn());
  // The higher generation decides, not the file name.
  EXPECT_EQ(store.GetInt("totalscore"), 200);
  EXPECT_EQ(store.generation(), 2u);
  // The older main file must not become the backup: until the new file lands, the backup
  // (generation 2) is the only copy as new as memory.
  store.SetInt("totalscore", 250);
  ASSERT_TRUE(store.Flush());
  EXPECT_NE(ReadFile(dir / "prefs.txt.bak").find("\ngeneration 2\n"), std::string::npos);
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 250);
}

TEST(PrefsStore, OnlyABadFileStartsEmptyAndSaysSo) {
  TempDir dir;
  WriteFile(dir / "prefs.txt", "totalscore=999999\n");
  WriteFile(dir / "prefs.txt.bak", std::string(4096, '\0'));
  LogCapture log;
  PrefsStore store(dir.path(), log.fn());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(log.Contains((dir / "prefs.txt").string() + " is damaged (not a six-aboard")) << log.All();
  EXPECT_TRUE(log.Contains((dir / "prefs.txt.bak").string() + " is damaged (the file is all NUL")) << log.All();
  EXPECT_TRUE(log.Contains("starting with empty progress")) << log.All();
  // A file that cannot be read as a store is kept byte for byte under the new name, not deleted.
  EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt-1"), "totalscore=999999\n");
  EXPECT_TRUE(fs::exists(dir / "prefs.txt.bak.corrupt-1"));
  store.SetInt("totalscore", 1);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 1);
}

// A kill between "rename store -> backup" and "rename temp -> store" leaves no store file, the
// previous copy as backup and a temp file: the backup is loaded without complaint.
TEST(PrefsStore, KillBetweenTheRenamesLoadsTheBackupQuietly) {
  TempDir dir;
  MakeTwoGenerations(dir);
  // The rename replaces the generation 1 backup, so generation 2 with totalscore 200 is now the
  // only complete copy.
  fs::rename(dir / "prefs.txt", dir / "prefs.txt.bak");
  // A temp file cut off in the middle of its header; it must be neither loaded nor reported.
  WriteFile(dir / "prefs.txt.tmp", "six-aboard-prefs 1\ngeneration 3\nlen");
  LogCapture log;
  PrefsStore store(dir.path(), log.fn());
  EXPECT_EQ(store.GetInt("totalscore"), 200);
  EXPECT_TRUE(log.lines.empty()) << log.All();
  store.SetInt("totalscore", 300);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 300);
  // With the main file gone, ReadBack has to use the backup. It still holds 200 because the save
  // above found no main file to move over it.
  fs::remove(dir / "prefs.txt");
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 200);  // the backup is still good
}

// Tests run as root, so permissions do not stop writes; the file-system seam does.
TEST(PrefsStore, FailedWritesKeepMemoryAndOldFilesLogOnceAndRecover) {
  TempDir dir;
  LogCapture log;
  FakeClock clock;
  // The store keeps using the log, clock and io until its destructor has run, so they are declared
  // before it and destroyed after it.
  prefs_test::FaultyIo io;
  prefs::PrefsOptions options;
  options.log = log.fn();
  options.clock = clock.fn();
  options.io = &io;
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  EXPECT_FALSE(store.LastSaveFailed());
  store.SetInt("totalscore", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.LastSaveFailed());
  // Without a count the fault lasts, in effect, until Heal(). It strikes when the temp file is
  // opened, before either rename, so prefs.txt stays as it was.
  io.Fail(prefs_test::FaultyIo::Call::Open, "prefs.txt.tmp", EISDIR);

  store.SetInt("totalscore", 2);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.LastSaveFailed());
  store.SetInt("totalscore", 3);
  EXPECT_FALSE(store.Flush());
  for (int i = 1; i <= 5; ++i) {  // retries
    // Steps of 1.5 seconds exceed the one-second throttle, so each of the five frames makes a real
    // attempt.
    clock.now = i * 1.5;
    store.OnFrameEnd();
    store.WaitForWrite();
  }
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.LastSaveFailed());
  EXPECT_EQ(store.GetInt("totalscore"), 3);
  // Seven failed attempts, two by Flush and five by frames, leave a single line.
  ASSERT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_TRUE(log.Contains("could not save " + (dir / "prefs.txt").string())) << log.All();
  EXPECT_TRUE(log.Contains((dir / "prefs.txt.tmp").string())) << log.All();
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 1);  // old file intact

  io.Heal();
  // 1.5 seconds after the last retry at 7.5, so this frame is due and saves with no new Set call.
  clock.now = 9.0;
  store.OnFrameEnd();
  store.WaitForWrite();
  EXPECT_FALSE(store.dirty());
  EXPECT_FALSE(store.LastSaveFailed());
  ASSERT_EQ(log.lines.size(), 2u) << log.All();
  EXPECT_TRUE(log.Contains("saved " + (dir / "prefs.txt").string() + " again")) << log.All();
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 3);
}

TEST(PrefsStore, FolderThatCannotBeCreatedKeepsMemoryAndRecovers) {
  TempDir dir;
  // A regular file stands where a parent folder is needed, so creating the folder fails even for
  // root.
  WriteFile(dir / "notafolder", "x");
  const fs::path folder = dir / "notafolder" / "six-aboard";
  LogCapture log;
  PrefsStore store(folder, log.fn());
  ASSERT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_TRUE(log.Contains(folder.string())) << log.All();
  EXPECT_FALSE(store.LastSaveFailed());  // nothing tried yet
  store.SetString("HELLO", "kept");
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.LastSaveFailed());
  // The line logged on opening already reported the trouble, so the two failed saves add none.
  EXPECT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_EQ(store.GetString("HELLO"), "kept");

  fs::remove(dir / "notafolder");
  // Each save tries again to create the folder, so the same store recovers without being reopened.
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.LastSaveFailed());
  EXPECT_EQ(log.lines.size(), 2u) << log.All();
  EXPECT_EQ(ReadBack(folder).GetString("HELLO"), "kept");
}

TEST(PrefsStore, DefaultDataDirFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings because the setenv calls below may invalidate the pointers that getenv
  // returned.
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;

  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  ::setenv("HOME", "/home/driver", 1);
  // EXPECT and not ASSERT, so that a failure still reaches the lines that restore the environment.
  EXPECT_EQ(prefs::DefaultDataDir(), fs::path("/xdg/data/six-aboard"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // The XDG rules allow only absolute paths, so a relative one counts as unset and the folder
  // under HOME is used.
  EXPECT_EQ(prefs::DefaultDataDir(), fs::path("/home/driver/.local/share/six-aboard"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(prefs::DefaultDataDir(), fs::path("/home/driver/.local/share/six-aboard"));

  // XDG_DATA_HOME is already unset here, so it needs no else branch; HOME still has the test's
  // value and does.
  if (savedXdg) ::setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
  if (savedHome) ::setenv("HOME", savedHome->c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
