/*
 * Builds the menu canvas as a tree of engine objects: the HUD buttons, the menu screens, the
 * panels over a level, the overlays and the messages. BuildMenuCanvas makes the root with its
 * Canvas and GUIManager, then has a Layout create each piece under a parent and stores the pieces
 * the screen controller needs in its fields. A press travels by name: a button holds a binding of
 * a target component and an operation string, most often the GUIManager, otherwise the component
 * that owns that part. Creation order matters, since later siblings draw over earlier ones and the
 * label must stay a button's first child. The garage and level buttons come from the train and
 * level tables, so a new row adds its button here.
 */
#include "content/MenuCanvas.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <optional>
#include <string>

#include "audio/SoundSwitches.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "rewards/RewardedVideoOffers.h"
#include "rewards/SpinningWheel.h"
#include "screens/GUIManager.h"
#include "screens/GameOverReason.h"
#include "screens/LevelTitle.h"
#include "screens/LoadingProgress.h"
#include "screens/RewardCountUp.h"
#include "screens/SaveNotice.h"
#include "util/CountdownLine.h"
#include "util/LabelCaption.h"
#include "util/PageFlip.h"

namespace content {

namespace {
using engine::GameObject;
using glm::vec2;
using glm::vec4;

// The skin: translucent panels over the 3D backdrop, rounded cards and buttons with shadows.
const vec4 kPanel{0.03f, 0.05f, 0.10f, 0.45f};
const vec4 kCard{0.09f, 0.12f, 0.19f, 0.93f};
const vec4 kOverlay{0.02f, 0.03f, 0.06f, 0.6f};
const vec4 kButton{0.17f, 0.47f, 0.86f, 1.0f};
const vec4 kQuiet{0.25f, 0.30f, 0.40f, 1.0f};
const vec4 kGold{0.98f, 0.74f, 0.18f, 1.0f};
// Translucent on purpose: Cover uses it by default, so the button under a lock can still be read.
// Level locks pass kLevelLock instead.
const vec4 kLock{0.04f, 0.05f, 0.08f, 0.78f};
// A level's lock hides the button under it (its title must not show through the lock's text) and
// carries the level's number itself.
const vec4 kLevelLock{0.06f, 0.08f, 0.13f, 0.97f};
const vec4 kMarker{1.0f, 0.85f, 0.20f, 1.0f};
const vec4 kInk{0.10f, 0.08f, 0.04f, 1.0f};
const vec4 kSoft{0.80f, 0.85f, 0.92f, 1.0f};
// Buttons and covers cut their radius to 0.3 of their height when that is smaller. A button 64
// high would allow 19.2 and keeps 16; the cut starts below a height of about 53.
constexpr float kCardRadius = 22, kCardShadow = 10, kButtonRadius = 16, kButtonShadow = 5;

// What the garage plate says of a train, from its row of the train table.
struct TrainLabel {
  std::string name;
  int price = 0;  // 0: no price, the train is the player's from the start
  const char* currency = "coins";
};
// A Free row gets price 0 whatever price the table holds, and PriceText and the garage plate both
// test that 0. Any currency other than Gems reads "coins", which includes Free, but the word is
// then never printed.
TrainLabel TrainLabelOf(const TrainRow& t) {
  return {std::string(t.name), t.currency == Currency::Free ? 0 : t.price, t.currency == Currency::Gems ? "gems" : "coins"};
}
std::string PriceText(const TrainLabel& t) {
  return t.price ? std::to_string(t.price) + " " + t.currency : std::string("Yours to drive");
}

// The factory for the pieces of the canvas. It keeps references to the world and the screen
// controller and owns neither, so it must not outlive them; BuildMenuCanvas holds it as a local.
// The objects it returns belong to the world, which is why their addresses can be stored in
// component fields after the Layout is gone. Positions are offsets from the anchor, by default the
// parent's centre.
class Layout {
 public:
  Layout(engine::World& w, GUIManager& gui) : w_(w), gui_(gui) {}

  GameObject& Rect(GameObject& parent, const std::string& name, vec2 pos, vec2 size, vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = w_.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchor = anchor;
    rect.position = pos;
    rect.size = size;
    return o;
  }

  // Full-screen, hidden until the upkeep or an operation shows it.
  GameObject& Panel(GameObject& parent, const std::string& name, vec4 color = kPanel) {
    // Made without Rect, because a stretched transform takes its extent from the parent and needs
    // no position or size. The colour covers the full screen, so its alpha decides how much of the
    // backdrop shows through.
    GameObject& o = w_.CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>().stretch = true;
    o.AddComponent<engine::Image>().color = color;
    o.SetActive(false);
    return o;
  }

  // The image keeps its default press handling, which buttons and covers rely on. A caller that
  // wants pure decoration has to clear raycastTarget itself, as Card, Icon and Key do.
  GameObject& Box(GameObject& parent, const std::string& name, vec2 pos, vec2 size, vec4 color) {
    GameObject& o = Rect(parent, name, pos, size);
    o.AddComponent<engine::Image>().color = color;
    return o;
  }

  // A rounded card with a shadow; it takes no presses, so it only looks like a wall.
  GameObject& Card(GameObject& parent, const std::string& name, vec2 pos, vec2 size, vec4 color = kCard) {
    GameObject& o = Box(parent, name, pos, size, color);
    auto& image = *o.GetComponent<engine::Image>();
    image.cornerRadius = kCardRadius;
    image.shadow = kCardShadow;
    image.raycastTarget = false;
    return o;
  }

  GameObject& Icon(GameObject& parent, const std::string& name, const std::string& icon, vec2 pos, vec2 size,
                   vec4 color = vec4(1.0f)) {
    GameObject& o = Box(parent, name, pos, size, color);
    auto& image = *o.GetComponent<engine::Image>();
    image.icon = icon;
    // Icons sit on top of buttons, so they must let the press through to the button below.
    image.raycastTarget = false;
    return o;
  }

  // Returns the Text and not its object, since callers go on to set its colour or alignment or
  // keep its address in a component. The object is still reachable through gameObject().
  engine::Text& Label(GameObject& parent, const std::string& name, const std::string& text, vec2 pos,
                      vec2 size = {600, 60}, int fontSize = 32) {
    GameObject& o = Rect(parent, name, pos, size);
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
  }

