/*
 * Writes the run's log lines to a file within a byte budget, after moving the previous file aside.
 */
#include "desktop/LogFile.h"

#include <cerrno>
#include <cstring>

namespace desktop {

LogFile::LogFile(const std::filesystem::path& folder, std::uintmax_t maxBytes)
    : path_(folder / kLogFileName), left_(maxBytes) {
  std::error_code ec;
  // Errors land in ec rather than being thrown; if the move fails, the open below truncates the
  // old log.
  if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, folder / kPreviousLogFileName, ec);
  out_.open(path_, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out_.is_open()) problem_ = "cannot write the log " + path_.string() + ": " + std::strerror(errno);
}

void LogFile::Write(std::string_view line) {
  if (!out_.is_open() || full_) return;
  // The extra byte is the newline, so the budget counts what is written.
  const std::uintmax_t size = line.size() + 1;
  if (size > left_) {
    full_ = true;
    out_ << "(the log is full: later lines of this run are left out)\n";
  } else {
    left_ -= size;
    out_ << line << '\n';
  }
  out_.flush();
}

}  // namespace desktop
