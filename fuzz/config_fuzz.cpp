// libFuzzer entry for the configuration reader: any bytes give a configuration or an error naming the
// file, never a crash, and a configuration that was accepted holds only checked values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/Host.h"
#include "progress/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const GameConfigResult r = ParseGameConfig(text, "fuzz.json");
  if (r.config.has_value() == !r.error.empty()) std::abort();
  if (!r.config) {
    if (r.error.rfind("fuzz.json: ", 0) != 0) std::abort();
    return 0;
  }
  const GameConfig& c = *r.config;
  for (const std::string* address : {&c.storeDetailsAddress, &c.developerPageAddress, &c.developerPageByNameAddress,
                                     &c.socialPageAddress, &c.privacyPageAddress})
    if (!host::IsWebAddress(*address)) std::abort();
  if (c.productName.empty() || c.applicationId.empty() || c.adverts.testDeviceId.size() != 32) std::abort();
  return 0;
}