  // The operation is a string looked up on the screen controller, so the compiler does not catch a
  // misspelt or renamed one. Change the name here together with the operation it names.
  GameObject& Button(GameObject& parent, const std::string& name, const std::string& text, vec2 pos,
                     const char* operation, std::optional<int> arg = std::nullopt, vec2 size = {260, 64}) {
    return ButtonOf(gui_, parent, name, text, pos, operation, arg, size);
  }
  // A button bound to an operation of another component than the screen controller.
  GameObject& ButtonOf(engine::Component& target, GameObject& parent, const std::string& name,
                       const std::string& text, vec2 pos, const char* operation,
                       const std::optional<int>& arg = std::nullopt, vec2 size = {260, 64}) {
    GameObject& o = Box(parent, name, pos, size, kButton);
    auto& image = *o.GetComponent<engine::Image>();
    image.cornerRadius = std::min(kButtonRadius, size.y * 0.3f);
    image.shadow = kButtonShadow;
    auto& button = o.AddComponent<engine::Button>();
    // The test is whether an argument was given, not its value, so an argument of 0 is still
    // passed on. Without one the operation is bound as taking no argument.
    button.onClick.push_back(arg ? engine::Binding::To(target, operation, *arg) : engine::Binding::To(target, operation));
    // The label has to be the first child: LevelButton, the Play button and the settings switches
    // fetch it with GetChild(0). It is 16 narrower and 8 lower than the button, so a 260 by 64
    // button gets a 244 by 56 label.
    Label(o, name + "Text", text, {0, 0}, size - vec2(16, 8), 26);
    return o;
  }

  // Puts a symbol on a button: alone in the middle when it has no words, else at the left of them.
  static void WithIcon(engine::World& w, GameObject& button, const std::string& icon) {
    const vec2 size = button.GetComponent<engine::RectTransform>()->size;
    engine::GameObject* label = nullptr;
    // There is no early exit, so the last direct child with a Text would win. Call this while the
    // button has its one label, before further texts are added directly to it.
    for (engine::Transform* child : button.transform().children())
      if (child->gameObject().GetComponent<engine::Text>()) label = &child->gameObject();
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    const bool words = text && !text->text.empty();
    // The side follows the height, half of it beside words and 0.62 of it alone, and is held to
    // 0.8 of the width so a narrow button still contains it. The wordless 100 by 64 pause button
    // gets min(39.68, 80) = 39.68.
    const float side = std::min(size.y * (words ? 0.5f : 0.62f), size.x * 0.8f);
    GameObject& o = w.CreateObject(std::string(button.name()) + "Icon", &button);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.size = {side, side};
    auto& image = o.AddComponent<engine::Image>();
    image.icon = icon;
    image.raycastTarget = false;
    // The symbol copies the label's colour at this moment, and Paint recolours both later. So
    // calling Paint before or after this gives the same result.
    if (text) image.color = text->color;
    // With no words the symbol keeps its default centred position and the empty label is left as
    // it was.
    if (!words) return;
    // These offsets leave 12 units at the left edge, between symbol and words, and at the right
    // edge. For the 150 by 80 horn button the side is 40: the symbol is centred at -43 and spans
    // -63 to -23, and the label is centred at 26 with width 74, spanning -11 to 63 of a half width
    // of 75.
    rt.position = {-size.x * 0.5f + 12 + side * 0.5f, 0};
    auto* lrt = label->GetComponent<engine::RectTransform>();
    lrt->position = {side * 0.5f + 6, 0};
    lrt->size = {size.x - side - 36, size.y - 8};
  }
  void WithIcon(GameObject& button, const std::string& icon) { WithIcon(w_, button, icon); }

  // Recolours the button's own image and, among its direct children, texts and images that carry
  // an icon. Plain images such as a switch pill or a name plate keep their own fill, and anything
  // deeper is untouched. The button must have an Image, since it is used without a check.
  static void Paint(GameObject& button, vec4 fill, vec4 ink) {
    button.GetComponent<engine::Image>()->color = fill;
    for (engine::Transform* child : button.transform().children()) {
      if (auto* t = child->gameObject().GetComponent<engine::Text>()) t->color = ink;
      if (auto* i = child->gameObject().GetComponent<engine::Image>(); i && !i->icon.empty()) i->color = ink;
    }
  }

  // An image over a button that takes its presses (a sibling drawn after it, not a child): a lock and
  // a word in a row at `rowY`, leaving the rest of the button readable through it.
  GameObject& Cover(GameObject& parent, const std::string& name, const std::string& text, vec2 pos, vec2 size,
                    float rowY = 0, vec4 colour = kLock) {
    // Box leaves the press handling on, and that is what makes the cover block the button beneath
    // it. It must be created after that button and with the same position and size.
    GameObject& o = Box(parent, name, pos, size, colour);
    o.GetComponent<engine::Image>()->cornerRadius = std::min(kButtonRadius, size.y * 0.3f);
    // The lock is at most 34 units a side. On a 196 by 140 level button 0.45 of the height is 63,
    // so 34 is used: the lock is centred at -65 and the word at 25 with width 118, which leaves 14
    // units between them and 14 at the right.
    const float side = std::min(size.y * 0.45f, 34.0f);
    Icon(o, name + "Icon", "lock", {-size.x * 0.5f + 16 + side * 0.5f, rowY}, {side, side}, kSoft);
    engine::Text& label = Label(o, name + "Text", text, {side * 0.5f + 8, rowY}, {size.x - side - 44, std::min(size.y - 12, 50.0f)}, 22);
    label.color = kSoft;
    return o;
  }

  // A key cap for the pictures of the controls.
  GameObject& Key(GameObject& parent, const std::string& name, const std::string& key, vec2 pos, float width = 64) {
    // The cap is always 60 high and only the width varies, for example 200 for Space. It is a
    // picture, so presses are switched off and it has no operation.
    GameObject& o = Box(parent, name, pos, {width, 60}, vec4(0.93f, 0.94f, 0.97f, 1));
    auto& image = *o.GetComponent<engine::Image>();
    image.cornerRadius = 10;
    image.shadow = 4;
    image.raycastTarget = false;
    Label(o, name + "Text", key, {0, 2}, {width - 10, 50}, 26).color = kInk;
    return o;
  }

