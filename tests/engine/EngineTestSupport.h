// Callback recording for the engine tests: probes write "<name>.<Callback>" lines into one shared journal,
// so a test can compare the whole sequence of what the engine called.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"
#include "support/WorldFixture.h"

namespace engine_test {

using Lines = std::vector<std::string>;

// Shared with every probe: the world may outlive the test body and still call OnDestroy.
struct Journal {
  Lines lines;

  void Add(std::string line) { lines.push_back(std::move(line)); }
  Lines Take() { return std::exchange(lines, {}); }
  // Lines whose callback part (after the first '.', up to a '(' or ' ') is one of `callbacks`.
  Lines Only(std::initializer_list<std::string_view> callbacks) const {
    Lines out;
    for (const std::string& line : lines) {
      const auto dot = line.find('.');
      const std::string_view cb = dot == std::string::npos ? std::string_view(line) : std::string_view(line).substr(dot + 1);
      for (std::string_view want : callbacks)
        if (cb.substr(0, cb.find_first_of("( ")) == want) out.push_back(line);
    }
    return out;
  }
  Lines Except(std::initializer_list<std::string_view> callbacks) const {
    Lines out;
    for (const std::string& line : lines) {
      const auto dot = line.find('.');
      const std::string_view cb = dot == std::string::npos ? std::string_view(line) : std::string_view(line).substr(dot + 1);
      bool drop = false;
      for (std::string_view skip : callbacks) drop = drop || cb.substr(0, cb.find_first_of("( ")) == skip;
      if (!drop) out.push_back(line);
    }
    return out;
  }
  int Count(std::string_view line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// Records the game-facing callbacks. `On(callback, action)` runs an action right after the line is written.
class Probe : public engine::Component {
 public:
  Probe(std::shared_ptr<Journal> journal, std::string name) : name(std::move(name)), journal_(std::move(journal)) {}

  std::string name;

  Probe& On(std::string callback, std::function<void()> action) {
    actions_[std::move(callback)] = std::move(action);
    return *this;
  }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Ping() { Note("Ping"); }
  void Pong() { Note("Pong"); }
  void Count(int v) { Note("Count(" + std::to_string(v) + ")"); }
  std::span<const engine::Operation> Operations() const override {
    static constexpr engine::Operation kOps[] = {engine::Op<&Probe::Ping>("Ping"), engine::Op<&Probe::Pong>("Pong"),
                                                 engine::Op<&Probe::Count>("Count")};
    return kOps;
  }

  // Notes "<name>.<label>" after `seconds` of game time, then again every `seconds` while `repeat`; notes
  // "<name>.freed <label>" when the routine frame goes.
  engine::Routine NoteAfter(float seconds, std::string label, bool repeat = false);
  engine::Routine NoteEachFrame(std::string label);

  Journal& journal() { return *journal_; }

 protected:
  void Note(std::string_view cb) {
    journal_->Add(name + "." + std::string(cb));
    if (auto it = actions_.find(cb); it != actions_.end()) it->second();
  }
  void Note(std::string_view cb, engine::Collider& other) {
    journal_->Add(name + "." + std::string(cb) + "(" + other.gameObject().name() + ")");
    if (auto it = actions_.find(cb); it != actions_.end()) it->second();
  }

 private:
  std::shared_ptr<Journal> journal_;
  std::map<std::string, std::function<void()>, std::less<>> actions_;
};

// A library-style probe that also records the After* phases.
class FollowerProbe : public Probe {
 public:
  using Probe::Probe;
  void AfterFixedUpdate() override { Note("AfterFixedUpdate"); }
  void AfterUpdate() override { Note("AfterUpdate"); }
  void AfterLateUpdate() override { Note("AfterLateUpdate"); }
};

// Writes a line when the routine frame holding it is freed.
struct FreedMarker {
  std::shared_ptr<Journal> journal;
  std::string line;
  ~FreedMarker() { journal->Add(line); }
};

inline engine::Routine Probe::NoteAfter(float seconds, std::string label, bool repeat) {
  FreedMarker marker{journal_, name + ".freed " + label};
  do {
    co_await engine::WaitSeconds{seconds};
    Note(label);
  } while (repeat);
}

inline engine::Routine Probe::NoteEachFrame(std::string label) {
  FreedMarker marker{journal_, name + ".freed " + label};
  while (true) {
    co_await engine::NextFrame{};
    Note(label);
  }
}

class EngineTest : public test_support::WorldTest {
 protected:
  std::shared_ptr<Journal> journalPtr = std::make_shared<Journal>();
  Journal& journal = *journalPtr;

  // An object called `name` carrying a probe of the same name.
  template <class P = Probe>
  P& Spawn(engine::World& w, std::string name, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = w.CreateObject(name, parent);
    return object.AddComponent<P>(journalPtr, name);
  }

  // Whether some log line contains every one of `parts`.
  bool Logged(std::initializer_list<std::string_view> parts) const {
    for (const std::string& line : world.logLines()) {
      bool all = true;
      for (std::string_view part : parts) all = all && line.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string LogText() const {
    std::string out;
    for (const std::string& line : world.logLines()) out += line + "\n";
    return out;
  }
};

}  // namespace engine_test
