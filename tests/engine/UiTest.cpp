// UI: hit-testing of presses, buttons, sliders, bindings and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/EngineTestSupport.h"
#include "platform/engine/UI.h"

namespace engine_test {
namespace {

using engine::Binding;
using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Slider;
using engine::World;

// A canvas with one button "Go" in the middle: rect (560, 340) - (720, 380).
class Ui : public EngineTest {
 public:  // cases in tables reach the fixture through a reference
  // These pointers are filled while SetUp builds the world and refer to objects inside it, so a
  // test must not use one after destroying the object behind it.
  Probe* target = nullptr;
  GameObject* canvas = nullptr;
  GameObject* go = nullptr;
  Button* button = nullptr;

  // Each button event is bound to a different probe operation, so the journal shows which one
  // fired: press gives Pong, release gives Count(7), click gives Ping. One frame runs before the
  // journal is emptied, so what the probe writes during start-up stays out of the tests'
  // expectations.
  void SetUp() override {
    Build([&](World& w) {
      target = &Spawn(w, "T");
      canvas = &w.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      go = &Widget(w, "Go", canvas);
      button = &go->AddComponent<Button>();
      button->onClick.push_back(Binding::To(*target, "Ping"));
      button->onPress.push_back(Binding::To(*target, "Pong"));
      button->onRelease.push_back(Binding::To(*target, "Count", 7));
    });
    Step();
    journal.Take();
  }
  // Makes a bare widget: a rect plus an Image, which the hit test needs; the caller adds the
  // Button or Slider. With the default anchor and pivot the position is an offset between centres,
  // so {0, 200} under the canvas is centred on (640, 560). The world is a parameter because one
  // test builds worlds of its own.
  static GameObject& Widget(World& w, std::string name, GameObject* parent, glm::vec2 pos = {0, 0},
                            glm::vec2 size = {160, 40}) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.position = pos;
    rt.size = size;
    o.AddComponent<Image>();
    return o;
  }
  // Reads the three bound operations in order, then empties the whole journal. A second call
  // therefore reports just what came after the first, and entries with other names are dropped.
  Lines Calls() {
    Lines out = journal.Only({"Ping", "Pong", "Count"});
    journal.Take();
    return out;
  }
  // Both halves of the tap are queued before the single frame runs, so press, release and click
  // all come out of that one frame.
  void Tap(glm::vec2 at) {
    world.input().PointerDown(at);
    world.input().PointerUp(at);
    Step();
  }
};

TEST_F(Ui, WidgetRectFollowsAnchorPivotAndParent) {
  EXPECT_EQ(go->GetComponent<RectTransform>()->rect().min, glm::vec2(560, 340));
  EXPECT_EQ(go->GetComponent<RectTransform>()->rect().max, glm::vec2(720, 380));

  // The panel is 400 by 200 around (640, 360), so it spans (440, 260) to (840, 460), the frame for
  // the numbers below.
  GameObject& panel = Widget(world, "Panel", canvas, {0, 0}, {400, 200});
  auto& corner = world.CreateObject("Corner", &panel).AddComponent<RectTransform>();
  // Anchor and pivot at zero pin the child's minimum corner to the panel's: 440 + 10 and 260 + 20
  // give (450, 280), and the size of 30 by 40 puts the far corner at (480, 320).
  corner.anchor = {0, 0};
  corner.pivot = {0, 0};
  corner.position = {10, 20};
  corner.size = {30, 40};
  EXPECT_EQ(corner.rect().min, glm::vec2(450, 280));
  EXPECT_EQ(corner.rect().max, glm::vec2(480, 320));
  // Stretching makes the child fill its parent, and the position and size set above no longer
  // count.
  corner.stretch = true;
  EXPECT_EQ(corner.rect().min, glm::vec2(440, 260));
  EXPECT_EQ(corner.rect().max, glm::vec2(840, 460));
}

TEST_F(Ui, ClickPressesAndReleasesInTheNextFramesInputPhase) {
  world.input().Click(*go);
  EXPECT_EQ(Calls(), Lines{}) << "queued until the frame";
  Step();
  EXPECT_EQ(Calls(), (Lines{"T.Pong", "T.Count(7)", "T.Ping"})) << "press, release, then the click it completes";
  Step();
  EXPECT_EQ(Calls(), Lines{});
}

TEST_F(Ui, PressesAreHitTestedJustInsideAndJustOutsideTheRect) {
  struct Case {
    glm::vec2 at;
    bool hit;
  };
  // The edges belong to the rect: x = 560 and the corner (720, 380) still hit, while a tenth of a
  // pixel further out misses on each of the four sides.
  const Case cases[] = {
      {{640, 360}, true},    {{560, 360}, true},     {{720, 380}, true},     {{559.9f, 360}, false},
      {{720.1f, 360}, false}, {{640, 339.9f}, false}, {{640, 380.1f}, false}, {{0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    Tap(c.at);
    EXPECT_EQ(Calls(), c.hit ? (Lines{"T.Pong", "T.Count(7)", "T.Ping"}) : Lines{});
  }
}

// Leaving the button does not cancel the hold: the release still reaches it and fires Count(7).
// Just the click is missing, since the pointer came up outside the rect.
TEST_F(Ui, ReleaseAwayFromTheButtonIsNoClick) {
  world.input().PointerDown({640, 360});
  world.input().PointerMove({100, 100});
  world.input().PointerUp({100, 100});
  Step();
  EXPECT_EQ(Calls(), (Lines{"T.Pong", "T.Count(7)"}));
}

TEST_F(Ui, HiddenOrNonInteractableWidgetsTakeNoPresses) {
  struct Case {
    const char* what;
    std::function<void(Ui&)> spoil, mend;
  };
  // Each row breaks one condition for taking a press and can put it back. The rows cover the
  // object, its canvas, the button and the image.
  const Case cases[] = {
      {"object off", [](Ui& t) { t.go->SetActive(false); }, [](Ui& t) { t.go->SetActive(true); }},
      {"canvas object off", [](Ui& t) { t.canvas->SetActive(false); }, [](Ui& t) { t.canvas->SetActive(true); }},
      {"canvas disabled", [](Ui& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); },
       [](Ui& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(true); }},
      {"not interactable", [](Ui& t) { t.button->interactable = false; }, [](Ui& t) { t.button->interactable = true; }},
      {"button disabled", [](Ui& t) { t.button->SetEnabled(false); }, [](Ui& t) { t.button->SetEnabled(true); }},
      {"image not a raycast target", [](Ui& t) { t.go->GetComponent<Image>()->raycastTarget = false; },
       [](Ui& t) { t.go->GetComponent<Image>()->raycastTarget = true; }},
      {"image disabled", [](Ui& t) { t.go->GetComponent<Image>()->SetEnabled(false); },
       [](Ui& t) { t.go->GetComponent<Image>()->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(*this);
    world.input().Click(*go);
    Step();
    EXPECT_EQ(Calls(), Lines{});
    // The rows share one world, so the condition must be restored before the next row. The second
    // click also shows that it was the spoiled condition that had stopped the first.
    c.mend(*this);
    world.input().Click(*go);
    Step();
    EXPECT_EQ(Calls().size(), 3u) << "works again once mended";
  }
}

// What lies over the button decides who gets the press.
TEST_F(Ui, WidgetDrawnOverAnotherTakesItsPresses) {
  struct Case {
    const char* what;
    // Runs on a world that already holds the button, so what it puts on the same canvas comes
    // later and is drawn on top.
    std::function<void(World&, GameObject& canvas, Probe& target)> cover;
    Lines calls;
    const char* widgetAt;  // the widget a press there reaches, as the lookup reports it
  };
  // A raycast-target image on top stops the press even with no button on it, which is why the
  // plain panel yields no calls and no widget. Text, a non-target image and a canvas with a lower
  // sort order let the press through. An image inside the button passes it up to the button.
  const Case cases[] = {
      {"later button",
       [](World& w, GameObject& canvas, Probe& t) {
         Ui::Widget(w, "Cover", &canvas).AddComponent<Button>().onPress.push_back(Binding::To(t, "Count", 2));
       },
       {"T.Count(2)"},
       "Cover"},
      {"later plain panel", [](World& w, GameObject& canvas, Probe&) { Ui::Widget(w, "Panel", &canvas); }, {}, nullptr},
      {"later text only",
       [](World& w, GameObject& canvas, Probe&) {
         w.CreateObject("Label", &canvas).AddComponent<RectTransform>();
         w.Find("Label")->AddComponent<engine::Text>().text = "Go";
       },
       {"T.Pong", "T.Count(7)", "T.Ping"},
       "Go"},
      {"later panel that is no raycast target",
       [](World& w, GameObject& canvas, Probe&) {
         Ui::Widget(w, "Glass", &canvas).GetComponent<Image>()->raycastTarget = false;
       },
       {"T.Pong", "T.Count(7)", "T.Ping"},
       "Go"},
      {"later canvas sorted below",
       [](World& w, GameObject&, Probe&) {
         GameObject& low = w.CreateObject("LowCanvas");
         low.AddComponent<Canvas>().sortOrder = -1;
         Ui::Widget(w, "Veil", &low);
       },
       {"T.Pong", "T.Count(7)", "T.Ping"},
       "Go"},
      {"child image of the button",
       [](World& w, GameObject&, Probe&) { Ui::Widget(w, "Icon", w.Find("Go"), {0, 0}, {20, 20}); },
       {"T.Pong", "T.Count(7)", "T.Ping"},
       "Go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh world and journal, because the covers are never taken away and would
    // pile up in the fixture's world.
    World w;
    auto j = std::make_shared<Journal>();
    GameObject* canvasObject = nullptr;
    Probe* t = nullptr;
    w.BuildNow([&](World& bw) {
      t = &bw.CreateObject("T").AddComponent<Probe>(j, "T");
      canvasObject = &bw.CreateObject("Canvas");
      canvasObject->AddComponent<Canvas>();
      Button& b = Widget(bw, "Go", canvasObject).AddComponent<Button>();
      b.onClick.push_back(Binding::To(*t, "Ping"));
      b.onPress.push_back(Binding::To(*t, "Pong"));
      b.onRelease.push_back(Binding::To(*t, "Count", 7));
    });
    c.cover(w, *canvasObject, *t);
    // The lookup is asked before any input is queued, so it checks the drawing order by itself;
    // the frame below then checks that a queued press ends up in the same place.
    engine::Component* reached = engine::WidgetInput::WidgetAt(w.allObjects(), {640, 360});
    EXPECT_EQ(reached ? std::string(reached->gameObject().name()) : "none", c.widgetAt ? c.widgetAt : "none");
    w.input().PointerDown({640, 360});
    w.input().PointerUp({640, 360});
    w.Frame(test_support::kFrame);
    EXPECT_EQ(j->Only({"Ping", "Pong", "Count"}), c.calls);
  }
}

// Scenes keep their UI under a scene root: a canvas need not be a root object itself.
TEST_F(Ui, CanvasBelowAPlainRootStillTakesPresses) {
  GameObject& level = world.CreateObject("Level");
  GameObject& hud = world.CreateObject("Hud", &level);
  hud.AddComponent<Canvas>();
  // An offset of 200 from the canvas centre puts this button's middle at (640, 560), clear of the
  // fixture's own button, which ends at y = 380.
  Widget(world, "Brake", &hud, {0, 200}).AddComponent<Button>().onClick.push_back(Binding::To(*target, "Count", 4));
  Tap({640, 560});
  EXPECT_EQ(Calls(), Lines{"T.Count(4)"});

  // Switching off the nested canvas alone is enough to stop presses, although the root above it
  // stays active.
  hud.GetComponent<Canvas>()->SetEnabled(false);
  Tap({640, 560});
  EXPECT_EQ(Calls(), Lines{});
}

// Records each drag step and the object the event names as hit, so a test can check which moves
// arrived and for which widget.
class DragPad : public engine::Component {
 public:
  std::vector<glm::vec2> deltas;
  GameObject* hit = nullptr;
  void OnDrag(engine::PointerEvent& e) override {
    deltas.push_back(e.delta);
    hit = e.hit;
  }
};

TEST_F(Ui, DragGoesToThePressedWidgetUntilRelease) {
  GameObject& pad = Widget(world, "Pad", canvas, {0, 200});
  DragPad& drag = pad.AddComponent<DragPad>();
  world.input().PointerMove({640, 560});  // not pressed yet
  world.input().PointerDown({640, 560});
  world.input().PointerMove({650, 560});
  world.input().PointerMove({650, 540});
  world.input().PointerUp({650, 540});
  world.input().PointerMove({700, 540});
  Step();
  // The first delta counts from the press point, 640 to 650, the second from the move before it,
  // 560 to 540. The moves before the press and after the release leave no entry, and neither does
  // the release, which happens where the pointer already was.
  EXPECT_EQ(drag.deltas, (std::vector<glm::vec2>{{10, 0}, {0, -20}}));
  EXPECT_EQ(drag.hit, &pad);
}

// Presses queued for one frame act once on a widget, even when the change that should stop a second one
// (an upkeep hiding the button) comes later in the frame.
TEST_F(Ui, AWidgetTakesOnePressAFrame) {
  GameObject& other = Widget(world, "Other", canvas, {0, 200});
  Button& second = other.AddComponent<Button>();
  second.onClick.push_back(Binding::To(*target, "Count", 2));
  struct Case {
    const char* what;
    std::function<void(engine::InputState&)> queue;
    Lines calls;
  };
  const Lines click{"T.Pong", "T.Count(7)", "T.Ping"};
  // In the second row the frame's press is used up by one that was dragged away: its release lands
  // outside, so Ping never comes, yet the click that follows is refused too. The third row shows
  // that the limit is kept per widget: the other button still answers, and the second click on the
  // first one is dropped.
  const Case cases[] = {
      {"two clicks", [&](engine::InputState& in) { in.Click(*go), in.Click(*go); }, click},
      {"press, drag off, back on and click",
       [&](engine::InputState& in) {
         in.PointerDown({640, 360});
         in.PointerUp({0, 0});
         in.Click(*go);
       },
       {"T.Pong", "T.Count(7)"}},
      {"two buttons, a click each", [&](engine::InputState& in) { in.Click(*go), in.Click(other), in.Click(*go); },
       {"T.Pong", "T.Count(7)", "T.Ping", "T.Count(2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.queue(world.input());
    Step();
    EXPECT_EQ(Calls(), c.calls);
    world.input().Click(*go);
    Step();
    EXPECT_EQ(Calls(), click) << "the next frame takes a press again";
  }
}

// The press is spread over two frames. The release in the second frame completes it as a click,
// and the whole click queued behind it adds nothing, so Count(7) and Ping appear once with no
// second Pong.
TEST_F(Ui, APressHeldFromAnEarlierFrameClicksOnceAndBlocksAnotherPress) {
  world.input().PointerDown({640, 360});
  Step();
  EXPECT_EQ(Calls(), Lines{"T.Pong"});
  world.input().PointerUp({640, 360});
  world.input().Click(*go);
  Step();
  EXPECT_EQ(Calls(), (Lines{"T.Count(7)", "T.Ping"}));
}

TEST_F(Ui, AClickThatHidesItsButtonEndsWhatTheFrameQueuedForIt) {
  // The hook runs in the middle of the input phase, when the click fires, with the second press
  // still waiting in the queue.
  target->On("Ping", [&] { canvas->GetComponent<Canvas>()->SetEnabled(false); });
  world.input().Click(*go);
  world.input().PointerDown({640, 360});
  Step();
  EXPECT_EQ(Calls(), (Lines{"T.Pong", "T.Count(7)", "T.Ping"}));
  // With the canvas visible again the release would fire Count(7) if the button were still held,
  // so an empty journal shows that it is not.
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  world.input().PointerUp({640, 360});
  Step();
  EXPECT_EQ(Calls(), Lines{}) << "the press that found it hidden holds nothing to release";
}

// Keys that press widgets ask through TakePress and share the pointer's rule.
TEST_F(Ui, KeysTakeAPressOnlyWhereAFingerCould) {
  // A granted TakePress uses up the button's one press for this frame but fires no binding by
  // itself, so the click queued next comes to nothing.
  EXPECT_TRUE(engine::TakePress(*button));
  EXPECT_FALSE(engine::TakePress(*button)) << "once a frame";
  world.input().Click(*go);
  Step();
  EXPECT_EQ(Calls(), Lines{}) << "the key had taken the frame's press";
  world.input().Click(*go);
  Step();
  EXPECT_EQ(Calls().size(), 3u);
  // No frame runs from here to the end, so the last call also shows that a refusal, whether for a
  // locked or a hidden button, does not use up the frame's press.
  button->interactable = false;
  EXPECT_FALSE(engine::TakePress(*button));
  button->interactable = true;
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(engine::TakePress(*button)) << "hidden";
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_TRUE(engine::TakePress(*button));
}

TEST(SliderValue, ClampsRoundsAndIgnoresNaN) {
  World w;
  Slider& s = w.CreateObject("S").AddComponent<Slider>();
  s.minValue = 2;
  s.maxValue = 12;
  struct Case {
    bool whole;
    float set;
    float value;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The range is 2 to 12: 1.9 rises to 2, 12.1 falls to 12, and with whole numbers 3.4 becomes 3
  // and 3.6 becomes 4. NaN needs a rule of its own, because it compares false with both limits and
  // plain clamping could let it through.
  for (const Case c : {Case{false, 5.5f, 5.5f}, Case{false, 1.9f, 2}, Case{false, 12.1f, 12}, Case{false, -1e9f, 2},
                       Case{true, 3.4f, 3}, Case{true, 3.6f, 4}, Case{true, 11.9f, 12}, Case{true, 99, 12}}) {
    SCOPED_TRACE(::testing::Message() << c.set << (c.whole ? " whole" : ""));
    s.wholeNumbers = c.whole;
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.value);
    s.SetValue(nan);
    EXPECT_FLOAT_EQ(s.value(), c.value) << "NaN is ignored";
  }
  // The last row left rounding on, which would turn 4.5 into a whole number. The range is 10 wide,
  // so 7 gives (7 - 2) / 10 = 0.5, and 0.25 maps back to 2 + 2.5 = 4.5; 2.0 is clamped to the top.
  s.wholeNumbers = false;
  s.SetValue(7);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
  s.SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s.value(), 4.5f);
  s.SetNormalizedValue(2.0f);
  EXPECT_FLOAT_EQ(s.value(), 12.0f);
}

class Sliders : public Ui {
 protected:
  Slider* slider = nullptr;
  // Ui::SetUp must come first, since the track needs its canvas and probe. The track spans x 540
  // to 740 at y = 160, and with values 0 to 10 each 20 pixels are worth 1. Drag end is bound to
  // Ping, which the button's click uses too, so the tests tell them apart by the Count(7) before
  // it.
  void SetUp() override {
    Ui::SetUp();
    GameObject& track = Widget(world, "Throttle", canvas, {0, -200}, {200, 20});
    slider = &track.AddComponent<Slider>();
    slider->maxValue = 10;
    slider->onDragEnd.push_back(Binding::To(*target, "Ping"));
  }
};

TEST_F(Sliders, DragMovesTheValueAndFiresDragEndOnRelease) {
  struct Case {
    bool whole;
    Slider::Direction direction;
    float drag;
    float value;
  };
  for (const Case c : {Case{false, Slider::Direction::LeftToRight, 7.5f, 7.5f},
                       Case{true, Slider::Direction::LeftToRight, 7.4f, 7.0f},
                       Case{false, Slider::Direction::BottomToTop, 2.5f, 2.5f}}) {
    SCOPED_TRACE(c.drag);
    slider->wholeNumbers = c.whole;
    slider->direction = c.direction;
    // Back to 0, so the value checked below comes from this drag and not from the row before.
    slider->SetValue(0);
    world.input().DragSlider(*slider, c.drag);
    Step();
    EXPECT_NEAR(slider->value(), c.value, 0.05f);
    EXPECT_EQ(Calls(), Lines{"T.Ping"});
  }
}

TEST_F(Sliders, DragPastTheEndClampsAndReleaseFiresOnce) {
  // The press lands in the middle of the track. The pointer then goes far beyond both ends, x =
  // 2000 and x = -50, and the slider keeps following because it stays held; the value stops at 10
  // and at 0.
  world.input().PointerDown({640, 160});
  world.input().PointerMove({2000, 160});
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  EXPECT_EQ(Calls(), Lines{}) << "no drag end before the release";
  world.input().PointerMove({-50, 160});
  world.input().PointerUp({-50, 160});
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(Calls(), Lines{"T.Ping"});
}

// Fingers 1 and 2: one holds the button "Go" while the other drags the throttle, let go in either order.
TEST_F(Sliders, TwoPointersHoldAButtonAndDragASliderAtOnce) {
  const engine::WidgetInput& held = world.widgets();
  for (const bool buttonFirst : {true, false}) {
    SCOPED_TRACE(buttonFirst ? "button let go first" : "slider let go first");
    slider->SetValue(0);
    world.input().PointerDown({640, 360}, 1);
    world.input().PointerDown({540, 160}, 2);
    // Going from the track's start at 540 to 640 covers 100 of its 200 pixels, so the value is 5.
    world.input().PointerMove({640, 160}, 2);
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(held.Held(1), button);
    EXPECT_EQ(held.Held(2), slider);
    EXPECT_EQ(Calls(), Lines{"T.Pong"});

    world.input().PointerDown({640, 360}, 0);
    // This release matters as well: it must not end the hold of pointer 1, so Held(1) is checked
    // again.
    world.input().PointerUp({640, 360}, 0);
    Step();
    EXPECT_EQ(Calls(), Lines{}) << "the mouse takes no press on a button a finger holds";
    EXPECT_EQ(held.Held(1), button);

    const int first = buttonFirst ? 1 : 2, second = buttonFirst ? 2 : 1;
    const Lines buttonUp{"T.Count(7)", "T.Ping"}, sliderUp{"T.Ping"};
    // Each finger is lifted over its own widget. The button needs that for its click, and the
    // slider keeps the value 5 because 640 is where the drag already stood.
    world.input().PointerUp(first == 1 ? glm::vec2(640, 360) : glm::vec2(640, 160), first);
    Step();
    EXPECT_EQ(Calls(), buttonFirst ? buttonUp : sliderUp);
    EXPECT_EQ(held.Held(first), nullptr);
    EXPECT_NE(held.Held(second), nullptr) << "the other pointer still holds its widget";

    // x = 740 is the track's end, so a live drag reads 10. If finger 2 was lifted first, the
    // slider stays at 5.
    world.input().PointerMove({740, 160}, 2);
    Step();
    EXPECT_FLOAT_EQ(slider->value(), buttonFirst ? 10.0f : 5.0f) << "only a pointer that holds it drags it";
    world.input().PointerUp(second == 1 ? glm::vec2(640, 360) : glm::vec2(740, 160), second);
    Step();
    EXPECT_EQ(Calls(), buttonFirst ? sliderUp : buttonUp);
    EXPECT_EQ(held.Held(second), nullptr);
  }
}

// A finger's press that hides the throttle ends what the frame queued for the other finger on it.
TEST_F(Sliders, APressThatHidesASliderStopsAnotherPointersDragThatFrame) {
  target->On("Pong", [&] { slider->gameObject().SetActive(false); });
  world.input().PointerDown({540, 160}, 2);
  Step();
  // The queue order matters: the button's press runs its hook and hides the slider before the move
  // is handled. Otherwise x = 700 would set (700 - 540) / 20 = 8.
  world.input().PointerDown({640, 360}, 1);
  world.input().PointerMove({700, 160}, 2);
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(Calls(), Lines{"T.Pong"});
}

TEST_F(Sliders, NonInteractableSliderIgnoresDrags) {
  slider->interactable = false;
  // Locking stops pointers, not code: SetValue still works, and 3 differs from both the start
  // value and the drag's 8.
  slider->SetValue(3);
  world.input().DragSlider(*slider, 8);
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(Calls(), Lines{});
}

TEST_F(Ui, BindingsResolveOnceAndUnknownNamesStayInert) {
  world.ClearLog();
  // The name is looked up when the binding is made, so an unknown one is logged here and leaves
  // `op` null; firing it later does nothing.
  Binding unknown = Binding::To(*target, "Launch");
  EXPECT_EQ(unknown.op, nullptr);
  EXPECT_TRUE(Logged({"Launch"})) << LogText();
  unknown.Fire();
  EXPECT_EQ(Calls(), Lines{});

  Binding withArg = Binding::To(*target, "Count", 3);
  withArg.Fire();
  EXPECT_EQ(Calls(), Lines{"T.Count(3)"});

  // The bindings outlive their target, so firing has to cope with an object that is gone. FireAll
  // gets one binding with a dead target and one with no operation.
  world.Destroy(target->gameObject());
  Step();
  withArg.Fire();  // target gone: nothing, and no crash
  engine::FireAll({withArg, unknown});
  EXPECT_EQ(Calls(), Lines{});
}

TEST_F(Ui, KeyDownLastsOneFrameAndHeldUntilReleased) {
  std::vector<std::pair<bool, bool>> seen;  // (down, held) in each Update
  // Update samples both queries once per frame. Step(2) gives the frame of the press and one of
  // plain holding, and the release already reads as false in the next frame's Update.
  target->On("Update", [&] {
    seen.emplace_back(engine::Input::GetKeyDown(engine::Key::Escape), engine::Input::GetKey(engine::Key::Escape));
  });
  world.input().PressKey(engine::Key::Escape);
  Step(2);
  world.input().ReleaseKey(engine::Key::Escape);
  Step();
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, false}}));
}

}  // namespace
}  // namespace engine_test
