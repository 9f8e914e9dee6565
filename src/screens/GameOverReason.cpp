#include "screens/GameOverReason.h"


std::string GameOverReason::Words(CrashCause cause) {
  switch (cause) {
    case CrashCause::Rock: return "You hit a rock on the line";
    case CrashCause::Trap: return "You ran into a moving trap";
    case CrashCause::CrossingTrain: return "The crossing train hit you";
    case CrashCause::OtherTrain: return "You ran into another train";
    case CrashCause::BufferStop: return "You ran past the station into the buffer stop";
    case CrashCause::None: break;
  }
  return {};
}

void GameOverReason::OnEnable() { LateUpdate(); }

// Every frame as well: a second crash while the panel shows still names what called it.
void GameOverReason::LateUpdate() {
  if (!label) return;
  std::string words = Words(shared.GameOverTrigger.cause);  // the crash trigger sits above the screens
  if (label->text != words) label->text = std::move(words);
}
