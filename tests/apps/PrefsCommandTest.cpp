/*
 * Runs the prefs command on throwaway folders and checks its exit status, both output streams and
 * what is on disk afterwards. Most tests call it in this process; some hand it an I/O layer that
 * fails on request, and others fork to give up root or to run the real program. The statuses they
 * fix are 0 for done, 1 for an absent key or a failed write, 2 for bad usage, 3 for a store that
 * cannot be used and 4 for one in use.
 */
#include "PrefsCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::TempDir;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the command on string streams, so a test can check that each text went to the right one.
Result RunPrefs(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunPrefsCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Puts --data-dir in front, so the caller's arguments start at the command word and the user's
// real store is not touched.
Result RunIn(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--data-dir", dir.path().string()});
  return RunPrefs(std::move(args));
}

TEST(PrefsCommand, SetThenListAndGetRoundTrip) {
  TempDir dir;
  EXPECT_EQ(RunIn(dir, {"set", "totalscore", "1500"}).status, 0);
  // The lowest 32-bit value must be accepted; one less is refused in the bad usage cases.
  EXPECT_EQ(RunIn(dir, {"set", "levellocked2", "-2147483648"}).status, 0);
  EXPECT_EQ(RunIn(dir, {"set-string", "HELLO", "12/23/2026 7:13:26 AM"}).status, 0);
  // A newline, a quote, a backslash and a byte that is not valid UTF-8: the characters that could
  // break a listing into wrong lines.
  const Result odd = RunIn(dir, {"set-string", "odd key", "a\nb\"c\\ = \xff"});
  EXPECT_EQ(odd.status, 0) << odd.err;
  EXPECT_EQ(odd.out, "");
  EXPECT_EQ(odd.err, "");

  // Uses the one-word --data-dir=DIR form; RunIn covers the two-word form.
  const Result list = RunPrefs({"--data-dir=" + dir.path().string(), "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  // Sorted by key and not by the order of setting: totalscore was set first and comes last. Text
  // is quoted and escaped so that each entry stays on one line, while integers stand bare.
  EXPECT_EQ(list.out,
            "HELLO = \"12/23/2026 7:13:26 AM\"\n"
            "levellocked2 = -2147483648\n"
            "odd key = \"a\\nb\\\"c\\\\ = \\xff\"\n"
            "totalscore = 1500\n");

  EXPECT_EQ(RunIn(dir, {"get", "totalscore"}).out, "1500\n");
  // Unlike list, get prints the bare text without quotes, ready for a script to use.
  EXPECT_EQ(RunIn(dir, {"get", "HELLO"}).out, "12/23/2026 7:13:26 AM\n");
  // An absent key is told apart by status 1 and a message naming it. Nothing goes to standard
  // output, where it could pass for a value.
  const Result absent = RunIn(dir, {"get", "totalgems"});
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.out, "");
  EXPECT_NE(absent.err.find("totalgems"), std::string::npos) << absent.err;

  // The command and the game share one store.
  prefs::PrefsStore store(dir.path(), {});
  EXPECT_EQ(store.GetInt("totalscore"), 1500);
  EXPECT_EQ(store.GetString("odd key"), "a\nb\"c\\ = \xff");
  // Four set commands make four generations. The list and get runs in between must not have saved
  // anything.
  EXPECT_EQ(store.generation(), 4u);
}

TEST(PrefsCommand, UsesTheDefaultDataDirWithoutDataDir) {
  TempDir dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  const Result r = RunPrefs({"set", "sound", "1"});
  // Restored before the checks, so a failing one cannot leave the variable changed for later
  // tests. A variable that was unset is unset again.
  if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "six-aboard" / "prefs.txt"));
}

struct UsageCase {
  std::vector<std::string> args;  // after --data-dir DIR unless it starts with "!"
  const char* problem;
};

