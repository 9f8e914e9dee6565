/*
 * Turns a screen state into its enumerator's name through a switch with no default: a number cast
 * from outside the enumeration, such as 13, matches no case and drops to the "?" after it.
 */
#include "progress/MainStates.h"

const char* ToString(MainStates state) {
  switch (state) {
    case MainStates::MENU: return "MENU";
    case MainStates::LEVELS: return "LEVELS";
    case MainStates::GAME: return "GAME";
    case MainStates::GAMEOVER: return "GAMEOVER";
    case MainStates::LEVELCOMPLETE: return "LEVELCOMPLETE";
    case MainStates::PAUSE: return "PAUSE";
    case MainStates::HOWTOPLAY: return "HOWTOPLAY";
    case MainStates::QUIT: return "QUIT";
    case MainStates::TRAIN: return "TRAIN";
    case MainStates::LEVEL1: return "LEVEL1";
    case MainStates::LEVEL2: return "LEVEL2";
    case MainStates::LEVEL3: return "LEVEL3";
    case MainStates::LOADING: return "LOADING";
  }
  return "?";
}
