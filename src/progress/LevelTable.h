// What a level and a train are: one row each, plain data. The screens, the bootstrap, the station, the
// crash and the gameplay scene all read these rows; nothing decodes the level selectors again.
//
// Adding a level is one row here (plus its level file and its looks); adding a train is one row. The
// tables in force are `shared.Tables` (SharedState.h), which a test may point at a table of its own;
// `ResetSharedState()` puts the game's back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class Boarding {
  Group,      // all six walk at once to "walkAnimStop" points
  Staggered,  // released one every 2 s, each to its own "pass1" ... "pass6" point
  Doors,      // no walk: the passengers board as the train's doors come past them
};

// What the level-complete panel's next button does after this level.
enum class AfterLevel {
  FollowingRow,  // plays the row after this one; after the last row, back to the levels panel
  LevelsPanel,
};

enum class Currency { Free, Coins, Gems };

// A selector the level button leaves as it is.
inline constexpr std::int32_t kUnchanged = -1;
struct SelectorValues {
  std::int32_t level1 = kUnchanged, level2 = kUnchanged, level3 = kUnchanged;
};

struct LevelRow {
  int number = 0;  // 1, 2, ... in table order
  std::string_view title;
  SelectorValues selectors;     // what its level button writes into GUIManager.level1 ... level3
  std::string_view layout;      // the bootstrap's layout field ("M1Level1")
  std::string_view replaces;    // the layout field its start deactivates, empty for none
  std::string_view lockKey;     // holds the level's number once opened; empty: never locked
  std::string_view lockImage;   // the screen controller's lock image field over its button
  Boarding boarding = Boarding::Doors;
  int stationCamera = 0;        // index in the station's camera list; its easing flag is camLerpP<index + 1>
  bool earlyBoxOrder = false;   // laid out with the train boxes in the early order (TrainRow::earlyBox)
  AfterLevel next = AfterLevel::FollowingRow;
  bool loadsAtOnce = false;     // its button loads the scene at once (else after 1.5 s) and hides SelectLevel3
  bool holdsOtherTrains = false;  // its start switches the other trains' automatic run off
};

struct TrainRow {
  int number = 0;  // 1, 2, ... in table order
  std::string_view name;
  int price = 0;
  Currency currency = Currency::Free;
  std::string_view purchaseKey;   // holds 2 once bought; empty for a free train
  std::string_view overlays;      // suffix of its garage overlays (buy15k, lock15k, select15k); empty: none
  std::string_view showModel;     // the screen controller's show model field ("YellowTrain")
  std::string_view showModelTag;  // the tag it is found by in the menu scene ("1stTrain")
  int earlyBox = 0;               // its box in levels with the early box order
  int box = 0;                    // its box in the other levels
};

inline constexpr LevelRow kLevels[] = {
    // clang-format off
    {1, "Morning Milk Run",  {1, kUnchanged, kUnchanged}, "M1Level1", "",         "",             "",           Boarding::Group,     0, true},
    {2, "Under the Ridge",   {2, kUnchanged, kUnchanged}, "M1Level2", "M1Level1", "levellocked2", "level2lock", Boarding::Staggered, 1, true},
    {3, "Level Crossing",    {3, kUnchanged, kUnchanged}, "M1Level3", "M1Level2", "levellocked3", "level3lock", Boarding::Group,     2, true},
    {4, "Two Tracks",        {4, kUnchanged, kUnchanged}, "M2Level1", "M1Level3", "levellocked4", "level4lock", Boarding::Doors,     3, true},
    {5, "Sawmill Valley",    {5, kUnchanged, kUnchanged}, "M2Level2", "M2Level1", "levellocked5", "level5lock", Boarding::Doors,     4, true},
    {6, "Harbour Cranes",    {6, kUnchanged, kUnchanged}, "M2Level3", "M2Level2", "levellocked6", "level6lock", Boarding::Doors,     5, true},
    {7, "Timber Line",       {7, kUnchanged, kUnchanged}, "M3Level1", "M2Level3", "levellocked7", "level7lock", Boarding::Doors,     8, true},
    {8, "Night Freight",     {kUnchanged, kUnchanged, 2}, "M3Level2", "M3Level1", "levellocked8", "level8lock", Boarding::Staggered, 7, false,
     AfterLevel::FollowingRow, true, true},
    {9, "Mountain Pass",     {0, 0, 1},                   "M4Level1", "M3Level1", "levellocked9", "level9lock", Boarding::Group,     6, false,
     AfterLevel::FollowingRow, true},
    {10, "The Long Way Home", {10, 0, 0},                 "M3Level3", "M4Level1", "",             "",           Boarding::Doors,     9, false,
     AfterLevel::FollowingRow, true},
    // clang-format on
};

inline constexpr TrainRow kTrains[] = {
    {1, "Steam", 0, Currency::Free, "", "", "YellowTrain", "1stTrain", 3, 1},
    {2, "Diesel", 3000, Currency::Coins, "train15kbuy", "15k", "BlueTran", "2ndTrain", 4, 2},
    {3, "Electric", 6000, Currency::Coins, "train20kbuy", "20k", "OrangeTran", "3rdTrain", 1, 3},
    {4, "High-speed", 250, Currency::Gems, "train25kbuy", "25k", "GreenTrain", "4thTrain", 2, 4},
};

// The tables in force (shared.Tables).
std::span<const LevelRow> LevelRows();
std::span<const TrainRow> TrainRows();
int LevelCount();
int TrainCount();
// The row numbered `number`, or nullptr when the table has none.
const LevelRow* FindLevel(int number);
const TrainRow* FindTrain(int number);
// The row after `level`'s, or nullptr after the last.
const LevelRow* FollowingLevel(const LevelRow& level);
// Box number `train` uses in `level`; 0 when either is not in the tables.
int BoxFor(int level, int train);
// The largest box number any train uses: how many boxes each level's layout holds.
int BoxCount();
