// DesktopHost: the host services on a desktop. Addresses go to the system's opener (xdg-open), started
// directly with an argument vector, never through a shell, and only when they are http or https; any
// other address is refused with a log line. The share sheet and the toast are state the window draws: a
// panel titled "Share Via" with the subject, the text and a button that copies the link, and a message
// that stays up for 3.5 s of real time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Host.h"

namespace host {

class DesktopHost : public Host {
 public:
  static constexpr const char* kShareTitle = "Share Via";
  static constexpr double kToastSeconds = 3.5;

  struct SharePanel {
    bool open = false;
    std::string title;  // "Share Via"
    std::string subject, text;
  };
  struct Toast {
    std::string text;
    double secondsLeft = 0;  // shown while above 0
  };

  // Starts `argv` (argv[0] looked up in PATH) without a shell; returns whether it could be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  // `log` receives refusals and launch failures; `launch` defaults to posix_spawnp, `copy` (the
  // clipboard) to nothing.
  explicit DesktopHost(std::function<void(std::string_view)> log, Launcher launch = {},
                       std::function<void(const std::string&)> copy = {});

  void OpenUrl(const std::string& address) override;
  void Share(const std::string& subject, const std::string& text) override;
  void ShowLongToast(const std::string& text) override;

  // ---- the window ----
  const SharePanel& sharePanel() const { return share_; }
  // The share panel's copy button: the link goes to the clipboard, a toast says so, the panel closes.
  void CopyShareLink();
  void CloseSharePanel() { share_.open = false; }
  const Toast& toast() const { return toast_; }
  bool toastShowing() const { return toast_.secondsLeft > 0; }
  // Real time since the last call.
  void Tick(double realSeconds);

 private:
  std::function<void(std::string_view)> log_;
  Launcher launch_;
  std::function<void(const std::string&)> copy_;
  SharePanel share_;
  Toast toast_;
};

// posix_spawnp of argv with the environment of this process; the child is reaped on a detached thread.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace host
