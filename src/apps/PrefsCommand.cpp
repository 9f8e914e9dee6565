/*
 * Parses the words of a `prefs` command, checks them completely, and only then opens the store to
 * list, read or change it. Bad usage therefore returns 2 without touching the store or waiting for
 * its lock. Reading commands finish in Printed, which turns lost output into a failure; writing
 * commands finish in Close, whose result decides the status.
 */
#include "PrefsCommand.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/prefs/PrefsStore.h"

namespace {

constexpr std::string_view kUsage =
    "usage: six-aboard-sim prefs [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT";

constexpr std::string_view kStatuses =
    "exit status: 0 done; 1 no such key, not saved (the store is unchanged), or the output could not be\n"
    "  written; 2 bad usage;\n"
    "  3 the store cannot be read or was written by a newer build (left untouched);\n"
    "  4 another process has the store open (after waiting 2 s)\n";

// Returns the status as well as printing, so that each check can report and leave in one
// statement.
int Usage(std::ostream& err, const std::string& problem) {
  err << "prefs: " << problem << '\n' << kUsage << '\n';
  return 2;
}

// What was printed is the command's result: output that did not all land (a full disk, a closed
// pipe) is a failure, not a success with a short listing.
int Printed(std::ostream& out, std::ostream& err) {
  // Buffered output can fail as late as the flush, so the stream is tested only after it.
  out.flush();
  if (out) return 0;
  err << "prefs: cannot write to standard output\n";
  return 1;
}

// A whole 32-bit decimal integer: optional '-', digits, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  if (text.empty()) return std::nullopt;
  // from_chars reports 2147483648 as out of range and stops at the x of "12x"; the two checks
  // refuse one each. It takes no leading '+', so "+5" is refused too.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, prefs::PrefsIo* io) {
  std::optional<std::filesystem::path> dataDir;
  std::size_t i = 0;
  // Options are read only up to the first word that is not one. Everything after the command goes
  // to `rest` unexamined, which lets a value start with a dash, as in `set coins -5`.
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage << '\n' << kStatuses;
      return Printed(out, err);
    }
    if (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0) {
      if (dataDir) return Usage(err, "--data-dir given more than once");
      std::string value;
      if (a == "--data-dir") {
        if (i + 1 >= args.size()) return Usage(err, "--data-dir needs a folder");
        value = args[++i];
      } else {
        // "--data-dir=" is 11 characters long, so "--data-dir=/tmp" leaves "/tmp"; with nothing
        // after the '=' the value is empty and refused below.
        value = a.substr(std::string_view("--data-dir=").size());
      }
      if (value.empty()) return Usage(err, "--data-dir needs a folder");
      dataDir = value;
      continue;
    }
    // A lone "-" is not taken for an option: it ends the loop as the command and is refused there
    // as unknown.
    if (a.size() > 1 && a[0] == '-') return Usage(err, "unknown option '" + a + "'");
    break;
  }
  if (i >= args.size()) return Usage(err, "missing command (list, get, set or set-string)");
  const std::string& command = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());

  // Gives nothing when the count fits, otherwise the status to return, with the message already
  // printed. For `get a b` the count is 1 and `rest` holds 2 words, so rest[1], "b", is named as
  // unexpected.
  auto needs = [&](std::size_t count, const char* what) -> std::optional<int> {
    if (rest.size() == count) return std::nullopt;
    const std::string got = rest.size() < count ? "missing " + std::string(what)
                                                : "unexpected '" + rest[count] + "'";
    return Usage(err, command + " takes " + what + ": " + got);
  };
  std::optional<std::int32_t> intValue;
  if (command == "list") {
    if (auto bad = needs(0, "no arguments")) return *bad;
  } else if (command == "get") {
    if (auto bad = needs(1, "KEY")) return *bad;
  } else if (command == "set") {
    if (auto bad = needs(2, "KEY and INT")) return *bad;
    intValue = ParseInt32(rest[1]);
    if (!intValue) return Usage(err, "set: '" + rest[1] + "' is not a 32-bit integer");
  } else if (command == "set-string") {
    if (auto bad = needs(2, "KEY and TEXT")) return *bad;
  } else {
    return Usage(err, "unknown command '" + command + "'");
  }
  // `rest` is empty only for `list` by now; for the other commands its first word is the key.
  if (!rest.empty() && rest[0].empty()) return Usage(err, command + ": KEY must not be empty");

  prefs::PrefsOptions options;
  // The callback refers to `err`, which belongs to the caller and so outlives the local store,
  // including any message logged while it closes.
  options.log = [&err](std::string_view line) { err << "prefs: " << line << '\n'; };
  options.lockWaitSeconds = kPrefsLockWaitSeconds;
  options.io = io;
  auto store = prefs::PrefsStore::Open(dataDir ? *dataDir : prefs::DefaultDataDir(), std::move(options));
  if (!store.usable()) return StoreExitStatus(store);  // the store has said what and where

  if (command == "list") {
    for (const prefs::Entry& e : store.Entries()) {
      out << prefs::file::Escape(e.key) << " = ";
      if (e.type == prefs::ValueType::Int) {
        out << e.intValue << '\n';
      } else {
        std::string quoted;
        prefs::file::AppendQuoted(quoted, e.text);
        out << quoted << '\n';
      }
    }
    return Printed(out, err);
  }
  if (command == "get") {
    const auto e = store.Lookup(rest[0]);
    if (!e) {
      err << "prefs: no key '" << prefs::file::Escape(rest[0]) << "' in " << store.file().string() << '\n';
      return 1;
    }
    if (e->type == prefs::ValueType::Int) {
      out << e->intValue << '\n';
    } else {
      out << e->text << '\n';  // raw bytes, for scripts; `list` shows the escaped form
    }
    return Printed(out, err);
  }
  if (command == "set") {
    store.SetInt(rest[0], *intValue);
  } else {
    store.SetString(rest[0], rest[1]);
  }
  // One attempt that decides both the status and the message: nothing retries after it.
  if (!store.Close()) {
    err << "prefs: could not save " << store.file().string() << "; '" << prefs::file::Escape(rest[0])
        << "' is unchanged on disk\n";
    return 1;
  }
  return 0;
}

int StoreExitStatus(const prefs::PrefsStore& store) {
  // Meant for a store that is not usable: any status but Busy gives 3, so a store that opened well
  // would be reported as unreadable.
  return store.openStatus() == prefs::PrefsStore::OpenStatus::Busy ? 4 : 3;
}