TEST(PrefsCommand, BadUsageIsExitTwoWithTheProblemAndUsage) {
  // The integers 2147483648 and -2147483649 lie one past each end of the 32-bit range. The others
  // would pass a lenient parser that skips spaces, reads hex or stops at the first bad character.
  // In the last case RunIn has already given one --data-dir, so "other" is the second.
  const std::vector<UsageCase> cases = {
      {{}, "missing command"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"--verbose", "list"}, "unknown option '--verbose'"},
      {{"list", "extra"}, "unexpected 'extra'"},
      {{"get"}, "missing KEY"},
      {{"get", "a", "b"}, "unexpected 'b'"},
      {{"get", ""}, "KEY must not be empty"},
      {{"set", "k"}, "missing KEY and INT"},
      {{"set", "k", "1", "2"}, "unexpected '2'"},
      {{"set", "k", "12x"}, "'12x' is not a 32-bit integer"},
      {{"set", "k", ""}, "'' is not a 32-bit integer"},
      {{"set", "k", "2147483648"}, "'2147483648' is not a 32-bit integer"},
      {{"set", "k", "-2147483649"}, "'-2147483649' is not a 32-bit integer"},
      {{"set", "k", " 1"}, "' 1' is not a 32-bit integer"},
      {{"set", "k", "0x10"}, "'0x10' is not a 32-bit integer"},
      {{"set", "k", "1.5"}, "'1.5' is not a 32-bit integer"},
      {{"set", "", "1"}, "KEY must not be empty"},
      {{"set-string", "k"}, "missing KEY and TEXT"},
      {{"!", "--data-dir"}, "--data-dir needs a folder"},
      {{"!", "--data-dir", "", "list"}, "--data-dir needs a folder"},
      {{"!", "--data-dir=", "list"}, "--data-dir needs a folder"},
      {{"--data-dir", "other", "list"}, "--data-dir given more than once"},
  };
  for (const UsageCase& c : cases) {
    // A new folder for each case, so a store file written by one could not be blamed on the next.
    TempDir dir;
    Result r;
    std::string shown;
    // The marker is stripped and the rest goes in without a --data-dir in front, for the cases
    // that test that option itself.
    if (!c.args.empty() && c.args[0] == "!") {
      r = RunPrefs(std::vector<std::string>(c.args.begin() + 1, c.args.end()));
    } else {
      r = RunIn(dir, c.args);
    }
    for (const auto& a : c.args) shown += "[" + a + "] ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find("usage: six-aboard-sim prefs [--data-dir DIR] list"), std::string::npos) << shown;
    EXPECT_EQ(r.out, "") << shown;
    // Bad usage has to be found before anything is saved.
    EXPECT_FALSE(fs::exists(dir / "prefs.txt")) << shown;
  }
  // Help that was asked for is a success and goes to standard output; after a mistake the same
  // usage goes to standard error.
  const Result help = RunPrefs({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

TEST(PrefsCommand, WriteFailureIsExitOneWithAMessage) {
  TempDir dir;
  prefs_test::WriteFile(dir / "file", "x");
  // The path runs through a regular file, so the data folder cannot be created. This fails for
  // root too, which permission bits would not ensure.
  const fs::path under = dir / "file" / "data";
  const Result r = RunPrefs({"--data-dir", under.string(), "set", "totalscore", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not save " + (under / "prefs.txt").string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(under.string()), std::string::npos) << r.err;
}

// Finds the last character that is not a newline, then the newline before it, and returns what
// lies between. For "a\nbc\n" these are at 3 and 1, so two characters from 2 give "bc". Text of
// newlines alone gives an empty string.
std::string LastLine(const std::string& text) {
  const auto end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const auto start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// One attempt decides the status and the last message; nothing saves behind them afterwards.
TEST(PrefsCommand, FailedSaveSaysWhatIsOnDisk) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir, {"set", "totalscore", "10"}).status, 0);
  prefs_test::FaultyIo io;
  io.Fail(prefs_test::FaultyIo::Call::Write, "prefs.txt.tmp", ENOSPC, 1);  // would succeed on a retry
  std::ostringstream out, err;
  const int status = RunPrefsCommand({"--data-dir", dir.path().string(), "set", "totalscore", "20"}, out, err, &io);
  EXPECT_EQ(status, 1);
  // Compared as the whole last line, so a later message that contradicts it would fail the test.
  EXPECT_EQ(LastLine(err.str()),
            "prefs: could not save " + (dir / "prefs.txt").string() + "; 'totalscore' is unchanged on disk")
      << err.str();
  // The failed write went to the temporary file, so prefs.txt must still hold 10.
  EXPECT_EQ(prefs_test::ReadBack(dir.path()).GetInt("totalscore"), 10);
}

// One way to make a store unusable: `make` prepares the folder before the command runs, and the
// other fields say how the command must answer.
struct StoreProblem {
  const char* name;
  std::function<void(const TempDir&)> make;
  int status;
  const char* mentions;  // after the store's path
};

// The store is left exactly as it was, and the status says why nothing happened.
TEST(PrefsCommand, StoreThatCannotBeUsedIsExitThreeOrFour) {
  const StoreProblem problems[] = {
      {"folder", [](const TempDir& d) { std::filesystem::create_directories(d / "prefs.txt" / "x"); }, 3,
       "prefs.txt is not a regular file (it is a folder)"},
      {"newer", [](const TempDir& d) { prefs_test::WriteFile(d / "prefs.txt", "six-aboard-prefs 9\nwhatever\n"); }, 3,
       "prefs.txt was written in format version 9 by a newer build"},
  };
  for (const StoreProblem& p : problems) {
    // Reading and writing are both tried: list must not present such a store as empty, and set
    // must not replace it.
    for (const char* command : {"list", "set"}) {
      TempDir dir;
      p.make(dir);
      std::vector<std::string> args = {command};
      if (std::string_view(command) == "set") args = {"set", "totalscore", "5"};
      const Result r = RunIn(dir, args);
      EXPECT_EQ(r.status, p.status) << p.name << " " << command << "\n" << r.err;
      // Joining with an empty name gives the folder with a trailing separator, so the message must
      // contain the full path directly followed by the expected text.
      EXPECT_NE(r.err.find((dir / "").string() + p.mentions), std::string::npos) << p.name << "\n" << r.err;
      EXPECT_EQ(r.out, "");
      // Only a damaged file is set aside under such a name. A folder or a newer format must stay
      // where it is.
      EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt.corrupt-1")) << p.name;
    }
  }
}

// A data folder that cannot be examined lists nothing as if empty; the command says why and exits 3.
TEST(PrefsCommand, DataFolderThatCannotBeExaminedIsExitThree) {
  TempDir dir;
  // A real value is saved first, so an empty listing would be a wrong answer and a lost value
  // would show at the end.
  ASSERT_EQ(RunIn(dir, {"set", "totalscore", "10"}).status, 0);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"}, {"get", "totalscore"},
                                                 {"set", "totalscore", "20"}}) {
    prefs_test::FaultyIo io;
    // The fault is tied to the data folder's own name, so it is the look at the folder that fails,
    // before its files matter.
    io.Fail(prefs_test::FaultyIo::Call::Stat, dir.path().filename().string(), EACCES);
    std::vector<std::string> args = {"--data-dir", dir.path().string()};
    args.insert(args.end(), command.begin(), command.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunPrefsCommand(args, out, err, &io), 3) << command[0] << "\n" << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("the data folder " + dir.path().string() + " cannot be examined: Permission denied"),
              std::string::npos)
        << err.str();
  }
  // The last command tried to store 20. Still reading 10 shows that it stopped before writing.
  EXPECT_EQ(prefs_test::ReadBack(dir.path()).GetInt("totalscore"), 10);
}

