// A station as a level lays it out: the station trigger with eight cameras and their target poses, six
// passengers (each a `passengers` volume on a kinematic body with an animator) on the platform, and six
// places to walk to. Boarding points are static volumes tagged "walkAnimStop" or "pass1" ... "pass6".
#pragma once

#include <string>
#include <vector>

#include "driving/TrainManager.h"
#include "platform/engine/Animation.h"
#include "station/levelCompleteTrigger.h"
#include "station/passengers.h"
#include "trackside/GameplayTestSupport.h"

namespace test_support {

inline constexpr float kStationX = 200.0f;
inline constexpr int kCameras = 8;

class StationTest : public GameplayTest {
 protected:
  // Passenger k starts at (1000 + 10k, 0, 0) and its place is 10 units further along z.
  // The station is built as the gameplay scene (build index 2), so the unlock of the next level applies.
  void BuildStation(bool passengersActive = true) {
    auto none = [](engine::World&) {};
    world.SetBuildList(
        {{"Splash", none}, {"Menu", none}, {"Level1", [&, passengersActive](engine::World& w) {
                                              station = &Zone<levelCompleteTrigger>(w, "Station", kStationX);
                                              for (int i = 0; i < kCameras; ++i) {
                                                auto& cam = w.CreateObject("StationCam" + std::to_string(i));
                                                cam.transform().SetPosition({0, 10, 0});
                                                station->fcams.push_back(&cam);
                                                auto& pose = w.CreateObject("StationCamPose" + std::to_string(i));
                                                pose.transform().SetPosition({100, 20, 50});
                                                pose.transform().SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
                                                station->camLerpPos.push_back(&pose);
                                              }
                                              group = &w.CreateObject("Passengers");
                                              group->SetTag("Passengers");
                                              auto& places = w.CreateObject("Positions");
                                              places.SetTag("Positions");
                                              for (int k = 0; k < 6; ++k) {
                                                const float x = 1000.0f + 10.0f * static_cast<float>(k);
                                                auto& p = w.CreateObject("Passenger" + std::to_string(k), group);
                                                p.transform().SetPosition({x, 0, 0});
                                                p.AddComponent<engine::Rigidbody>().isKinematic = true;
                                                p.AddComponent<engine::Collider>().SetTrigger(true);
                                                people.push_back(&p.AddComponent<passengers>());
                                                animators.push_back(&p.AddComponent<engine::Animator>());
                                                p.SetActive(passengersActive);
                                                auto& place = w.CreateObject("Place" + std::to_string(k), &places);
                                                place.transform().SetPosition({x, 0, 10});
                                              }
                                            }}});
    world.LoadSceneNow(2);
    Frames();
  }
  // A static boarding point with `tag` at the place of passenger k.
  engine::GameObject& BoardingPoint(int k, const std::string& tag, float z = 10.0f) {
    engine::GameObject* point = nullptr;
    Build([&](engine::World& w) {
      point = &w.CreateObject(tag + " point");
      point->SetTag(tag);
      point->transform().SetPosition({1000.0f + 10.0f * static_cast<float>(k), 0, z});
      point->AddComponent<engine::Collider>().SetSize(glm::vec3(0.2f));
    });
    return *point;
  }
  void SetLevel(int level) { ChooseLevel(level); }
  void TrainEnters(const std::string& tag = "Respawn") {
    auto& train = Probe(tag);
    MoveTo(train, kStationX);
    Frames();
  }
  int Walk(int k) const { return animators[k]->GetInteger(k == 0 || k == 5 ? "walk" : "malewalk"); }
  std::vector<bool> CamerasActive() const {
    std::vector<bool> out;
    for (const auto& cam : station->fcams) out.push_back(cam->activeSelf());
    return out;
  }
  engine::GameObject& Passenger(int k) const { return group->transform().GetChild(k).gameObject(); }
  engine::GameObject& Place(int k) const {
    return engine::FindWithTag("Positions")->transform().GetChild(k).gameObject();
  }

  levelCompleteTrigger* station = nullptr;
  engine::GameObject* group = nullptr;
  std::vector<passengers*> people;
  std::vector<engine::Animator*> animators;
};

}  // namespace test_support