 private:
  engine::World& w_;
  GUIManager& gui_;
};

// The bar and percentage under the loading screen's text: a track with a fill growing from its left edge.
void AddLoadingBar(engine::World& w, GameObject& loading) {
  constexpr vec2 kTrack{600, 28};
  GameObject& track = w.CreateObject("LoadingBar", &loading);
  auto& trackRect = track.AddComponent<engine::RectTransform>();
  trackRect.position = {0, -80};
  trackRect.size = kTrack;
  auto& trackImage = track.AddComponent<engine::Image>();
  trackImage.color = {0.15f, 0.17f, 0.25f, 1.0f};
  trackImage.cornerRadius = kTrack.y * 0.5f;
  GameObject& fill = w.CreateObject("LoadingBarFill", &track);
  auto& fillRect = fill.AddComponent<engine::RectTransform>();
  // Anchor and pivot are both at the left middle, so a change of size.x moves only the right edge.
  // With a centred pivot the fill would spread from its middle. It starts at width 0.
  fillRect.anchor = {0.0f, 0.5f};
  fillRect.pivot = {0.0f, 0.5f};
  fillRect.size = {0, kTrack.y};
  auto& fillImage = fill.AddComponent<engine::Image>();
  fillImage.color = kMarker;
  fillImage.cornerRadius = kTrack.y * 0.5f;
  fillImage.raycastTarget = false;
  GameObject& percent = w.CreateObject("LoadingPercent", &loading);
  auto& percentRect = percent.AddComponent<engine::RectTransform>();
  percentRect.position = {0, -130};
  percentRect.size = {200, 50};
  auto& text = percent.AddComponent<engine::Text>();
  text.fontSize = 30;
  // The component sits on the loading panel and drives the two parts through their addresses, so
  // the fill and the label must live as long as it does. It is told the full track width, 600, so
  // it need not look the track up.
  auto& progress = loading.AddComponent<LoadingProgress>();
  progress.fill = &fillRect;
  progress.label = &text;
  progress.width = kTrack.x;
}

// Columns are 220 apart and rows 170: index 0 is at (-440, 80), index 4 at (440, 80) and index 9
// at (440, -90). Index 10 would start a third row at y -260, on the lower edge of the card and
// over the row of buttons at -300, so the grid holds indexes 0 to 9.
vec2 LevelSlot(int index) {  // ten buttons in two rows of five
  return {-440.0f + 220.0f * static_cast<float>(index % 5), 80.0f - 170.0f * static_cast<float>(index / 5)};
}
// Smaller than the 220 by 170 pitch of LevelSlot, which leaves gaps of 24 across and 30 down. The
// lock covers use the same size so that they hide the button exactly.
constexpr vec2 kLevelButton{196, 140};

// A level button: its number above its title; the lock, where there is one, is a cover drawn over it.
// Level1 ... Level10 have operations of their own; rows after them play through PlayLevel.
void LevelButton(Layout& ui, GameObject& panel, const LevelRow& row, vec2 pos) {
  const int n = row.number;
  const std::string op = "Level" + std::to_string(n);
  const bool own = n <= 10;
  // The object is named after the level in both cases. Level 3 is bound to "Level3" with no
  // argument; a row numbered 11 is still named "Level11" but is bound to "PlayLevel" with the
  // argument 11.
  GameObject& b = ui.Button(panel, op, "Level " + std::to_string(n), pos, own ? op.c_str() : "PlayLevel",
                            own ? std::nullopt : std::optional<int>(n), kLevelButton);
  // Child 0 is the label the button came with. It is moved up to span 8 to 52 so that the title,
  // which spans -56 to 0, fits below it within the button's half height of 70.
  auto* number = b.transform().GetChild(0).gameObject().GetComponent<engine::RectTransform>();
  number->position = {0, 30};
  number->size = {kLevelButton.x - 20, 44};
  number->GetComponent<engine::Text>()->fontSize = 30;
  engine::Text& title = ui.Label(b, op + "Title", std::string(row.title), {0, -28}, {kLevelButton.x - 20, 56}, 20);
  title.color = vec4(0.88f, 0.93f, 1.0f, 1.0f);
}

// How to play, a page a control: a picture on the left, a few lines on the right.
void AddHowToPlay(engine::World& w, Layout& ui, GameObject& howTo) {
  ui.Card(howTo, "HowToPlayCard", {0, -10}, {1060, 580});
  ui.Label(howTo, "HowToPlayTitle", "How to play", {0, 240}, {800, 70}, 48);
  struct Page {
    const char* heading;
    const char* text;
  };
  // The number of pages is also written out in the loop below and in the "1 / 5" label, and the
  // switch picks each picture by index. Adding or reordering a page means changing those places
  // too.
  const Page pages[] = {
      {"Drive", "Drag the throttle up to go and down to slow down. W and S, or Up and Down, move it a band at a time."},
      {"Brake", "Hold the red brake button, or Space, to slow down fast. A speed board or a hint tells you where."},
      {"Junctions and signals",
       "Throw the junction lever, or press J, where the track splits. Signals turn red behind you and send other "
       "trains and cranes on their way: mind them."},
      {"Horn and cameras", "Sound the horn with H. Keys 1, 2 and 3 change the camera, and P pauses the game."},
      {"The station",
       "Stop at the station and wait: six passengers walk into the train. All six aboard completes the level and "
       "pays 1500 coins and 50 gems."},
  };
  auto& flip = howTo.AddComponent<PageFlip>();
  for (int i = 0; i < 5; ++i) {
    // The pages lie on the same spot and are all left active here; the list handed to PageFlip, in
    // this order, is what it turns through. Picture, heading and text are children of the page, so
    // they show and hide with it.
    GameObject& page = ui.Rect(howTo, "HowToPlayPage" + std::to_string(i + 1), {0, 0}, {1000, 400});
    flip.pages.emplace_back(&page);
    GameObject& picture = ui.Box(page, "Picture", {-290, 0}, {380, 340}, vec4(0.16f, 0.20f, 0.30f, 1));
    picture.GetComponent<engine::Image>()->cornerRadius = 18;
    picture.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& heading = ui.Label(page, "Heading", pages[i].heading, {200, 130}, {540, 60}, 38);
    heading.align = engine::Text::Align::Left;
    heading.color = kGold;
    engine::Text& body = ui.Label(page, i == 0 ? "HowToPlayText" : "Text", pages[i].text, {200, -40}, {540, 250}, 28);
    body.align = engine::Text::Align::Left;
    body.verticalAlign = engine::Text::VerticalAlign::Top;
    body.color = kSoft;
    switch (i) {
      case 0:
        ui.Icon(picture, "Throttle", "throttle", {-70, 20}, {160, 220});
        ui.Key(picture, "KeyW", "W", {90, 50});
        ui.Key(picture, "KeyS", "S", {90, -20});
        break;
      case 1:
        ui.Icon(picture, "Brake", "brake", {0, 40}, {170, 170}, vec4(0.95f, 0.3f, 0.25f, 1));
        ui.Key(picture, "KeySpace", "Space", {0, -110}, 200);
        break;
      case 2:
        ui.Icon(picture, "Lever", "lever", {-70, 60}, {180, 110});
        ui.Key(picture, "KeyJ", "J", {-70, -50});
        ui.Icon(picture, "Signal", "signal", {100, 10}, {110, 200});
        break;
      case 3:
        ui.Icon(picture, "Horn", "horn", {-90, 60}, {130, 130});
        ui.Key(picture, "KeyH", "H", {-90, -70});
        ui.Icon(picture, "Camera", "camera", {80, 60}, {130, 130});
        ui.Key(picture, "Key123", "1 2 3", {80, -70}, 120);
        break;
      default:
        // Six figures 50 apart, from x -125 to 125, which centres the row in the picture. Odd ones
        // stand 14 higher, at y 4 instead of -10, so the line looks less stiff.
        for (int p = 0; p < 6; ++p)
          ui.Icon(picture, "Passenger" + std::to_string(p + 1), "passenger",
                  {-125.0f + 50.0f * static_cast<float>(p), -10.0f + (p % 2) * 14.0f}, {54, 110}, kSoft);
        break;
    }
  }
  // Bound to the PageFlip component and not to the screen controller. The empty text makes
  // WithIcon centre the arrow.
  flip.previousButton = &ui.ButtonOf(flip, howTo, "PreviousPage", "", {-150, -225}, "PreviousPage", std::nullopt, {90, 64});
  flip.nextButton = &ui.ButtonOf(flip, howTo, "NextPage", "", {150, -225}, "NextPage", std::nullopt, {90, 64});
  ui.WithIcon(*flip.previousButton, "left");
  ui.WithIcon(*flip.nextButton, "right");
  flip.pageLabel = &ui.Label(howTo, "PageNumber", "1 / 5", {0, -225}, {160, 50}, 26);
  GameObject& back = ui.Button(howTo, "menu", "Back", {400, -225}, "menu", std::nullopt, {200, 64});
  Layout::Paint(back, kQuiet, vec4(1.0f));
  (void)w;
}

// The wheel's eight prizes, each in the sector the wheel pays when it rests there under the pointer.
void AddWheelPrizes(Layout& ui, GameObject& disc) {
  for (int k = 1; k <= 8; ++k) {
    // Asks for the middle of each 45 degree sector, 22.5, 67.5 and so on to 337.5, so the answer
    // never depends on which sector owns an edge. Taking the prizes from the wheel's own table
    // keeps the painted amounts equal to what it pays.
    const SpinningWheel::Sector* s = SpinningWheel::SectorFor(45.0f * static_cast<float>(k) - 22.5f);
    // An angle with no sector simply gets no label.
    if (!s) continue;
    // Resting at angle a, the pointer at the top looks at the wheel's own 90 - a degrees.
    const float at = glm::radians(112.5f - 45.0f * static_cast<float>(k));
    // For k = 1 the resting angle is 22.5 and the place on the disc is 67.5 degrees, which gives
    // about (54, 129). The 140 is two thirds of the disc's radius of 210. The labels are children
    // of the disc, so they turn with it.
    const vec2 pos = 140.0f * vec2(std::cos(at), std::sin(at));
    // A sector with coins shows the coins; one whose coins are 0 is taken to pay gems.
    const std::string text = s->coins ? std::to_string(s->coins) + "\ncoins" : std::to_string(s->gems) + "\ngems";
    engine::Text& label = ui.Label(disc, "WheelPrize" + std::to_string(k), text, pos, {104, 64}, 24);
    label.color = s->coins ? vec4(1.0f, 0.93f, 0.6f, 1.0f) : vec4(0.8f, 0.95f, 1.0f, 1.0f);
  }
}
}  // namespace

// Creates the canvas and returns its root, which the world owns. The order of the sections is the
// drawing order: HUD, screens, balances, overlays, messages, the loading screen and last the save
// notice. Object names are not unique, since "menu" and "OnRestart" occur on several panels, so
// the code hands out addresses instead of looking pieces up by name.
GameObject& BuildMenuCanvas(engine::World& w) {
  GameObject& root = w.CreateObject(kMenuCanvasTemplate);
  root.AddComponent<engine::Canvas>().sortOrder = 10;  // over the level's own HUD canvas
  root.AddComponent<engine::RectTransform>().stretch = true;
  GUIManager& gui = root.AddComponent<GUIManager>();
  Layout ui(w, gui);

  // ---- in-level HUD ----
  GameObject& hud = w.CreateObject("gameHUDObj", &root);
  // Not made with Panel, because that would lay a full-screen image over the running level.
  // Without one, the HUD adds nothing to the picture but its buttons and markers.
  hud.AddComponent<engine::RectTransform>().stretch = true;
  hud.SetActive(false);
  gui.gameHUDObj = &hud;
  ui.WithIcon(ui.Button(hud, "OnPause", "", {-560, 310}, "OnPause", std::nullopt, {100, 64}), "pause");
  // Left of the throttle and above the brake, which the level's own HUD puts at the bottom right.
  ui.WithIcon(ui.Button(hud, "Horn", "Horn", {380, -120}, "Horn", std::nullopt, {150, 80}), "horn");
  const char* cameraOps[] = {"camera1", "camera2", "camera3"};
  // In the same order as cameraOps: entry i is the field for the marker under the button of
  // operation i. Keep the two lists in step.
  GUIManager::Object* markers[] = {&gui.Cam1, &gui.Cam2, &gui.Cam3};
  for (int i = 0; i < 3; ++i) {
    const vec2 pos{320.0f + 100.0f * static_cast<float>(i), 310.0f};
    ui.WithIcon(ui.Button(hud, cameraOps[i], std::to_string(i + 1), pos, cameraOps[i], std::nullopt, {90, 64}), "camera");
    // A thin bar 42 below the button's centre, which leaves 6 units under a button 64 high. It
    // starts hidden, so none of the three cameras is marked until the screen controller's side
    // shows one.
    GameObject& marker = ui.Box(hud, "Cam" + std::to_string(i + 1), pos + vec2(0, -42), {70, 8}, kMarker);
    marker.GetComponent<engine::Image>()->raycastTarget = false;
    marker.GetComponent<engine::Image>()->cornerRadius = 4;
    marker.SetActive(false);
    *markers[i] = &marker;
  }

  // ---- main menu ----
  GameObject& mainMenu = ui.Panel(root, "mainMenuObj", vec4(0.03f, 0.05f, 0.10f, 0.15f));
  mainMenu.SetActive(true);  // the first screen; its rule then waits until another screen hides it
  gui.mainMenuObj = &mainMenu;
  ui.Card(mainMenu, "TitleCard", {0, 255}, {560, 110}, vec4(0.05f, 0.07f, 0.12f, 0.8f));
  ui.Label(mainMenu, "Title", "Six Aboard", {0, 255}, {520, 100}, 64);
  ui.Card(mainMenu, "MenuCard", {0, -10}, {380, 380}, vec4(0.05f, 0.07f, 0.12f, 0.72f));
  GameObject& play = ui.Button(mainMenu, "OnPlay", "Play", {0, 110}, "OnPlay", std::nullopt, {320, 90});
  play.transform().GetChild(0).gameObject().GetComponent<engine::Text>()->fontSize = 36;
  ui.WithIcon(play, "play");
  Layout::Paint(play, kGold, kInk);
  ui.Button(mainMenu, "OnHowToPlay", "How to play", {0, 10}, "OnHowToPlay", std::nullopt, {300, 64});
  ui.Button(mainMenu, "Dailyreward", "Daily reward", {0, -70}, "Dailyreward", std::nullopt, {300, 64});
  Layout::Paint(ui.Button(mainMenu, "forQuit", "Quit", {0, -150}, "forQuit", std::nullopt, {300, 64}), kQuiet, vec4(1));
  ui.WithIcon(ui.Button(mainMenu, "SettingbtnFn", "Settings", {-520, 290}, "SettingbtnFn", std::nullopt, {200, 60}), "sound");
  ui.WithIcon(ui.Button(mainMenu, "Privacyfunction", "Privacy", {-520, 220}, "Privacyfunction", std::nullopt, {200, 60}), "lock");
  // The first string serves as both the object's name and the operation, the second as the words
  // on the button.
  const char* links[][2] = {{"OnMoreApps", "More apps"},
                            {"OnLikeUs", "Like us"},
                            {"_OKRate", "Rate"},
                            {"_OKShare", "Share"},
                            {"_OKMore", "Our page"}};
  for (int i = 0; i < 5; ++i)
    Layout::Paint(ui.Button(mainMenu, links[i][0], links[i][1], {-440.0f + 220.0f * static_cast<float>(i), -290},
                            links[i][0], std::nullopt, {200, 60}),
                  kQuiet, vec4(1));

  // ---- how to play ----
  GameObject& howTo = ui.Panel(root, "howToPlayObj");
  gui.howToPlayObj = &howTo;
  AddHowToPlay(w, ui, howTo);

  // ---- garage ----
  GameObject& garage = ui.Panel(root, "SelectTrain", vec4(0.0f));
  gui.SelectTrain = &garage;
  // Below the top banner's place.
  ui.Card(garage, "GarageTitleCard", {0, 268}, {560, 64}, vec4(0.05f, 0.07f, 0.12f, 0.75f));
  ui.Label(garage, "GarageTitle", "Choose your train", {0, 268}, {520, 56}, 40);
  // The object's name and the operation differ here: TrainMenuMinus calls TrainMinus, and
  // TrainMenuPlus calls TrainPlus.
  gui.TrainMenuMinus = &ui.Button(garage, "TrainMenuMinus", "", {-540, 0}, "TrainMinus", std::nullopt, {100, 100});
  gui.TrainMenuPlus = &ui.Button(garage, "TrainMenuPlus", "", {540, 0}, "TrainPlus", std::nullopt, {100, 100});
  ui.WithIcon(*gui.TrainMenuMinus, "left");
  ui.WithIcon(*gui.TrainMenuPlus, "right");
  // A select button with its name plate, and price overlays for a train that costs something, for every
  // row of the train table.
  for (const TrainRow& t : TrainRows()) {
    // Trains 1 to 4 have operations of their own, such as "SelectTrain2", and take no argument.
    // Later rows share "ChooseTrain" and pass their number, so a new row needs no new operation.
    const std::string op = t.number <= 4 ? "SelectTrain" + std::to_string(t.number) : "ChooseTrain";
    const std::optional<int> arg = t.number <= 4 ? std::nullopt : std::optional<int>(t.number);
    GameObject& b = ui.Button(garage, "Train" + std::to_string(t.number), "Select", {0, -260}, op.c_str(), arg, {300, 80});
    Layout::Paint(b, kGold, kInk);
    ui.WithIcon(b, "check");
    b.GetComponent<engine::Button>()->interactable = t.number == 1;  // bought trains are made interactable
    // The select buttons of all trains share the place (0, -260), so they start hidden; two
    // showing at once would overlap.
    b.SetActive(false);
    gui.SelectButton(t.number) = &b;
    // The plate with the name and the price of the train on show rides on its select button, the one
    // button the upkeep shows for each train; it takes no presses.
    const TrainLabel label = TrainLabelOf(t);
    const std::string plate = "Train" + std::to_string(t.number) + "Plate";
    // A child of the select button, so it appears and disappears with it. Its y of 440 counts from
    // the button at -260, which puts it at 180 on the screen. It is added after Paint and
    // WithIcon, so neither touches it.
    GameObject& card = ui.Card(b, plate, {0, 440}, {440, 96}, vec4(0.05f, 0.07f, 0.12f, 0.8f));
    ui.Label(card, plate + "Name", label.name, {0, 18}, {400, 48}, 36);
    const bool gems = t.currency == Currency::Gems;
    // A train without a price gets no currency symbol, and its line "Yours to drive" is centred.
    // With a price the line moves 20 to the right to make room for the symbol.
    if (label.price) ui.Icon(card, plate + "Currency", gems ? "gem" : "coin", {-90, -26}, {28, 28}, gems ? vec4(0.5f, 0.85f, 1, 1) : kGold);
    engine::Text& price = ui.Label(card, plate + "Price", PriceText(label), {label.price ? 20.0f : 0.0f, -26}, {240, 36}, 26);
    price.color = kSoft;
    // A row that names no overlays needs no lock or buy button. The check comes after the plate
    // because every train has a plate.
    if (t.overlays.empty()) continue;
    const std::string suffix(t.overlays);
    const std::string text = "Buy for " + std::to_string(t.price) + (gems ? " gems" : " coins");
    GameObject& lock = ui.Cover(garage, "lock" + suffix, "Locked", {320, 190}, {160, 70});
    // Same place and size as the select button and created after it, so it hides the button and
    // takes its presses while the train is not bought.
    GameObject& select = ui.Cover(garage, "select" + suffix, "Not bought", {0, -260}, {300, 80});
    // The argument is the price, not the train's number, and the words on the button come from the
    // same table field, so the amount shown and the amount passed on cannot drift apart.
    GameObject& buy = ui.Button(garage, "buy" + suffix, text, {0, -170}, "selectbutton", t.price, {360, 70});
    ui.WithIcon(buy, gems ? "gem" : "coin");
    for (GameObject* g : {&lock, &select, &buy}) g->SetActive(false);
    // The object's name is also the key of the controller's field, so the prefixes "lock",
    // "select" and "buy" and the suffix from the table must match what TrainField knows.
    gui.TrainField("lock" + suffix) = &lock;
    gui.TrainField("select" + suffix) = &select;
    gui.TrainField("buy" + suffix) = &buy;
  }
  Layout::Paint(ui.Button(garage, "menu", "Main menu", {-520, 300}, "menu", std::nullopt, {200, 60}), kQuiet, vec4(1));
  // Videos for coins and gems, for a player short of the next train.
  auto& videoOffers = garage.AddComponent<RewardedVideoOffers>();
  // The component is added first because ButtonOf needs it as the target of the binding. These two
  // buttons call it and not the screen controller.
  videoOffers.Rewarded_Coins = &ui.ButtonOf(videoOffers, garage, "Rewarded_Coins", "Video: +50 coins", {-440, -300},
                                            "coins_bundle_rew", std::nullopt, {300, 64});
  videoOffers.Rewarded_Gems = &ui.ButtonOf(videoOffers, garage, "Rewarded_Gems", "Video: +5 gems", {440, -300},
                                           "Gems_bundle_rew", std::nullopt, {300, 64});
  ui.WithIcon(*videoOffers.Rewarded_Coins, "play");
  ui.WithIcon(*videoOffers.Rewarded_Gems, "play");

  // ---- levels panel and the mission panels ----
  GameObject& levels = ui.Panel(root, "levelsObj");
  gui.levelsObj = &levels;
  ui.Card(levels, "LevelsCard", {0, 20}, {1160, 560});
  ui.Label(levels, "LevelsTitle", "Choose a level", {0, 250}, {800, 70}, 44);
  // A button for every row of the level table, with its lock image over it.
  for (const LevelRow& row : LevelRows()) LevelButton(ui, levels, row, LevelSlot(row.number - 1));
  // A second pass, so that the covers are created after the buttons and draw over them. A row
  // without a lock image gets no cover.
  for (const LevelRow& row : LevelRows()) {
    if (row.lockImage.empty()) continue;
    const std::string name(row.lockImage);
    // The lock and its word sit at y -28, where the title is on the button, and the number added
    // next is at y 30 as it is there. A level therefore keeps its look when the cover goes.
    GameObject& lock = ui.Cover(levels, name, "Locked", LevelSlot(row.number - 1), kLevelButton, -28, kLevelLock);
    ui.Label(lock, name + "Number", "Level " + std::to_string(row.number), {0, 30}, {kLevelButton.x - 20, 44}, 30)
        .color = kSoft;
    gui.LockImage(row.lockImage) = &lock;
  }
  ui.Button(levels, "menu_modeSelection", "Garage", {-200, -300}, "menu_modeSelection");
  Layout::Paint(ui.Button(levels, "menu", "Main menu", {200, -300}, "menu"), kQuiet, vec4(1));

  GUIManager::Object* missions[] = {&gui.SelectLevel1, &gui.SelectLevel2, &gui.SelectLevel3};
  const int firstLevel[] = {1, 4, 7}, lastLevel[] = {3, 6, 10};
  for (int m = 0; m < 3; ++m) {
    GameObject& panel = ui.Panel(root, "SelectLevel" + std::to_string(m + 1));
    *missions[m] = &panel;
    ui.Card(panel, "MissionCard", {0, 20}, {1160, 560});
    ui.Label(panel, "MissionTitle", "Mission " + std::to_string(m + 1), {0, 250}, {800, 70}, 44);
    // Stops at the end of the table, so a shorter table gives fewer buttons and not a read past
    // its end. It takes the row at index n - 1 as level n, so the rows must be in number order
    // from 1. Slots count from the mission's first level: level 4 is in slot 0 of the second
    // panel.
    for (int n = firstLevel[m]; n <= lastLevel[m] && n <= static_cast<int>(LevelRows().size()); ++n)
      LevelButton(ui, panel, LevelRows()[n - 1], LevelSlot(n - firstLevel[m]));
    Layout::Paint(ui.Button(panel, "levelcancel", "Back", {-200, -300}, "levelcancel"), kQuiet, vec4(1));
    ui.Button(panel, "missioncancel", "Garage", {200, -300}, "missioncancel");
  }

  // ---- panels over a level ----
  auto endCard = [&](GameObject& panel, const std::string& name, const std::string& title, float height) {
    // The centre is worked out so that the top edge stays at 280 for any height and the card grows
    // downwards. With height 460 the centre is 50 and the bottom -180; with 380 they are 90 and
    // -100. The title can thus keep one place.
    ui.Card(panel, name + "Card", {0, 230 - height * 0.5f + 50}, {520, height});
    ui.Label(panel, name + "Title", title, {0, 220}, {480, 80}, 56);
  };
  GameObject& pausePanel = ui.Panel(root, "pauseObj");
  gui.pauseObj = &pausePanel;
  endCard(pausePanel, "Pause", "Paused", 460);
  ui.WithIcon(ui.Button(pausePanel, "OnResume", "Resume", {0, 80}, "OnResume", std::nullopt, {300, 70}), "play");
  ui.Button(pausePanel, "OnRestart", "Restart", {0, -10}, "OnRestart", std::nullopt, {300, 70});
  Layout::Paint(ui.Button(pausePanel, "OnMainMenu", "Main menu", {0, -100}, "OnMainMenu", std::nullopt, {300, 70}), kQuiet, vec4(1));

  GameObject& over = ui.Panel(root, "gameOverObj");
  gui.gameOverObj = &over;
  endCard(over, "GameOver", "Game over", 380);
  engine::Text& reason = ui.Label(over, "GameOverReason", "", {0, 140}, {480, 60}, 28);
  reason.color = kSoft;
  // The label is created empty and handed to this component, which sits on the panel it belongs
  // to.
  over.AddComponent<GameOverReason>().label = &reason;
  ui.Button(over, "OnRestart", "Restart", {0, 40}, "OnRestart", std::nullopt, {300, 70});
  Layout::Paint(ui.Button(over, "OnMainMenu", "Main menu", {0, -50}, "OnMainMenu", std::nullopt, {300, 70}), kQuiet, vec4(1));

  GameObject& complete = ui.Panel(root, "levelCompleteObj");
  gui.levelCompleteObj = &complete;
  endCard(complete, "LevelComplete", "Level complete", 520);
  // The reward counts up beside its coin and gem, over the level it opened.
  auto& reward = complete.AddComponent<RewardCountUp>();
  ui.Icon(complete, "RewardCoinsIcon", "coin", {-200, 150}, {40, 40}, kGold);
  // The box starts at x -180, exactly where the coin symbol ends, and the text is aligned left, so
  // the number stays beside its symbol as digits are added. The gem label does the same from x 70.
  reward.coinsLabel = &ui.Label(complete, "RewardCoins", "", {-95, 150}, {170, 50}, 32);
  reward.coinsLabel->align = engine::Text::Align::Left;
  ui.Icon(complete, "RewardGemsIcon", "gem", {50, 150}, {40, 40}, vec4(0.5f, 0.85f, 1, 1));
  reward.gemsLabel = &ui.Label(complete, "RewardGems", "", {145, 150}, {150, 50}, 32);
  reward.gemsLabel->align = engine::Text::Align::Left;
  reward.openedLabel = &ui.Label(complete, "RewardOpened", "", {0, 96}, {480, 56}, 24);
  reward.openedLabel->color = kSoft;
  GameObject& next = ui.Button(complete, "OnNextLevel", "Next level", {0, 20}, "OnNextLevel", std::nullopt, {300, 70});
  ui.WithIcon(next, "play");
  Layout::Paint(next, kGold, kInk);
  ui.Button(complete, "OnRestart", "Restart", {0, -70}, "OnRestart", std::nullopt, {300, 70});
  Layout::Paint(ui.Button(complete, "OnMainMenu", "Main menu", {0, -160}, "OnMainMenu", std::nullopt, {300, 70}), kQuiet, vec4(1));

  GameObject& quit = ui.Panel(root, "quitObj");
  gui.quitObj = &quit;
  ui.Card(quit, "QuitCard", {0, 40}, {620, 300});
  ui.Label(quit, "QuitQuestion", "Leave the game?", {0, 120}, {560, 80}, 48);
  ui.WithIcon(ui.Button(quit, "Quit", "Yes", {-150, -40}, "Quit", std::nullopt, {220, 70}), "check");
  GameObject& no = ui.Button(quit, "OnNoQuit", "No", {150, -40}, "OnNoQuit", std::nullopt, {220, 70});
  Layout::Paint(no, kQuiet, vec4(1));
  ui.WithIcon(no, "cross");

  // ---- balances, shown on the menu screens ----
  GameObject& balances = ui.Rect(root, "CoinsGemsHide", {-20, -20}, {360, 60}, {1.0f, 1.0f});
  // With anchor and pivot both in the top right corner, the position (-20, -20) is the gap between
  // the screen's corner and the plate's. A wider plate would grow to the left and stay on screen.
  balances.GetComponent<engine::RectTransform>()->pivot = {1.0f, 1.0f};
  auto& purse = balances.AddComponent<engine::Image>();
  purse.color = vec4(0.05f, 0.07f, 0.12f, 0.8f);
  purse.cornerRadius = 30;
  purse.shadow = 6;
  purse.raycastTarget = false;
  // Created after the menu screens and before the overlays, so the balances lie over the former
  // and are covered by the latter. It hangs on the root, so the screen controller shows and hides
  // it apart from any one screen.
  gui.CoinsGemsHide = &balances;
  ui.Icon(balances, "CoinsIcon", "coin", {-150, 0}, {34, 34}, kGold);
  gui.totalscore = &ui.Label(balances, "totalscore", "0", {-70, 0}, {110, 50}, 28);
  ui.Icon(balances, "GemsIcon", "gem", {30, 0}, {34, 34}, vec4(0.5f, 0.85f, 1, 1));
  gui.totalgems = &ui.Label(balances, "totalgems", "0", {110, 0}, {110, 50}, 28);

  // ---- overlays and messages ----
  GameObject& settings = ui.Panel(root, "settingpanel", kOverlay);
  gui.settingpanel = &settings;
  ui.Card(settings, "SettingsCard", {0, 20}, {560, 600});
  ui.Label(settings, "SettingsTitle", "Settings", {0, 250}, {500, 80}, 48);
  // Each switch is two faces in one place; the sound manager shows the one for the stored value
  // (SoundOnTick while effects are muted: pressing it turns them on).
  auto& switches = root.AddComponent<SoundSwitches>();
  // Builds one face of a switch and returns its address for the SoundSwitches field. The operation
  // is bound to that component, which is on the root and so is not switched off with the settings
  // panel.
  auto face = [&](const char* name, const char* text, float y, const char* op, const char* icon, bool on) {
    GameObject& b = ui.ButtonOf(switches, settings, name, text, {0, y}, op, std::nullopt, {400, 80});
    ui.WithIcon(b, icon);
    if (!on) Layout::Paint(b, kQuiet, vec4(0.75f, 0.78f, 0.85f, 1));
    // The switch itself: a pill with its knob at the side of the value.
    GameObject& pill = ui.Box(b, std::string(name) + "Switch", {140, 0}, {76, 40}, on ? vec4(0.3f, 0.85f, 0.45f, 1) : vec4(0.12f, 0.14f, 0.2f, 1));
    // Half the height of 40, which rounds the ends fully.
    pill.GetComponent<engine::Image>()->cornerRadius = 20;
    pill.GetComponent<engine::Image>()->raycastTarget = false;
    // The knob is 32 wide in a pill of 76, so an offset of 18 leaves 4 units at the side it rests
    // on.
    GameObject& knob = ui.Box(pill, "Knob", {on ? 18.0f : -18.0f, 0}, {32, 32}, vec4(1));
    knob.GetComponent<engine::Image>()->sprite = "circle";
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    auto* label = b.transform().GetChild(0).gameObject().GetComponent<engine::RectTransform>();
    // Makes room for the pill, and must follow WithIcon, which sets the label's size and position
    // outright. Narrowing by 90 and moving left by 45 keeps the left edge in place: the label goes
    // from width 324 at 26 to width 234 at -19, so it ends at 98 and the pill starts at 102.
    label->size.x -= 90;
    label->position.x -= 45;
    return &b;
  };
  // The two faces of a switch share one y, so they lie exactly on each other. The last argument is
  // only the look: false paints the face quiet and puts the knob at the left.
  switches.SoundOnTick = face("SoundOnTick", "Sound: off", 80, "SoundOFF", "sound", false);
  switches.SoundOfTick = face("SoundOfTick", "Sound: on", 80, "SoundON", "sound", true);
  switches.MusicOnTick = face("MusicOnTick", "Music: off", -40, "MusicOFF", "music", false);
  switches.MusicOfTick = face("MusicOfTick", "Music: on", -40, "MusicON", "music", true);
  Layout::Paint(ui.Button(settings, "SettingbtnCloseFn", "Close", {0, -200}, "SettingbtnCloseFn"), kQuiet, vec4(1));

  GameObject& privacy = ui.Panel(root, "PrivacyPanel", kOverlay);
  gui.PrivacyPanel = &privacy;
  ui.Card(privacy, "PrivacyCard", {0, 20}, {760, 600});
  ui.Label(privacy, "PrivacyTitle", "Privacy", {0, 250}, {700, 80}, 48);
  ui.Label(privacy, "PrivacyText", "Your progress stays on this device.", {0, 110}, {680, 100}, 28).color = kSoft;
  ui.Button(privacy, "_z_Privacylink", "Privacy policy", {0, -40}, "_z_Privacylink", std::nullopt, {320, 64});
  Layout::Paint(ui.Button(privacy, "PrivacyCrossBtnfunction", "Close", {0, -200}, "PrivacyCrossBtnfunction"), kQuiet, vec4(1));

  GameObject& wheel = ui.Panel(root, "SpinWheelpanel", kOverlay);
  gui.SpinWheelpanel = &wheel;
  ui.Card(wheel, "SpinWheelCard", {0, 0}, {1200, 680});
  ui.Label(wheel, "SpinWheelTitle", "Daily reward", {0, 295}, {600, 70}, 48);
  GameObject& cross = ui.Button(wheel, "SpinWheelpanelCross", "Close", {500, 295}, "SpinWheelpanelCross", std::nullopt, {160, 60});
  Layout::Paint(cross, kQuiet, vec4(1));
  ui.WithIcon(cross, "cross");
  // The wheel turns on a motor about its pivot; its drawn angle is where it stops.
  auto& spinner = wheel.AddComponent<SpinningWheel>();
  // An invisible point that carries the joint. The disc is its child, centred on it, and is the
  // body the joint turns.
  GameObject& pivot = ui.Rect(wheel, "PivotPoint", {0, 10}, {10, 10});
  GameObject& disc = ui.Box(pivot, "Wheel", {0, 0}, {420, 420}, vec4(0.85f, 0.32f, 0.22f, 1.0f));
  disc.GetComponent<engine::Image>()->sprite = "wheel";
  disc.GetComponent<engine::Image>()->shadow = 10;
  disc.GetComponent<engine::Image>()->raycastTarget = false;
  AddWheelPrizes(ui, disc);
  auto& joint = pivot.AddComponent<physics2d::WheelJoint2D>();
  joint.connectedBody = &disc;
  // A child of the panel and not of the disc, so it stays still while the wheel turns. The disc's
  // top edge is at 220 and the pointer reaches down to 211, just over the rim.
  ui.Icon(wheel, "WheelPointer", "pointer", {0, 236}, {40, 50}, kMarker);
  spinner.spinWheelPanel = &wheel;
  spinner.pivotPoint = &pivot;
  spinner.wheel = &disc;
  // The cards under the reward and the countdown show only while those have something to say.
  GameObject& rewardCard = ui.Card(wheel, "RewardCard", {-420, -110}, {320, 100}, vec4(0.16f, 0.20f, 0.30f, 1));
  // A sibling created after its card, so it draws over it. It is not a child of the card, so
  // hiding the card does not hide the label.
  spinner.rewardLabel = &ui.Label(wheel, "RewardLabel", "", {-420, -110}, {290, 80}, 30);
  GameObject& timerCard = ui.Card(wheel, "TimerCard", {420, -110}, {320, 100}, vec4(0.16f, 0.20f, 0.30f, 1));
  // The wheel counts in its own spaced form into a label never drawn; the card reads it as one sentence.
  spinner.timerLabel = &ui.Label(wheel, "TimerLabel", "", {420, -110}, {290, 46}, 32);
  spinner.timerLabel->gameObject().SetActive(false);
  auto& countdownLine = wheel.AddComponent<CountdownLine>();
  // CountdownLine reads the hidden label and writes the sentence on the card. The component sits
  // on the panel because the label's own object is inactive.
  countdownLine.countdown = spinner.timerLabel.get();
  countdownLine.line = &ui.Label(timerCard, "NextSpinText", "", {0, 0}, {300, 80}, 28);
  // The captions watch the wheel's own two labels, for the timer the hidden one and not the
  // sentence. They are added to the panel, since a card that starts inactive could not be relied
  // on to bring itself back.
  for (auto [card, label] : {std::pair{&rewardCard, spinner.rewardLabel.get()}, std::pair{&timerCard, spinner.timerLabel.get()}}) {
    auto& caption = wheel.AddComponent<LabelCaption>();
    caption.label = label;
    caption.caption = card;
    card->SetActive(false);
  }
  GameObject& spinButton =
      ui.ButtonOf(spinner, wheel, "SpinButton", "Spin", {0, -262}, "SpinButton", std::nullopt, {240, 70});
  Layout::Paint(spinButton, kGold, kInk);
  spinner.spinButton = &spinButton;
  GameObject& claim =
      ui.ButtonOf(spinner, wheel, "ClaimRewardButton", "Claim", {300, -262}, "ClaimReward", std::nullopt, {240, 70});
  ui.WithIcon(claim, "check");
  // Nothing has been won yet, so the claim button starts hidden; the wheel component gets its
  // address to show it.
  claim.SetActive(false);
  spinner.claimRewardButton = &claim;

  auto message = [&](const char* name, const char* textName, const char* text, const char* buttonName,
                     const char* op) -> GameObject& {
    GameObject& card = ui.Card(root, name, {0, 0}, {640, 300}, kCard);
    card.GetComponent<engine::Image>()->raycastTarget = true;  // a message takes the presses of what lies under it
    // Card has already switched presses off, so the line above must come after it. The card covers
    // 640 by 300 and has no full-screen backdrop, so presses beside it still reach the screen
    // below.
    card.SetActive(false);
    ui.Label(card, textName, text, {0, 60}, {580, 100}, 30);
    ui.Button(card, buttonName, "OK", {0, -80}, op, std::nullopt, {200, 64});
    return card;
  };
  // The lambda returns a reference to an object the world owns, so the address stored here stays
  // good after the call.
  gui.cashnotenoughpanel = &message("cashnotenoughpanel", "CashText", "Not enough coins or gems", "closecasherrorpanel",
                                    "closecasherrorpanel");
  gui.watchvideoerrorpanel = &message("watchvideoerrorpanel", "VideoErrorText", "No video to watch right now",
                                      "cancelWatchVideo", "cancelWatchVideo");

  // Opaque, unlike the other panels, so nothing of the screens or the level shows while loading.
  // It comes after the messages and covers them too.
  GameObject& loading = ui.Panel(root, "loadingscreen", vec4(0.02f, 0.02f, 0.05f, 1.0f));
  gui.loadingscreen = &loading;
  ui.Label(loading, "LoadingText", "Loading...", {0, 0}, {600, 80}, 48);
  AddLoadingBar(w, loading);
  auto& levelTitle = loading.AddComponent<LevelTitle>();
  // Both labels start empty and sit above the "Loading..." line, while the bar and the percentage
  // are below it at -80 and -130.
  levelTitle.numberLabel = &ui.Label(loading, "LoadingLevelNumber", "", {0, 170}, {600, 50}, 32);
  levelTitle.numberLabel->color = kGold;
  levelTitle.titleLabel = &ui.Label(loading, "LoadingLevelTitle", "", {0, 110}, {1000, 70}, 54);

  // Last, so it shows over every screen; it takes no presses.
  GameObject& notice = ui.Rect(root, "SaveFailedNotice", {0, 22}, {640, 36}, {0.5f, 0.0f});
  auto& noticeBack = notice.AddComponent<engine::Image>();
  noticeBack.color = vec4(0.62f, 0.14f, 0.10f, 0.94f);
  noticeBack.cornerRadius = 20;
  noticeBack.raycastTarget = false;
  ui.Label(notice, "SaveFailedText", "Progress not saved: disk full or read-only. Retrying", {0, 0}, {600, 32}, 20);
  notice.SetActive(false);
  // Sits on the root and not on the notice, which starts hidden: the component has to run while
  // the notice is inactive in order to show it.
  root.AddComponent<SaveNotice>().notice = &notice;

  return root;
}

}  // namespace content
