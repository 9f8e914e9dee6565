// Outbound links through the host, the desktop host's opener, share panel and toast, and the config
// reader's errors.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScreensFixture.h"
#include "platform/host/DesktopHost.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameConfig.h"

namespace test_support {
namespace {

using V = std::vector<std::string>;

TEST_F(ScreensTest, LinkButtonsOpenTheirAddressesAndChangeNoScreen) {
  Launch();
  // Starts from 1 so that the change is visible. The default of -1 in the later read tells a
  // stored 0 from a key that is absent.
  world.prefs().SetInt("RatePanel", 1);
  // The order of the presses is the order of the expected calls.
  for (const char* button : {"OnMoreApps", "OnLikeUs", "_OKMore", "_OKRate", "_OKShare"}) Click(button);
  // Opens the panel that holds the privacy link pressed next. It makes no call to the host, which
  // is why seven presses leave six records.
  Click("Privacyfunction");
  Click("_z_Privacylink");
  // The rate button opens this address and the share button passes it on, so both depend on the
  // store address ending where the application id begins.
  const std::string store = std::string(kStoreAddress) + world.settings().applicationId;
  EXPECT_EQ(host::Recorder().calls,
            (V{"open https://store.test/developer?id=42", "open https://social.test/team",
               "open https://store.test/developer?name=Team", "open " + store,
               "share " + world.settings().productName + " | " + store, "open https://team.test/privacy"}));
  EXPECT_EQ(world.prefs().GetInt("RatePanel", -1), 0);
  EXPECT_EQ(state(), MainStates::MENU);
  EXPECT_EQ(Showing(), (V{"mainMenuObj", "PrivacyPanel"}));
}

// The launcher is replaced by one that records its arguments, so no browser starts and the exact
// argument list can be compared.
TEST(DesktopHost, OpensOnlyWebAddressesWithTheOpenerAndNoShell) {
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> log;
  host::DesktopHost desktop([&](std::string_view l) { log.emplace_back(l); },
                            [&](const std::vector<std::string>& argv) {
                              launched.push_back(argv);
                              return true;
                            });
  // The semicolon and the spaces would split a shell command. Here the whole address must arrive
  // as the single argument after xdg-open.
  desktop.OpenUrl("https://example.test/a?b=c;rm -rf ~");
  desktop.OpenUrl("http://example.test");
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://", "ftp://x.test", "HTTPS//x.test", ""})
    desktop.OpenUrl(refused);
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.test/a?b=c;rm -rf ~"},
                                                             {"xdg-open", "http://example.test"}}));
  // One line for each of the seven refused addresses and none for the two that were opened.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], "Host: refused to open \"file:///etc/passwd\": only http and https addresses are opened");
}

TEST(DesktopHost, OpenerThatCannotStartIsLogged) {
  std::vector<std::string> log;
  host::DesktopHost desktop([&](std::string_view l) { log.emplace_back(l); },
                            [](const std::vector<std::string>&) { return false; });
  desktop.OpenUrl("https://example.test");
  EXPECT_EQ(log, V{"Host: could not start xdg-open for \"https://example.test\""});
}

TEST(DesktopHost, SpawnStartsAProgramFromThePathWithoutAShell) {
  // This uses the real launcher. A program that cannot be found has to give false to the caller,
  // because that result is what DesktopHost turns into its "could not start" line.
  EXPECT_TRUE(host::SpawnDetached({"true"}));
  EXPECT_FALSE(host::SpawnDetached({"six-aboard-no-such-program"}));
  EXPECT_FALSE(host::SpawnDetached({"true; echo shell"})) << "one program name, not a command line";
  // An empty list has no program name to start.
  EXPECT_FALSE(host::SpawnDetached({}));
}

TEST(DesktopHost, SharePanelCopiesTheLinkAndTheToastLastsThreeAndAHalfSeconds) {
  std::string clipboard;
  host::DesktopHost desktop(
      {}, [](const std::vector<std::string>&) { return true; }, [&](const std::string& text) { clipboard = text; });
  // Sharing only opens the panel. The link reaches the clipboard when CopyShareLink() is called,
  // which also closes the panel.
  desktop.Share("Six Aboard", "https://store.test/details?id=org.x");
  EXPECT_TRUE(desktop.sharePanel().open);
  EXPECT_EQ(desktop.sharePanel().title, "Share Via");
  EXPECT_EQ(desktop.sharePanel().subject, "Six Aboard");
  desktop.CopyShareLink();
  EXPECT_EQ(clipboard, "https://store.test/details?id=org.x");
  EXPECT_FALSE(desktop.sharePanel().open);

  desktop.ShowLongToast("Thanks");
  // The ticks add up: 3.49 s is just short of the limit, and 0.02 s more makes 3.51 s, just past
  // 3.5 s.
  desktop.Tick(3.49);
  EXPECT_TRUE(desktop.toastShowing());
  EXPECT_EQ(desktop.toast().text, "Thanks");
  desktop.Tick(0.02);
  EXPECT_FALSE(desktop.toastShowing());
}

// ---------------------------------------------------------------- configuration

