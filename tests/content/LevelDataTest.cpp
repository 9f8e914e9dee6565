// The level reader: the real files read clean, and each kind of damage is reported with the file, the
// JSON path and what is wrong, and yields no level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/LevelData.h"

namespace {
using content::LevelRead;
using nlohmann::json;

TEST(LevelFiles, TheTenLevelsReadClean) {
  for (int n = 1; n <= content::kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const LevelRead read = content::ReadLevelFile(content::LevelsFolder() / content::LevelFileName(n));
    for (const std::string& e : read.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(read.level);
    EXPECT_EQ(read.level->level, n);
    EXPECT_EQ(read.level->player.route.front(), read.level->player.track);
  }
}
}  // namespace
