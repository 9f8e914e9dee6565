#include "platform/host/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace host {

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener returns quickly; reap it off the game thread so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

DesktopHost::DesktopHost(std::function<void(std::string_view)> log, Launcher launch,
                         std::function<void(const std::string&)> copy)
    : log_(std::move(log)), launch_(launch ? std::move(launch) : Launcher(SpawnDetached)), copy_(std::move(copy)) {}

void DesktopHost::OpenUrl(const std::string& address) {
  if (!IsWebAddress(address)) {
    if (log_) log_("Host: refused to open \"" + address + "\": only http and https addresses are opened");
    return;
  }
  // The address is one argument of its own: nothing in it can become an option or a command.
  if (!launch_({"xdg-open", address}) && log_) log_("Host: could not start xdg-open for \"" + address + "\"");
}

void DesktopHost::Share(const std::string& subject, const std::string& text) {
  share_ = {true, kShareTitle, subject, text};
}

void DesktopHost::ShowLongToast(const std::string& text) { toast_ = {text, kToastSeconds}; }

void DesktopHost::CopyShareLink() {
  if (!share_.open) return;
  if (copy_) copy_(share_.text);
  share_.open = false;
  ShowLongToast("Link copied");
}

void DesktopHost::Tick(double realSeconds) {
  if (toast_.secondsLeft <= 0) return;
  toast_.secondsLeft -= realSeconds;
  if (toast_.secondsLeft <= 0) toast_ = {};
}

}  // namespace host
