#include "platform/host/Host.h"

namespace host {

namespace {
Host* g_installed = nullptr;
}  // namespace

RecordingHost& Recorder() {
  static RecordingHost recorder;
  return recorder;
}

Host& Current() { return g_installed ? *g_installed : Recorder(); }

void Install(Host* h) { g_installed = h; }

bool IsWebAddress(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.substr(0, scheme.size()) != scheme) continue;
    const std::string_view rest = address.substr(scheme.size());
    return !rest.empty() && rest.front() != '/';
  }
  return false;
}

}  // namespace host
