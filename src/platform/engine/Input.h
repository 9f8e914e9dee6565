// Input as the frontend or a script feeds it: keys, named axes and pointer events in canvas space.
//
// Events queued before a frame are handled in that frame's input phase. GetKeyDown is true during the
// frame whose input phase saw the press.
#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Slider;

enum class Key { Back, Up, Down, Brake, Junction, Horn, Pause, Camera1, Camera2, Camera3 };

class InputState {
 public:
  // ---- fed by the frontend or a script ----
  void PressKey(Key k) { queued_.push_back({Event::KeyDown, {}, k}); }
  void ReleaseKey(Key k) { queued_.push_back({Event::KeyUp, {}, k}); }
  void PointerDown(glm::vec2 canvasPos) { queued_.push_back({Event::PointerDown, canvasPos, {}}); }
  void PointerMove(glm::vec2 canvasPos) { queued_.push_back({Event::PointerMove, canvasPos, {}}); }
  void PointerUp(glm::vec2 canvasPos) { queued_.push_back({Event::PointerUp, canvasPos, {}}); }
  void SetAxis(const std::string& name, float value) { axes_[name] = value; }

  // Conveniences that go through the same hit-testing: press and release at a widget's centre.
  void Click(const GameObject& widget);
  void Press(const GameObject& widget);
  void Release(const GameObject& widget);
  // Press the slider's track where `value` lies, drag there and let go (fires its drag-end bindings).
  void DragSlider(const Slider& slider, float value);

  // ---- read by components ----
  bool GetKeyDown(Key k) const { return down_.count(k) != 0; }
  bool GetKey(Key k) const { return held_.count(k) != 0; }
  float GetAxis(const std::string& name) const;

 private:
  friend class World;
  struct Event {
    enum Type { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp } type;
    glm::vec2 pos;
    Key key;
  };
  std::vector<Event> queued_;
  std::set<Key> down_, held_;
  std::map<std::string, float> axes_;
};

struct Input {
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);
  static float GetAxis(const std::string& name);
};

}  // namespace engine
