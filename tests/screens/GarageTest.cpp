// The garage: arrows and show models, buying trains 2 to 4 at exact prices, picking the train; the
// upkeep's overlays and select buttons; the first frames in the menu scene.
#include "ScreensFixture.h"
#include "platform/engine/Render.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/ScreenCalls.h"

namespace test_support {
namespace {

// The tests press widgets by object name and judge the result from the screen's members, the
// stored keys and the two lists below, which report what is active in the scene.
class Garage : public ScreensTest {
 protected:
  void OpenGarage() {
    Launch();
    Click("OnPlay");
    StepSeconds(0.5);  // the first show model
  }
  // Gives the tags of the active models in the fixed order of this list. Comparing the whole list
  // with one tag also proves that the other three models are hidden.
  std::vector<std::string> ShownModels() const {
    std::vector<std::string> out;
    for (const auto* m : {&gui().YellowTrain, &gui().BlueTran, &gui().OrangeTran, &gui().GreenTrain})
      if ((*m)->activeSelf()) out.push_back((*m)->tag());
    return out;
  }
  // Collects the active children of SelectTrain by the start of their names, in scene order, so
  // the expected lists depend on the order of the children. The two arrows begin with "Train" as
  // well and therefore appear in the lists.
  std::vector<std::string> ShownGarageWidgets() const {
    std::vector<std::string> out;
    for (auto* child : world.Find("SelectTrain")->transform().children()) {
      const auto& o = child->gameObject();
      if (o.activeSelf() && o.name().find("Train") == 0) out.push_back(o.name());
      if (o.activeSelf() && (o.name().find("buy") == 0 || o.name().find("lock") == 0 || o.name().find("select") == 0))
        out.push_back(o.name());
    }
    return out;
  }
  bool FinishCameraOn() const { return world.FindWithTag("Finish")->GetComponent<engine::Camera>()->enabled(); }
};

TEST_F(Garage, FirstFramesShowTrainOneAndItsModelWithTheBackdropCameraOff) {
  // Every model shows in the scene until the routine half a second after start-up.
  Launch();
  EXPECT_EQ(ShownModels().size(), 4u);
  EXPECT_FALSE(FinishCameraOn());
  EXPECT_EQ(gui().oldtrainnumber, 1);
  EXPECT_EQ(world.prefs().GetInt("levellocked9"), 9);
  StepSeconds(0.5);
  EXPECT_EQ(ShownModels(), std::vector<std::string>{"1stTrain"});
  Click("OnPlay");
  EXPECT_EQ(ShownGarageWidgets(), (std::vector<std::string>{"TrainMenuMinus", "TrainMenuPlus", "Train1"}));
  // At the first train the minus arrow is still shown but takes no press.
  EXPECT_FALSE(screens::Interactable(gui().TrainMenuMinus));
}

TEST_F(Garage, ArrowsWalkTheFourTrainsAndStopAtTheEnds) {
  OpenGarage();
  struct Step_ {
    const char* arrow;
    int train;
    const char* model;
    std::vector<std::string> widgets;
    bool plus, minus;
  };
  // The walk goes 2, 3, 4, 3, 2, 1, so trains 2 and 3 are reached from both sides. A train not yet
  // bought shows its lock, select and buy widgets; train 1 has none of them.
  const Step_ steps[] = {
      {"TrainMenuPlus",
       2,
       "2ndTrain",
       {"TrainMenuMinus", "TrainMenuPlus", "Train2", "lock15k", "select15k", "buy15k"},
       true,
       true},
      {"TrainMenuPlus",
       3,
       "3rdTrain",
       {"TrainMenuMinus", "TrainMenuPlus", "Train3", "lock20k", "select20k", "buy20k"},
       true,
       true},
      {"TrainMenuPlus",
       4,
       "4thTrain",
       {"TrainMenuMinus", "TrainMenuPlus", "Train4", "lock25k", "select25k", "buy25k"},
       false,
       true},
      {"TrainMenuMinus",
       3,
       "3rdTrain",
       {"TrainMenuMinus", "TrainMenuPlus", "Train3", "lock20k", "select20k", "buy20k"},
       true,
       true},
      {"TrainMenuMinus",
       2,
       "2ndTrain",
       {"TrainMenuMinus", "TrainMenuPlus", "Train2", "lock15k", "select15k", "buy15k"},
       true,
       true},
      {"TrainMenuMinus", 1, "1stTrain", {"TrainMenuMinus", "TrainMenuPlus", "Train1"}, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.arrow) + " to " + std::to_string(s.train));
    Click(s.arrow);
    EXPECT_EQ(gui().TainMenuNumber, s.train);
    EXPECT_EQ(ShownModels(), std::vector<std::string>{s.model});
    EXPECT_EQ(ShownGarageWidgets(), s.widgets);
    EXPECT_EQ(screens::Interactable(gui().TrainMenuPlus), s.plus);
    EXPECT_EQ(screens::Interactable(gui().TrainMenuMinus), s.minus);
  }
  // Train 4 is visited once and logs one line, so neither later frames nor other presses repeat
  // it.
  EXPECT_EQ(world.LogCount("when train no 4 clicked"), 1);
  // The arrow at the end takes no press.
  Click("TrainMenuMinus");
  EXPECT_EQ(gui().TainMenuNumber, 1);
}

// A starting balance and what one press on buy should make of it. On a refusal the balances
// afterwards equal those before.
struct PriceCase {
  const char* name;
  int train;  // 2 to 4: the arrow is pressed train - 1 times
  int coins, gems;
  bool buys;
  int coinsAfter, gemsAfter;
};

class Prices : public Garage, public testing::WithParamInterface<PriceCase> {};

TEST_P(Prices, BalanceAtLeastThePriceBuysTheTrain) {
  const PriceCase& c = GetParam();
  world.prefs().SetInt("totalscore", c.coins);
  world.prefs().SetInt("totalgems", c.gems);
  OpenGarage();
  for (int i = 1; i < c.train; ++i) Click("TrainMenuPlus");
  // The suffix names the widgets and the key but is not the price: buy15k costs 3000 coins, buy20k
  // costs 6000 coins and buy25k costs 250 gems.
  const std::string suffix = c.train == 2 ? "15k" : c.train == 3 ? "20k" : "25k";
  Click("buy" + suffix);
  EXPECT_EQ(world.prefs().GetInt("totalscore"), c.coinsAfter);
  EXPECT_EQ(world.prefs().GetInt("totalgems"), c.gemsAfter);
  // A stored 2 marks the train as bought; a refused purchase leaves the key reading 0.
  EXPECT_EQ(world.prefs().GetInt("train" + suffix + "buy"), c.buys ? 2 : 0);
  EXPECT_EQ(gui().cashnotenoughpanel->activeSelf(), !c.buys);
  EXPECT_EQ(gui().totalscore->text, std::to_string(c.coinsAfter));
  EXPECT_EQ(gui().totalgems->text, std::to_string(c.gemsAfter));
  // Within the frame the overlays go and the select button takes presses.
  const std::string train = "Train" + std::to_string(c.train);
  // A bought train shows itself and the two arrows, three widgets. An unbought one adds lock,
  // select and buy, which makes six.
  EXPECT_EQ(ShownGarageWidgets().size(), c.buys ? 3u : 6u);
  EXPECT_EQ(screens::Interactable(Widget(train)), c.buys);
  if (!c.buys) {
    Click("closecasherrorpanel");
    EXPECT_FALSE(gui().cashnotenoughpanel->activeSelf());
    // The train's button takes no press after a refusal, so there is no selection left to check.
    return;
  }
  Click(train);
  EXPECT_EQ(gui().SelectedTrain, c.train);
  EXPECT_EQ(state(), MainStates::LEVELS);
}

// Each price is tried at or above its amount and at one short of it. The 9999 gems in
// train3OneShort cannot make up for the missing coin, and the 9000 coins in the train 4 cases stay
// untouched because that price is in gems.
INSTANTIATE_TEST_SUITE_P(Screens, Prices,
                         testing::Values(PriceCase{"train2Exactly", 2, 3000, 0, true, 0, 0},
                                         PriceCase{"train2OneShort", 2, 2999, 0, false, 2999, 0},
                                         PriceCase{"train3", 3, 6500, 5, true, 500, 5},
                                         PriceCase{"train3OneShort", 3, 5999, 9999, false, 5999, 9999},
                                         PriceCase{"train4SpendsGems", 4, 9000, 250, true, 9000, 0},
                                         PriceCase{"train4OneShort", 4, 9000, 249, false, 9000, 249}),
                         [](const auto& info) { return std::string(info.param.name); });

// The buy button goes with the frame's upkeep, after every press of the frame has been handled.
TEST_F(Garage, TwoClicksOnBuyInOneFramePayOnce) {
  world.prefs().SetInt("totalscore", 7000);
  OpenGarage();
  Click("TrainMenuPlus");
  // Both presses go straight to the input before the single Step, so they are handled in the same
  // frame, while the buy button is still shown.
  world.input().Click(Widget("buy15k"));
  world.input().Click(Widget("buy15k"));
  Step();
  // 7000 less 3000, once. The balance would have covered a second payment and left 1000, so it is
  // not a lack of coins that stops the second press.
  EXPECT_EQ(world.prefs().GetInt("totalscore"), 4000);
  EXPECT_EQ(world.prefs().GetInt("train15kbuy"), 2);
}

TEST_F(Garage, OtherPricesAndUnboughtSelectButtonsChangeNothing) {
  world.prefs().SetInt("totalscore", 100000);
  OpenGarage();
  // Neither 1000 nor 0 matches a train's price, so the call is ignored: it takes no coins and does
  // not open the panel for too little cash either.
  gui().selectbutton(1000);
  gui().selectbutton(0);
  Step();
  EXPECT_EQ(world.prefs().GetInt("totalscore"), 100000);
  EXPECT_FALSE(gui().cashnotenoughpanel->activeSelf());
  Click("TrainMenuPlus");
  Click("Train2");  // not bought: not interactable
  EXPECT_EQ(state(), MainStates::TRAIN);
  // Still 0, the value before any train has been picked.
  EXPECT_EQ(gui().SelectedTrain, 0);
}

TEST_F(Garage, BoughtTrainsStayWithoutOverlaysOnTheNextLaunch) {
  // The value a purchase leaves, written before the launch to stand for an earlier run. Train 2
  // stays unbought, which shows that each train is judged by its own key.
  world.prefs().SetInt("train20kbuy", 2);
  OpenGarage();
  Click("TrainMenuPlus");
  Click("TrainMenuPlus");
  EXPECT_EQ(ShownGarageWidgets(), (std::vector<std::string>{"TrainMenuMinus", "TrainMenuPlus", "Train3"}));
  Click("Train3");
  EXPECT_EQ(gui().SelectedTrain, 3);
  // The backdrop camera, off in the first frames after launch, is on once a train has been picked.
  EXPECT_TRUE(FinishCameraOn());
}

TEST_F(Garage, BalanceChangedElsewhereShowsOnTheNextFrame) {
  Launch();
  // Written straight to the store, with no call to the screen, so the labels can only be right if
  // a frame reads the balances again.
  world.prefs().SetInt("totalscore", 1234);
  world.prefs().SetInt("totalgems", 56);
  Step();
  EXPECT_EQ(gui().totalscore->text, "1234");
  EXPECT_EQ(gui().totalgems->text, "56");
}

}  // namespace
}  // namespace test_support
