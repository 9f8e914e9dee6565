#include "audio/SoundManager.h"

#include "platform/prefs/PrefsStore.h"


namespace {
void SetMute(const std::vector<engine::Ref<engine::AudioSource>>& sources, bool mute) {
  for (const auto& s : sources)
    if (engine::AudioSource* source = s.get()) source->mute = mute;
}

void Show(const engine::Ref<engine::GameObject>& face, bool shown) {
  if (engine::GameObject* o = face.get()) o->SetActive(shown);
}

// Faces for a stored switch value: 0 shows `onTick`, 1 shows `ofTick`, anything else changes nothing.
bool ShowFaces(int value, const engine::Ref<engine::GameObject>& onTick, const engine::Ref<engine::GameObject>& ofTick) {
  if (value != 0 && value != 1) return false;
  Show(onTick, value == 0);
  Show(ofTick, value == 1);
  return true;
}
}  // namespace

void SoundManager::Awake() {
  instance = this;
  SoundSources::instance = this;
}

// A fresh store starts with both switches on; a stored choice is the player's and outlives scene loads and
// launches.
void SoundManager::Start() {
  auto& store = engine::Prefs();
  if (!store.HasKey("sound")) store.SetInt("sound", 1);
  Show(SoundOnTick, true);
  if (!store.HasKey("music")) store.SetInt("music", 1);
  Show(MusicOnTick, true);
}

void SoundManager::Update() {
  auto& store = engine::Prefs();
  // The switches are applied every frame whatever the faces show; once is enough.
  ShowFaces(store.GetInt("sound", 0), SoundOnTick, SoundOfTick);
  ShowFaces(store.GetInt("music", 0), MusicOnTick, MusicOfTick);
  SoundOnOff();
  MusicOnOff();
}

void SoundManager::SoundON() { engine::Prefs().SetInt("sound", 0); }
void SoundManager::SoundOFF() { engine::Prefs().SetInt("sound", 1); }
void SoundManager::MusicON() { engine::Prefs().SetInt("music", 0); }
void SoundManager::MusicOFF() { engine::Prefs().SetInt("music", 1); }

void SoundManager::SoundOnOff() { SetMute(s1, engine::Prefs().GetInt("sound", 1) != 1); }
void SoundManager::MusicOnOff() { SetMute(m1, engine::Prefs().GetInt("music", 1) != 1); }

std::span<const engine::Operation> SoundManager::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&SoundManager::SoundON>("SoundON"),       engine::Op<&SoundManager::SoundOFF>("SoundOFF"),
      engine::Op<&SoundManager::MusicON>("MusicON"),       engine::Op<&SoundManager::MusicOFF>("MusicOFF"),
      engine::Op<&SoundManager::SoundOnOff>("SoundOnOff"), engine::Op<&SoundManager::MusicOnOff>("MusicOnOff"),
  };
  return ops;
}
