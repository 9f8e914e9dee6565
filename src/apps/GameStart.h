// What both frontends do before the first scene: read the configuration and hand it to the game.
#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/World.h"

// Reads `file` (empty: the default path), installs it for the game (screens, advert ids) and puts the
// product name and application id into `settings`. On a bad file returns the error naming file and key,
// and installs nothing: the game does not start with half a configuration.
std::string InstallGameConfig(const std::filesystem::path& file, engine::WorldSettings& settings);