// The same fault for real: a folder inside one this user may not search. Root ignores permission
// bits, so as root the command runs in a child that has given up root.
TEST(PrefsCommand, DataFolderBehindAClosedFolderIsExitThree) {
  TempDir dir;
  const fs::path data = dir / "closed" / "data";
  // The store is made while the folder is still open, so the later failure cannot come from
  // missing data.
  ASSERT_EQ(RunPrefs({"--data-dir", data.string(), "set", "totalscore", "10"}).status, 0);
  // Only the owner may enter now. That is enough to shut out the child below, which runs as
  // another user.
  fs::permissions(dir / "closed", fs::perms::owner_all);
  // Folds the output check into the returned number, because a forked child can only hand back an
  // exit status. The expected 3 stays 3 when the output fits and becomes 103 when it does not.
  auto listStatus = [&] {
    std::ostringstream out, err;
    const int status = RunPrefsCommand({"--data-dir", data.string(), "list"}, out, err);
    return out.str().empty() && err.str().find("cannot be examined: Permission denied") != std::string::npos ? status
                                                                                                             : 100 + status;
  };
  int status = -1;
  if (::geteuid() != 0) {
    // Taking every bit away stops the owner as well, so an ordinary user needs no child process.
    fs::permissions(dir / "closed", fs::perms::none);
    status = listStatus();
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The order matters: groups first, then the group id, the user id last, since a process that
      // has given up root may no longer change its groups. Setting the real, effective and saved
      // ids together leaves no way back.
      const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                           ::setresuid(65534, 65534, 65534) == 0;
      ::_exit(dropped ? listStatus() : 99);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    status = WEXITSTATUS(wstatus);
  }
  // Opened again before the checks, so that the store can be read back and the temporary folder
  // can be removed.
  fs::permissions(dir / "closed", fs::perms::owner_all);
  EXPECT_EQ(status, 3) << "100 + status: the output was not as expected; 99: could not give up root";
  EXPECT_EQ(prefs_test::ReadBack(data).GetInt("totalscore"), 10);
}

