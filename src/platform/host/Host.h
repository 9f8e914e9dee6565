// Host: what the game asks of the machine it runs on: open an address in the browser or store, share a
// link through a share sheet, and show a long toast. The frontend installs its implementation at start;
// until then (tests, the headless runner) a recording host takes the calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

class Host {
 public:
  virtual ~Host() = default;
  // Only http and https addresses are opened; any other is refused with a log line.
  virtual void OpenUrl(const std::string& address) = 0;
  // A share sheet titled "Share Via" with `subject` and `text`.
  virtual void Share(const std::string& subject, const std::string& text) = 0;
  // A message shown for 3.5 s.
  virtual void ShowLongToast(const std::string& text) = 0;
};

// Keeps every call, in order, as "open <address>", "share <subject> | <text>", "toast <text>".
class RecordingHost : public Host {
 public:
  void OpenUrl(const std::string& address) override { calls.push_back("open " + address); }
  void Share(const std::string& subject, const std::string& text) override {
    calls.push_back("share " + subject + " | " + text);
  }
  void ShowLongToast(const std::string& text) override { calls.push_back("toast " + text); }
  std::vector<std::string> calls;
};

// The installed host, or the process's recording host when none is installed.
Host& Current();
// Not owned; nullptr puts the recording host back.
void Install(Host* host);
// The recording host that takes calls while none is installed.
RecordingHost& Recorder();

// Whether `address` is one the game may hand to the system: http or https with a host part.
bool IsWebAddress(std::string_view address);

}  // namespace host
