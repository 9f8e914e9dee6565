// The window's engine log, kept in the data folder instead of the player's terminal: `six-aboard.log` for
// this run, the previous run's moved beside it as `six-aboard.previous.log` (older ones are dropped). A run
// writes at most `maxBytes` of lines; past that one closing line says the rest was left out, so a game left
// running for days cannot fill the disk. Each line is flushed, so a crash keeps what led to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace desktop {

inline constexpr const char* kLogFileName = "six-aboard.log";
inline constexpr const char* kPreviousLogFileName = "six-aboard.previous.log";

class LogFile {
 public:
  static constexpr std::uintmax_t kMaxBytes = 4u << 20;

  // Moves the last run's log aside and starts a new one; a folder that cannot take it leaves `ok()` false
  // with `problem()` naming the file and why, and Write does nothing.
  explicit LogFile(const std::filesystem::path& folder, std::uintmax_t maxBytes = kMaxBytes);

  void Write(std::string_view line);
  bool ok() const { return out_.is_open(); }
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  std::string problem_;
  std::uintmax_t left_;
  bool full_ = false;
};

}  // namespace desktop
