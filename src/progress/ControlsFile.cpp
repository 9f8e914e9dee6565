#include "progress/ControlsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

#include "platform/engine/Input.h"
#include "platform/prefs/PrefsIo.h"

namespace desktop {

namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Writes `text` over `file` only when that is a regular file or nothing yet: the open cannot block on
// a FIFO (no reader: ENXIO) and a device is refused before anything is written to it. Empty on success,
// else what went wrong.
std::string WriteRegularFile(const std::filesystem::path& file, const std::string& text) {
  auto notRegular = [](mode_t mode) { return std::string("it is ") + prefs::FileKindName(mode) + ", not a regular file"; };
  struct stat st {};
  // Looked at first only to name what is in the way; the open's own check below is the one that counts.
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string problem;
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = notRegular(st.st_mode);
  } else if (::ftruncate(fd, 0) != 0) {
    problem = std::strerror(errno);
  } else {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        problem = n < 0 ? std::strerror(errno) : "nothing written";
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}
}  // namespace

std::string FormatControls(const Controls& controls) {
  std::string out =
      "# Six Aboard key bindings: action = keys (separated by spaces). Delete this file for the defaults.\n";
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    out += std::string(Controls::Name(a)) + " =";
    for (engine::Key k : controls.KeysFor(a)) out += " " + std::string(engine::KeyName(k));
    out += "\n";
  }
  return out;
}

ControlsRead ParseControls(const std::string& text, const std::string& sourceName) {
  ControlsRead read;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = sourceName + ":" + std::to_string(number) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      read.problems.push_back(where + "expected \"action = keys\", got \"" + line + "\"");
      continue;
    }
    const std::string name = Trim(line.substr(0, eq));
    const auto action = Controls::Parse(name);
    if (!action) {
      read.problems.push_back(where + "unknown action \"" + name + "\"");
      continue;
    }
    std::vector<engine::Key> keys;
    std::istringstream words(line.substr(eq + 1));
    std::string word;
    bool good = true;
    while (words >> word) {
      const auto key = engine::ParseKey(word);
      if (!key) {
        read.problems.push_back(where + "unknown key \"" + word + "\" for " + name + "; its default keys are used");
        good = false;
        break;
      }
      keys.push_back(*key);
    }
    if (good) read.controls.Bind(*action, std::move(keys));
  }
  return read;
}

ControlsRead LoadControls(const std::filesystem::path& file, bool reset) {
  prefs::FileRead found;
  if (!reset) {
    found = prefs::ReadRegularFile(prefs::PrefsIo::System(), file, kMaxControlsFileBytes);
    if (found.status == prefs::FileRead::Status::Ok) return ParseControls(found.bytes, file.string());
  }
  ControlsRead read;
  // Nothing there yet, or a file where a folder should be (the write below says so): write the defaults.
  const bool absent = found.status == prefs::FileRead::Status::Absent ||
                      (found.status == prefs::FileRead::Status::Unreadable && found.error == ENOTDIR);
  if (!reset && !absent) {
    read.problems.push_back(file.string() + " " + found.problem + "; the default controls are used");
    return read;
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (const std::string problem = WriteRegularFile(file, FormatControls(read.controls)); !problem.empty())
    read.problems.push_back(file.string() + ": cannot write the default controls (" + problem + ")");
  return read;
}

}  // namespace desktop
