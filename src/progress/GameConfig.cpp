/*
 * Turns a JSON file into a checked GameConfig and holds the one in force. ReadGameConfig loads the
 * bytes and passes them to ParseGameConfig, which walks two tables of fields and lets Take fetch
 * and check each string. The first fault ends the parse with an error and no config, so a caller
 * gets a full configuration or none. Parsing changes no shared state: the result has to be given
 * to Install before Current returns it.
 */
#include "progress/GameConfig.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/host/Host.h"
#include "platform/prefs/PrefsIo.h"
#include "progress/SharedState.h"

#ifndef SIX_ABOARD_DEFAULT_CONFIG
#define SIX_ABOARD_DEFAULT_CONFIG "config/six-aboard.json"
#endif

namespace {
using Json = nlohmann::json;

enum class Check { Any, NonEmpty, WebAddress, HexId };

// One row of a table: the JSON key, the member it fills and the check its value must pass. A row
// sets either top or advert, to match the loop that reads its table; the other stays null and must
// not be dereferenced.
struct Field {
  const char* key;
  std::string GameConfig::*top = nullptr;
  std::string ads::AdvertIds::*advert = nullptr;
  Check check = Check::Any;
};

constexpr Field kTop[] = {
    {"productName", &GameConfig::productName, nullptr, Check::NonEmpty},
    {"applicationId", &GameConfig::applicationId, nullptr, Check::NonEmpty},
    {"storeDetailsAddress", &GameConfig::storeDetailsAddress, nullptr, Check::WebAddress},
    {"developerPageAddress", &GameConfig::developerPageAddress, nullptr, Check::WebAddress},
    {"developerPageByNameAddress", &GameConfig::developerPageByNameAddress, nullptr, Check::WebAddress},
    {"socialPageAddress", &GameConfig::socialPageAddress, nullptr, Check::WebAddress},
    {"privacyPageAddress", &GameConfig::privacyPageAddress, nullptr, Check::WebAddress},
};

using A = ads::AdvertIds;
// Rows without a check accept an empty string, but the key must still be present.
constexpr Field kAdverts[] = {
    {"appId", nullptr, &A::appId},
    {"testAppId", nullptr, &A::testAppId},
    {"bannerUnit", nullptr, &A::bannerUnit},
    {"testBannerUnit", nullptr, &A::testBannerUnit},
    {"rectangleUnit", nullptr, &A::rectangleUnit},
    {"interstitialUnit", nullptr, &A::interstitialUnit},
    {"testInterstitialUnit", nullptr, &A::testInterstitialUnit},
    {"rewardedVideoUnit", nullptr, &A::rewardedVideoUnit},
    {"videoServiceGameId", nullptr, &A::videoServiceGameId},
    {"testDeviceId", nullptr, &A::testDeviceId, Check::HexId},
};

bool IsHexId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The string under `key` of `object`, checked; an error text naming `path` otherwise.
std::optional<std::string> Take(const Json& object, const Field& f, const std::string& path, std::string& error) {
  const auto it = object.find(f.key);
  if (it == object.end()) {
    error = "missing key \"" + path + "\"";
    return std::nullopt;
  }
  if (!it->is_string()) {
    error = "\"" + path + "\" must be a string, not " + std::string(it->type_name());
    return std::nullopt;
  }
  std::string value = it->get<std::string>();
  switch (f.check) {
    case Check::Any:
      break;
    case Check::NonEmpty:
      if (value.empty()) error = "\"" + path + "\" must not be empty";
      break;
    case Check::WebAddress:
      if (!host::IsWebAddress(value)) error = "\"" + path + "\" must be an http or https address";
      break;
    case Check::HexId:
      if (!IsHexId(value)) error = "\"" + path + "\" must be 32 hexadecimal digits";
      break;
  }
  // A failed check is seen only through error, so it must be empty on entry; text left from an
  // earlier call would reject a good value. ParseGameConfig can reuse one string because it
  // returns at the first failure.
  if (!error.empty()) return std::nullopt;
  return value;
}

GameConfigResult Fail(std::string_view fileName, const std::string& what) {
  return {std::nullopt, std::string(fileName) + ": " + what};
}
}  // namespace

const GameConfig& GameConfig::Current() {
  // Gives callers a valid reference to bind to before the first Install.
  static const GameConfig kEmpty;
  return shared.GameConfig.current ? *shared.GameConfig.current : kEmpty;
}

// Swaps in a new object rather than editing the old one, so a reference taken from Current()
// earlier does not show the new values.
void GameConfig::Install(GameConfig config) {
  shared.GameConfig.current = std::make_shared<const GameConfig>(std::move(config));
}

GameConfigResult ParseGameConfig(std::string_view text, std::string_view fileName) {
  // A text of exactly kMaxConfigBytes (1048576) still passes.
  if (text.size() > kMaxConfigBytes) return Fail(fileName, "larger than " + std::to_string(kMaxConfigBytes) + " bytes");
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // parse_error derives from Json::exception, so it has to be caught first or the byte position
    // would be lost.
    return Fail(fileName, "not valid JSON (byte " + std::to_string(e.byte) + ")");
  } catch (const Json::exception&) {  // a number out of range, for one
    return Fail(fileName, "not valid JSON (a value the reader cannot hold)");
  }
  if (!root.is_object()) return Fail(fileName, "the top level must be an object, not " + std::string(root.type_name()));

  GameConfig config;
  std::string error;
  for (const Field& f : kTop) {
    auto value = Take(root, f, f.key, error);
    if (!value) return Fail(fileName, error);
    config.*f.top = std::move(*value);
  }
  const auto adverts = root.find("adverts");
  if (adverts == root.end()) return Fail(fileName, "missing key \"adverts\"");
  if (!adverts->is_object())
    return Fail(fileName, "\"adverts\" must be an object, not " + std::string(adverts->type_name()));
  for (const Field& f : kAdverts) {
    // The dotted path, such as "adverts.appId", is only for messages; the lookup in the nested
    // object uses the bare key.
    auto value = Take(*adverts, f, std::string("adverts.") + f.key, error);
    if (!value) return Fail(fileName, error);
    config.adverts.*f.advert = std::move(*value);
  }
  return {std::move(config), {}};
}

GameConfigResult ReadGameConfig(const std::filesystem::path& file) {
  const std::string name = file.string();
  // Opened without blocking and examined once open: a FIFO or a folder there is named, never waited on.
  prefs::FileRead read = prefs::ReadRegularFile(prefs::PrefsIo::System(), file, kMaxConfigBytes);
  switch (read.status) {
    case prefs::FileRead::Status::Absent: return Fail(name, "no such file");
    case prefs::FileRead::Status::TooLarge:
      return Fail(name, "larger than " + std::to_string(kMaxConfigBytes) + " bytes");
    case prefs::FileRead::Status::Unreadable: return Fail(name, read.problem);
    case prefs::FileRead::Status::Ok: break;
  }
  return ParseGameConfig(read.bytes, name);
}

std::filesystem::path DefaultConfigPath() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SIX_ABOARD_CONFIG"); env && *env) return env;
  return SIX_ABOARD_DEFAULT_CONFIG;
}
