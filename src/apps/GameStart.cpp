/*
 * Reads the configuration and hands it to adverts, world settings and screens; a failed read
 * returns before the first assignment, and an empty string means success.
 */
#include "GameStart.h"

#include "progress/GameConfig.h"
#include "rewards/AdsController.h"

std::string InstallGameConfig(const std::filesystem::path& file, engine::WorldSettings& settings) {
  const GameConfigResult read = ReadGameConfig(file.empty() ? DefaultConfigPath() : file);
  if (!read.config) return read.error;
  const GameConfig& config = *read.config;
  AdsController::Ids = config.adverts;
  settings.productName = config.productName;
  settings.applicationId = config.applicationId;
  GameConfig::Install(config);
  return {};
}
