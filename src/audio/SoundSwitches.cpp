/*
 * Presses pass straight through to the sound manager in force, which stores the choice; Update
 * works the other way and lends that manager this component's four faces.
 */
#include "audio/SoundSwitches.h"

#include "audio/SoundManager.h"

namespace {
template <void (SoundManager::*Op)()>
void Forward() {
  // With no manager in force the press is dropped and the stored switch keeps its value.
  if (auto manager = SoundManager::Instance()) ((*manager).*Op)();
}
}  // namespace

void SoundSwitches::SoundON() { Forward<&SoundManager::SoundON>(); }
void SoundSwitches::SoundOFF() { Forward<&SoundManager::SoundOFF>(); }
void SoundSwitches::MusicON() { Forward<&SoundManager::MusicON>(); }
void SoundSwitches::MusicOFF() { Forward<&SoundManager::MusicOFF>(); }

void SoundSwitches::Update() {
  SoundManager* manager = SoundManager::Instance().get();
  // SoundOnTick alone decides for all four faces: a manager that already has it keeps its whole
  // set.
  if (!manager || manager->SoundOnTick) return;
  manager->SoundOnTick = SoundOnTick;
  manager->SoundOfTick = SoundOfTick;
  manager->MusicOnTick = MusicOnTick;
  manager->MusicOfTick = MusicOfTick;
}

std::span<const engine::Operation> SoundSwitches::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&SoundSwitches::SoundON>("SoundON"), engine::Op<&SoundSwitches::SoundOFF>("SoundOFF"),
      engine::Op<&SoundSwitches::MusicON>("MusicON"), engine::Op<&SoundSwitches::MusicOFF>("MusicOFF")};
  return ops;
}