// A running game holds the store: the command waits a little, then names it and changes nothing.
TEST(PrefsCommand, StoreInUseIsExitFourNamingTheHolder) {
  TempDir dir;
  // Stays open while the command runs and plays the part of the running game.
  prefs::PrefsStore game(dir.path(), {});
  game.SetInt("totalscore", 10);
  ASSERT_TRUE(game.Flush());
  const Result r = RunIn(dir, {"set", "totalscore", "20"});
  EXPECT_EQ(r.status, 4) << r.err;
  // Holder and command share this process here, so the named id is the test's own. The hold must
  // therefore also work between two stores of one process.
  EXPECT_NE(r.err.find(dir.path().string() + " is in use by process " + std::to_string(::getpid())), std::string::npos)
      << r.err;
  EXPECT_EQ(prefs_test::ReadBack(dir.path()).GetInt("totalscore"), 10);
  // The refused command must not have broken the game's hold: it can still save.
  game.SetInt("totalscore", 11);
  EXPECT_TRUE(game.Flush());
}

// Standard output on a full disk: what was asked for never arrived, so the command has not done it.
TEST(PrefsCommand, OutputThatCannotBeWrittenIsExitOne) {
  // Refuses both single characters and blocks, so the stream fails whichever way the command
  // writes.
  struct FullBuf : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  };
  TempDir dir;
  ASSERT_EQ(RunIn(dir, {"set", "totalscore", "10"}).status, 0);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"}, {"get", "totalscore"}}) {
    FullBuf buf;
    std::ostream full(&buf);
    std::ostringstream err;
    std::vector<std::string> args = {"--data-dir", dir.path().string()};
    args.insert(args.end(), command.begin(), command.end());
    EXPECT_EQ(RunPrefsCommand(args, full, err), 1) << command[0];
    // The whole text is compared, so the failed output must be the only thing reported.
    EXPECT_EQ(err.str(), "prefs: cannot write to standard output\n") << command[0];
  }

  // The real program on /dev/full, whose writes fail only when the buffer is flushed.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"}, {"get", "totalscore"}}) {
    // These strings own the text that argv points into, so the list must be complete before the
    // pointers are taken.
    std::vector<std::string> words = {SIM_BINARY, "prefs", "--data-dir", dir.path().string()};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int full = ::open("/dev/full", O_WRONLY);
      const int devNull = ::open("/dev/null", O_WRONLY);
      // Errors go to /dev/null to keep the test's log readable. Statuses 126 for a failed setup
      // and 127 for a failed start cannot be mistaken for the expected 1.
      if (full < 0 || devNull < 0 || ::dup2(full, STDOUT_FILENO) < 0 || ::dup2(devNull, STDERR_FILENO) < 0) ::_exit(126);
      ::execv(SIM_BINARY, argv.data());
      ::_exit(127);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    // A program that ignored the result of its last flush would exit with 0 here.
    EXPECT_EQ(WEXITSTATUS(wstatus), 1) << command[0];
  }
}

TEST(PrefsCommand, DamagedStoreFileIsReportedOnErr) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir, {"set", "totalscore", "10"}).status, 0);
  // The second save matters: it leaves an earlier generation to fall back on once the current file
  // is ruined.
  ASSERT_EQ(RunIn(dir, {"set", "totalscore", "20"}).status, 0);
  prefs_test::WriteFile(dir / "prefs.txt", "garbage");
  const Result r = RunIn(dir, {"get", "totalscore"});
  // The value could still be answered, so the status is 0 and the damage is told on standard error
  // only.
  EXPECT_EQ(r.status, 0);
  // The value 20 was in the file that was overwritten, so the answer is the 10 saved before it.
  EXPECT_EQ(r.out, "10\n");
  EXPECT_NE(r.err.find((dir / "prefs.txt").string() + " is damaged"), std::string::npos) << r.err;
  // The message also names where the damaged file was put, so its content can still be looked at.
  EXPECT_NE(r.err.find((dir / "prefs.txt.corrupt-1").string()), std::string::npos) << r.err;
}

}  // namespace
