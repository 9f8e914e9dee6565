// GameConfig: the values the game takes from config/six-aboard.json, read once at start-up: the product
// name, the application id, the five outbound addresses and the advert ids. The game does not start with
// half a configuration: any fault is an error naming the file and the key.
//
//   {"productName": "...", "applicationId": "...",
//    "storeDetailsAddress": "https://...?id=",     (the application id is appended)
//    "developerPageAddress": "https://...", "developerPageByNameAddress": "https://...",
//    "socialPageAddress": "https://...", "privacyPageAddress": "https://...",
//    "adverts": {"appId": "...", ... every field of ads::AdvertIds}}
//
// Addresses must be http or https; "testDeviceId" is 32 hexadecimal digits; other keys are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdvertIds.h"

struct GameConfig {
  std::string productName;
  std::string applicationId;
  std::string storeDetailsAddress;         // the application id is appended to it
  std::string developerPageAddress;        // the publisher's page by numeric id
  std::string developerPageByNameAddress;  // the publisher's page by name
  std::string socialPageAddress;
  std::string privacyPageAddress;
  ads::AdvertIds adverts;

  // The configuration in force; an empty one until Install (tests install their own).
  static const GameConfig& Current();
  static void Install(GameConfig config);
};

struct GameConfigResult {
  std::optional<GameConfig> config;
  std::string error;  // "<file>: <what is wrong>", naming the key; empty on success
};

// Larger files are refused before parsing.
inline constexpr std::size_t kMaxConfigBytes = 1 << 20;

// `fileName` only names the source in errors.
GameConfigResult ParseGameConfig(std::string_view text, std::string_view fileName);
GameConfigResult ReadGameConfig(const std::filesystem::path& file);
// $SIX_ABOARD_CONFIG when set, else the repository's config/six-aboard.json.
std::filesystem::path DefaultConfigPath();