constexpr const char* kGood = R"({
  "productName": "P", "applicationId": "org.p",
  "storeDetailsAddress": "https://s.test/d?id=", "developerPageAddress": "https://s.test/dev?id=1",
  "developerPageByNameAddress": "https://s.test/dev?name=n", "socialPageAddress": "https://f.test/p",
  "privacyPageAddress": "http://p.test/privacy",
  "adverts": {"appId": "a", "testAppId": "ta", "bannerUnit": "b", "testBannerUnit": "tb", "rectangleUnit": "r",
              "interstitialUnit": "i", "testInterstitialUnit": "ti", "rewardedVideoUnit": "v",
              "videoServiceGameId": "g", "testDeviceId": "0123456789ABCDEF0123456789abcdef"}
})";

// Changes the first match only. The check on the position matters: if kGood were edited and the
// text no longer found, a fault case would otherwise go on with a text that has no fault in it.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  SA_ASSERT(at != std::string::npos, "fixture text not found");
  return text.replace(at, from.size(), to);
}

TEST(GameConfigReader, ReadsEveryValue) {
  const auto r = ParseGameConfig(kGood, "six.json");
  // Stops the test here when parsing fails, because the lines below dereference the config.
  ASSERT_TRUE(r.config) << r.error;
  EXPECT_EQ(r.config->productName, "P");
  EXPECT_EQ(r.config->applicationId, "org.p");
  EXPECT_EQ(r.config->storeDetailsAddress, "https://s.test/d?id=");
  EXPECT_EQ(r.config->privacyPageAddress, "http://p.test/privacy");
  EXPECT_EQ(r.config->adverts.videoServiceGameId, "g");
  EXPECT_EQ(r.config->adverts.testDeviceId, "0123456789ABCDEF0123456789abcdef");
}

// Reads the file that the game uses by default, so an edit that breaks one of the reader's rules
// fails here, with the reader's own message.
TEST(GameConfigReader, TheRepositorysFileIsValid) {
  const auto r = ReadGameConfig(DefaultConfigPath());
  EXPECT_TRUE(r.config) << r.error;
}

TEST(GameConfigReader, FaultsNameTheFileAndTheKey) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Most cases are this valid text with one change, so the reported error can have just one
  // source. The name six.json is passed in for the message; no such file is opened.
  const std::string good = kGood;
  // Byte positions count from 1 and point at where reading failed: "{" is one byte long and fails
  // at byte 2, and an extra x after the valid text fails at its size plus 1. The number 1E400 is
  // well-formed JSON but too large for a double, hence its own wording. The last case moves the
  // old adverts object under the key x, so that the text stays valid JSON and only the type of
  // "adverts" is at fault.
  const Case cases[] = {
      {"{", "six.json: not valid JSON (byte 2)"},
      {"[1]", "six.json: the top level must be an object, not array"},
      {R"({"productName": 1E400})", "six.json: not valid JSON (a value the reader cannot hold)"},
      {Replace(good, R"("productName": "P", )", ""), "six.json: missing key \"productName\""},
      {Replace(good, R"("applicationId": "org.p")", R"("applicationId": 7)"),
       "six.json: \"applicationId\" must be a string, not number"},
      {Replace(good, R"("productName": "P")", R"("productName": "")"), "six.json: \"productName\" must not be empty"},
      {Replace(good, "https://f.test/p", "intent://f.test/p"),
       "six.json: \"socialPageAddress\" must be an http or https address"},
      {Replace(good, R"("bannerUnit": "b", )", ""), "six.json: missing key \"adverts.bannerUnit\""},
      {Replace(good, R"("rewardedVideoUnit": "v")", R"("rewardedVideoUnit": null)"),
       "six.json: \"adverts.rewardedVideoUnit\" must be a string, not null"},
      {Replace(good, "0123456789ABCDEF0123456789abcdef", "0123456789abcdef"),
       "six.json: \"adverts.testDeviceId\" must be 32 hexadecimal digits"},
      {good + "x", "six.json: not valid JSON (byte " + std::to_string(good.size() + 1) + ")"},
      {Replace(good, R"("adverts": {"appId")", R"("adverts": 1, "x": {"appId")"),
       "six.json: \"adverts\" must be an object, not number"},
  };
  for (const Case& c : cases) {
    const auto r = ParseGameConfig(c.text, "six.json");
    EXPECT_FALSE(r.config) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(GameConfigReader, MissingOrOversizedFileIsAnError) {
  const auto dir = std::filesystem::temp_directory_path() / "six-aboard-config-test";
  std::filesystem::create_directories(dir);
  const auto missing = dir / "none.json";
  EXPECT_EQ(ReadGameConfig(missing).error, missing.string() + ": no such file");
  const auto big = dir / "big.json";
  // One byte over the limit. The content is not valid JSON either, so getting the size message
  // shows that the size is checked before parsing.
  std::ofstream(big) << std::string(kMaxConfigBytes + 1, ' ');
  EXPECT_EQ(ReadGameConfig(big).error, big.string() + ": larger than 1048576 bytes");
  const auto folder = dir / "folder.json";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(ReadGameConfig(folder).error, folder.string() + ": is not a regular file (it is a folder)");
  // mkfifo fails if the path already exists, so the process id keeps a leftover from another run
  // out of the way.
  const auto fifo = dir / ("fifo-" + std::to_string(::getpid()) + ".json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading would normally block until a writer appears, and there is none
  // here. The reader has to look at the file type first for this test to finish.
  EXPECT_EQ(ReadGameConfig(fifo).error, fifo.string() + ": is not a regular file (it is a FIFO)");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace test_support
