// The level reader: the real files read clean, and each kind of damage is reported with the file, the
// JSON path and what is wrong, and yields no level.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "content/LevelData.h"

namespace {
using content::LevelRead;
using nlohmann::json;

// Reads each numbered level file from the levels folder and collects the themes along the way.
// SCOPED_TRACE adds n to any failure inside the loop, so a bad level can be told from the other
// passes.
TEST(LevelFiles, TheTenLevelsReadCleanEachAPlaceOfItsOwn) {
  std::set<content::Theme> themes;
  // Levels count from 1, as the file names do, so the upper bound is inclusive.
  for (int n = 1; n <= LevelCount(); ++n) {
    SCOPED_TRACE(n);
    const LevelRead read = content::ReadLevelFile(content::LevelsFolder() / content::LevelFileName(n));
    // The reader's messages are reported before the assertion below, because ASSERT_TRUE leaves
    // the test at once and the reasons for a missing level would otherwise never be printed.
    for (const std::string& e : read.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(read.level);
    EXPECT_EQ(read.level->level, n);
    // The route includes the track the train stands on as its first entry, not just the tracks
    // still to come.
    EXPECT_EQ(read.level->player.route.front(), read.level->player.track);
    EXPECT_FALSE(read.level->station.name.empty()) << "every station has its name on its board";
    themes.insert(read.level->theme);
  }
  // A set drops duplicates, so the sizes match only if no two levels share a theme. Adding a level
  // that reuses a theme fails here.
  EXPECT_EQ(themes.size(), static_cast<std::size_t>(LevelCount())) << "ten levels, ten places";
}
// The smallest good level: a line with a junction onto a bypass that rejoins it, a crossing and a station.
json SmallLevel() {
  // The figures depend on each other. main is 400 long with its middle point at x = 200, where
  // bypass leaves; bypass ends at x = 400, where main2 begins. The crossing at 200 along main2
  // therefore lies at x = 600, matching its own from and to points, and the signal that starts it
  // stands earlier, at 80. Theme, seed, station name, slow zones, start switches and other trains
  // are left out, so the clean read below also shows that they are optional.
  return json::parse(R"({
    "format": 1, "level": 3,
    "tracks": [
      {"id": "main", "points": [[0, 0, 0], [200, 0, 0], [400, 0, 0]]},
      {"id": "bypass", "points": [[200, 0, 0], [300, 0, 30], [400, 0, 0]]},
      {"id": "main2", "points": [[400, 0, 0], [800, 0, 0]]}
    ],
    "connections": [{"points": [{"track": "main", "point": 1}, {"track": "bypass", "point": 0}], "junction": true}],
    "followUps": [{"from": {"track": "bypass", "point": -1}, "to": {"track": "main2", "point": 0}}],
    "player": {"track": "main", "start": 60, "route": ["main", "bypass", "main2"]},
    "crossings": [{"id": "x1", "from": [600, 0, 60], "to": [600, 0, -100], "crosses": {"track": "main2", "at": 200},
                   "stop": {"position": [600, 0, -50]}}],
    "signals": [{"place": {"track": "main2", "at": 80}, "crossing": "x1"}],
    "obstacles": [{"place": {"track": "main", "at": 300}, "trap": "DT_02"}],
    "station": {"stop": {"track": "main2", "at": 350},
                "passengers": [{"from": [1, 0, 9], "to": [1, 0, 5]}, {"from": [2, 0, 9], "to": [2, 0, 5]},
                               {"from": [3, 0, 9], "to": [3, 0, 5]}, {"from": [4, 0, 9], "to": [4, 0, 5]},
                               {"from": [5, 0, 9], "to": [5, 0, 5]}, {"from": [6, 0, 9], "to": [6, 0, 5]}],
                "cameras": [{"position": [350, 10, 40], "target": [350, 5, 20]}]}
  })");
}

// Proves the undamaged fixture reads without errors, which the damage cases rely on: otherwise
// their messages could come from the fixture itself. It also checks values the reader works out
// rather than copies.
TEST(LevelReader, SmallLevelReadsWithPlacesResolved) {
  const LevelRead read = content::ReadLevel(SmallLevel().dump(), "level03.json");
  for (const std::string& e : read.errors) ADD_FAILURE() << e;
  ASSERT_TRUE(read.level);
  const content::LevelData& l = *read.level;
  EXPECT_EQ(l.connections[0].points[0].point, 1);
  // bypass has three points, indexed 0 to 2, so the -1 in the text is already turned into 2 by the
  // time the level is returned.
  EXPECT_EQ(l.followUps[0].from.point, 2) << "-1 names the last point";
  // Two straight pieces of 200 each make 400; the small tolerance allows for float arithmetic.
  EXPECT_NEAR(l.FindTrack("main")->length, 400.0f, 0.01f);
  EXPECT_NEAR(l.station.stop.position.x, 750.0f, 0.01f) << "350 along main2, which starts at x = 400";
  // This stop is given as a position instead of a track and a distance, so both ways of writing a
  // place are covered.
  EXPECT_NEAR(l.crossings[0].stop.position.z, -50.0f, 0.01f);
}

// One row of the damage table: a label for the failure trace, the edit that spoils the level and
// the message expected.
struct Damage {
  const char* what;
  // Edits the document in place, and may replace it altogether with a JSON string holding raw text
  // to be read instead.
  std::function<void(json&)> apply;
  // Null where the text does not parse; the ending then comes from the JSON parser, so only the
  // start of the message is checked.
  const char* error;  // the whole message after the file name
};

TEST(LevelReader, DamageIsNamedByFilePathAndProblem) {
  // Many rows sit just past a limit. A place at 401 overshoots main's 400, and "Abcdefghij
  // Klmnopqrst" has 10 + 1 + 10 = 21 characters against 20 allowed. The crossing moved to 300
  // along main is off the route because the train leaves main at 200 for the bypass. Changing the
  // fixture's lengths or ids means changing these messages too.
  const Damage cases[] = {
      {"not JSON", [](json& j) { j = "{"; }, nullptr},
      {"number past a double", [](json& j) { j = R"({"format": 1e400})"; }, nullptr},
      {"missing format", [](json& j) { j.erase("format"); }, "/format: missing"},
      {"future format", [](json& j) { j["format"] = 2; }, "/format: must be a whole number from 1 to 1"},
      {"wrong level for the name", [](json& j) { j["level"] = 4; }, "/level: holds level 4 but the file is named for level 3"},
      {"misspelt key", [](json& j) { j["statoin"] = j["station"]; }, "/statoin: unknown key"},
      {"one point", [](json& j) { j["tracks"][2]["points"].erase(1); }, "/tracks/2/points: a track needs at least two points"},
      {"point not a triple", [](json& j) { j["tracks"][0]["points"][1] = json::array({1, 2}); }, "/tracks/0/points/1: must be an array of three numbers"},
      {"point repeated", [](json& j) { j["tracks"][0]["points"][1] = j["tracks"][0]["points"][0]; }, "/tracks/0/points/1: lies on the point before it"},
      {"huge coordinate", [](json& j) { j["tracks"][0]["points"][2][0] = 1e30; }, "/tracks/0/points/2/0: must be a number from -100000 to 100000"},
      {"track twice", [](json& j) { j["tracks"][1]["id"] = "main"; }, "/tracks/1/id: track \"main\" is defined twice"},
      {"unknown track", [](json& j) { j["connections"][0]["points"][1]["track"] = "sidng"; }, "/connections/0/points/1/track: no track \"sidng\""},
      {"point out of range", [](json& j) { j["connections"][0]["points"][0]["point"] = 3; }, "/connections/0/points/0/point: must be -1 (the last) or a point index from 0 to 2"},
      {"point in two connections", [](json& j) { j["connections"].push_back(j["connections"][0]); },
       "/connections/1/points/0: this point already belongs to the connection at /connections/0/points/0"},
      {"follow-up from the middle", [](json& j) { j["followUps"][0]["from"]["point"] = 1; }, "/followUps/0/from/point: a follow-up leaves from an end point"},
      {"bad heading", [](json& j) { j["followUps"][0]["heading"] = "sideways"; }, "/followUps/0/heading: must be \"auto\", \"forward\" or \"backward\""},
      {"route that cannot be driven", [](json& j) { j["player"]["route"] = json::array({"main", "main2"}); },
       "/player/route/1: track \"main\" leads to \"main2\" by no junction or follow-up"},
      {"train off the start", [](json& j) { j["player"]["start"] = 10; }, "/player/start: must be a number from 40 to 400"},
      {"place past the end", [](json& j) { j["obstacles"][0]["place"]["at"] = 401; }, "/obstacles/0/place/at: lies past the end of track \"main\" (400 long)"},
      {"place given twice", [](json& j) { j["obstacles"][0]["place"]["position"] = json::array({0, 0, 0}); },
       "/obstacles/0/place: give either a position or a track and a distance, not both"},
      {"unknown trap", [](json& j) { j["obstacles"][0]["trap"] = "DT_07"; }, "/obstacles/0/trap: must be one of DT_01 ... DT_06"},
      {"flat zone", [](json& j) { j["slowZones"] = json::parse(R"([{"place": {"track": "main", "at": 5}, "size": [4, 0, 4]}])"); },
       "/slowZones/0/size: every edge must be above 0 and at most 1000"},
      {"signal for nothing", [](json& j) { j["signals"][0]["crossing"] = "x2"; }, "/signals/0/crossing: no crossing \"x2\""},
      {"crossing nobody starts", [](json& j) { j.erase("signals"); }, "/crossings/0: no signal starts crossing \"x1\""},
      {"crossing off the route", [](json& j) { j["crossings"][0]["crosses"] = json::parse(R"({"track": "main", "at": 300})"); },
       "/crossings/0/crosses: lies off the player's route"},
      {"five passengers", [](json& j) { j["station"]["passengers"].erase(5); }, "/station/passengers: a station has exactly six passengers, not 5"},
      {"no camera", [](json& j) { j["station"]["cameras"] = json::array(); }, "/station/cameras: a station needs at least one camera"},
      {"station off the end of the route", [](json& j) { j["station"]["stop"] = json::parse(R"({"track": "main", "at": 100})"); },
       "/station/stop/track: the station stands on the route's last track \"main2\""},
      {"two start switches", [](json& j) { j["startSwitches"] = json::parse(R"([{"place": {"track": "main", "at": 90}}, {"place": {"track": "main", "at": 95}}])"); },
       "/startSwitches: a level has at most one start switch"},
      {"trains with no switch", [](json& j) { j["otherTrains"] = json::parse(R"([{"id": "f", "track": "main2", "start": 100}])"); },
       "/otherTrains: other trains need a start switch to run"},
      {"unknown theme", [](json& j) { j["theme"] = "jungle"; }, "/theme: must be one of fields, forest, river, coast, town, hills, snow, desert, mountain, night"},
      {"theme not a name", [](json& j) { j["theme"] = 3; }, "/theme: must be one of fields, forest, river, coast, town, hills, snow, desert, mountain, night"},
      {"negative seed", [](json& j) { j["seed"] = -1; }, "/seed: must be a whole number from 0 to 2147483647"},
      {"fractional seed", [](json& j) { j["seed"] = 1.5; }, "/seed: must be a whole number from 0 to 2147483647"},
      {"name the board cannot show", [](json& j) { j["station"]["name"] = "Caf\u00e9 Halt"; }, "/station/name: must be at most 20 letters, digits, spaces, hyphens, full stops or apostrophes"},
      {"name too long", [](json& j) { j["station"]["name"] = "Abcdefghij Klmnopqrst"; }, "/station/name: must be at most 20 letters, digits, spaces, hyphens, full stops or apostrophes"},
      {"empty name", [](json& j) { j["station"]["name"] = ""; }, "/station/name: must be a non-empty string"},
      {"thrown non-junction", [](json& j) { j["connections"][0]["junction"] = false; j["connections"][0]["thrown"] = true; }, "/connections/0/thrown: only a junction can be thrown"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    // Each case starts from a fresh copy, so one edit cannot leak into the next.
    json level = SmallLevel();
    d.apply(level);
    // A string is passed on unquoted. Dumping it would turn { into a quoted, valid JSON string,
    // and 1e400 has to stay as text because a double cannot hold it.
    const std::string text = level.is_string() ? level.get<std::string>() : level.dump();
    const LevelRead read = content::ReadLevel(text, "level03.json");
    EXPECT_FALSE(read.level);
    // Guards front() below, which must not be called on an empty vector.
    ASSERT_FALSE(read.errors.empty());
    if (d.error) {
      // Only the first error is compared, so an edit may cause further ones, but the order in
      // which the reader reports them matters.
      EXPECT_EQ(read.errors.front(), std::string("level03.json: ") + d.error);
    } else {
      // rfind with position 0 can match only at the start, so a result of 0 means the message
      // begins with this prefix.
      EXPECT_EQ(read.errors.front().rfind("level03.json: not JSON: ", 0), 0u) << read.errors.front();
    }
  }
}

// Covers failures that come before any parsing: a path that does not exist, something that is not
// a regular file, and a text that is too large.
TEST(LevelReader, FileProblemsNameTheFile) {
  const LevelRead missing = content::ReadLevelFile("/nonexistent/level05.json");
  ASSERT_EQ(missing.errors.size(), 1u);
  // The message carries the bare file name, without its folder.
  EXPECT_EQ(missing.errors[0].rfind("level05.json: cannot be read", 0), 0u) << missing.errors[0];
  // The process id keeps test runs going on at the same time from colliding, since mkfifo fails if
  // the name already exists.
  const auto fifo = std::filesystem::temp_directory_path() / ("six-aboard-level-fifo-" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const LevelRead pipe = content::ReadLevelFile(fifo);  // named at once, never waited on for a writer
  // Removed before the assertions, so that a failing one does not leave the pipe behind in the
  // temporary folder.
  std::filesystem::remove(fifo);
  ASSERT_EQ(pipe.errors.size(), 1u);
  EXPECT_EQ(pipe.errors[0], fifo.filename().string() + ": is not a regular file (it is a FIFO)");
  // One byte over the limit. Spaces alone are not valid JSON either, so getting the size message
  // shows that the length is checked before parsing. at(0) throws on an empty list, which the test
  // framework reports as a failure.
  EXPECT_EQ(content::ReadLevel(std::string(content::kMaxLevelFileBytes + 1, ' '), "x.json").errors.at(0),
            "x.json: /: larger than 1048576 bytes");
}
}  // namespace
