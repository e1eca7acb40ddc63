// The advertising controller: Instance across scene changes, the one controller kept, the banner
// retried until ready, requests dropped when nothing is ready, --no-ads and rewards that are none.
#include "ads/VidraAdScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "ads/HouseAdDeck.h"
#include "app/App.h"
#include "platform/Log.h"
#include "platform/ads/HouseAds.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

// A video kit whose readiness the test sets, recording every call.
class FakeKit : public VideoAdKit {
  public:
    // Holds the clock by reference, so a kit is declared after the TestWorld whose time it reads.
    explicit FakeKit(const Time& clock) : clock_(clock) {}
    double readyFrom = 0.0;  // ready from this game time on (negative: never)
    int initializations = 0;
    std::string lastGameId;
    bool lastTestMode = false;
    std::vector<double> bannerChecks;  // game time of each readiness question for the banner
    std::vector<std::string> shown;
    int bannersShown = 0;
    int bannerAtTop = 0;

    void initialize(std::string_view gameId, bool testMode) override {
        ++initializations;
        lastGameId = gameId;
        lastTestMode = testMode;
    }
    bool isInitialized() const override { return initializations > 0; }
    bool isReady(std::string_view placement) override {
        // Only the banner's questions are timed, so the interstitial and rewarded requests do not
        // disturb the count of banner retries.
        if (placement == "Banner") {
            bannerChecks.push_back(clock_.clock());
        }
        // The 1e-9 forgives rounding in the clock, so a frame landing on readyFrom counts as
        // ready. A negative readyFrom fails the first half and keeps the kit unready.
        return readyFrom >= 0.0 && clock_.clock() + 1e-9 >= readyFrom;
    }
    void show(std::string_view placement) override {
        // An empty placement is noted as "(default)", which lets a test tell the interstitial,
        // shown without a name, from the rewarded video.
        shown.emplace_back(placement.empty() ? "(default)" : std::string(placement));
    }
    void showBanner(std::string_view placement) override {
        EXPECT_EQ(placement, "Banner");
        ++bannersShown;
    }
    void setBannerPosition(BannerPosition position) override {
        // Counts just the calls that ask for the top centre, so a banner placed elsewhere leaves
        // this at 0 and fails the banner test.
        bannerAtTop += position == BannerPosition::TopCenter ? 1 : 0;
    }
    void addListener(VideoAdListener&) override {}
    void removeListener(VideoAdListener&) override {}

  private:
    const Time& clock_;
};

// Gives the controller an object of its own. It does not start until the test, or the scene loader
// below, wakes the world and a frame runs.
VidraAdScript& addController(TestWorld& tw, const std::string& name) {
    return tw.object(name).add<VidraAdScript>();
}

// Scene changes through the world's own loading between frames: each named scene is built by a
// function of the test.
void installScenes(TestWorld& tw, std::function<void(const std::string&)> build) {
    // The loader keeps its own copy of build, but what build captures by reference must live until
    // the last scene change. Waking here gives the new objects their onAwake as part of the load.
    tw.world.setSceneLoader([&tw, build](World& w, const std::string& name) {
        build(name);
        w.wake();
        (void)tw;
        return true;
    });
}

TEST(VidraAdScript, OneControllerIsKeptAcrossTwoSceneLoadsAndEachStartInitialisesTheKit) {
    TestWorld tw;
    FakeKit kit(tw.world.time);
    VideoAdKit::setShared(&kit);
    // Nothing has been added yet, so Instance must cope with an empty world.
    EXPECT_EQ(VidraAdScript::Instance(), nullptr);
    VidraAdScript* second = nullptr;
    installScenes(tw, [&](const std::string& name) { second = &addController(tw, name); });

    VidraAdScript& first = addController(tw, "Menu Ads");
    tw.wake();
    tw.step();
    EXPECT_TRUE(first.object().keepAcrossScenes);
    EXPECT_TRUE(VidraAdScript::created);
    EXPECT_EQ(VidraAdScript::Instance(), &first);

    for (const char* scene : {"Shop", "GamePlay"}) {
        tw.world.loadScene(scene);
        // Two frames let the scene change take place and the new controller start and ask for its
        // banner at least once.
        tw.step(2);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(second->object().keepAcrossScenes) << scene;
        EXPECT_EQ(VidraAdScript::Instance(), &first) << "Instance keeps the one it found";
        EXPECT_GT(second->bannerChecks(), 0) << "a later controller runs its own banner sequence";
    }
    // Three starts: Menu Ads, Shop and GamePlay. The count is read before the Menu load below adds
    // another controller.
    EXPECT_EQ(kit.initializations, 3);
    EXPECT_EQ(kit.lastGameId, "0000000");
    EXPECT_TRUE(kit.lastTestMode);
    // What is left after the next change: the kept controller and nothing of the scenes.
    tw.world.loadScene("Menu");
    tw.step();
    // The kept Menu Ads and the object just built under the name Menu; those of Shop and GamePlay
    // went with their scenes.
    ASSERT_EQ(tw.world.objects().size(), 2u);
    EXPECT_EQ(tw.world.objects()[0]->name, "Menu Ads");
    // The kit is destroyed before tw, so it is taken out of use here, while it still exists; tw's
    // destructor then unloads the scene without it.
    VideoAdKit::setShared(nullptr);
}

// Since created is already true, the Menu controller is not marked to be kept and goes with its
// scene. Instance must then give null, not the pointer it returned before, and afterwards find the
// one in Shop.
TEST(VidraAdScript, InstanceFindsTheControllerOfANewSceneAndIsNullWithNone) {
    TestWorld tw;
    VidraAdScript::created = true;  // a controller was kept earlier and is gone: none is kept now
    VidraAdScript* latest = nullptr;
    installScenes(tw, [&](const std::string& name) {
        if (name != "Empty") {
            latest = &addController(tw, name);
        }
    });
    VidraAdScript& menu = addController(tw, "Menu");
    tw.wake();
    tw.step();
    EXPECT_EQ(VidraAdScript::Instance(), &menu);

    tw.world.loadScene("Empty");
    tw.step();
    EXPECT_EQ(VidraAdScript::Instance(), nullptr);
    tw.world.loadScene("Shop");
    tw.step();
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(VidraAdScript::Instance(), latest);
    // A request with no kit installed is skipped too.
    VidraAdScript::Instance()->ShowInterstitial();
}

TEST(VidraAdScript, BannerIsAskedForEveryHalfSecondUntilReadyAndShownOnce) {
    TestWorld tw;
    FakeKit kit(tw.world.time);
    // The checks fall about 0, 0.5, 1, 1.5, 2 and 2.5 seconds after the start. The fifth is still
    // too early for 2.2, so the sixth shows the banner.
    kit.readyFrom = 2.2;
    VideoAdKit::setShared(&kit);
    addController(tw, "Ads");
    tw.wake();
    tw.step();  // the controller starts at the clock's first frame
    const double start = tw.world.time.clock();
    // Runs well past the sixth check: if asking went on after the banner was shown, about fifteen
    // more checks would be recorded.
    tw.stepSeconds(10.0f);
    ASSERT_EQ(kit.bannerChecks.size(), 6u) << "shown on the sixth check, then no more asking";
    for (std::size_t i = 0; i < kit.bannerChecks.size(); ++i) {
        // A wait can end only on a frame, so each check may be off its half second by up to one
        // frame.
        EXPECT_NEAR(kit.bannerChecks[i] - start, 0.5 * static_cast<double>(i), 1.0 / 60.0) << i;
    }
    EXPECT_EQ(kit.bannersShown, 1);
    EXPECT_EQ(kit.bannerAtTop, 1);
    VideoAdKit::setShared(nullptr);
}

TEST(VidraAdScript, AnAdvertIsShownOnlyWhenReadyAndARequestWithoutOneIsDropped) {
    TestWorld tw;
    FakeKit kit(tw.world.time);
    kit.readyFrom = -1.0;
    VideoAdKit::setShared(&kit);
    VidraAdScript& ads = addController(tw, "Ads");
    tw.wake();
    tw.step();
    ads.ShowInterstitial();
    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    // The kit turns ready after the three requests were refused. Had one been queued, it would
    // show up in the next three seconds; the banner that appears now is counted apart and leaves
    // shown empty.
    kit.readyFrom = 0.0;
    tw.stepSeconds(3.0f);
    EXPECT_TRUE(kit.shown.empty()) << "a request that found nothing ready came back later";

    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    EXPECT_EQ(kit.shown, (std::vector<std::string>{"(default)", "rewardedVideo"}));
    VideoAdKit::setShared(nullptr);
}

// Runs against HouseAds, which counts what it refuses: two requests while loading, then one card
// shown, then a third refusal because that card is still up.
TEST(VidraAdScript, ARequestThatFindsNothingReadyReachesTheKitsDroppedCount) {
    TestWorld tw;
    HouseAds kit(tw.world.time, houseAdDeck());
    HouseAds::install(&kit);
    VidraAdScript& ads = addController(tw, "Ads");
    tw.wake();
    tw.step();
    // Still loading: both requests are given up and counted.
    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    EXPECT_EQ(kit.requestsDropped(), 2);
    tw.stepSeconds(HouseAds::kLoadSeconds + 0.1f);
    ads.ShowInterstitial();
    EXPECT_EQ(kit.cardsShown(), 1);
    ads.ShowInterstitial();  // a card is up
    EXPECT_EQ(kit.requestsDropped(), 3);
    HouseAds::install(nullptr);
}

TEST(VidraAdScript, LaunchSettingsOverruleTheSceneAccountSettings) {
    TestWorld tw;
    FakeKit kit(tw.world.time);
    VideoAdKit::setShared(&kit);
    VidraAdScript::gameIdSetting = "7654321";
    VidraAdScript::testModeSetting = false;
    VidraAdScript& ads = addController(tw, "Ads");
    // The scene's own id is set before waking, so both values are there when the controller starts
    // and the static one has to win. Test mode false differs from the true that the first test
    // sees without a setting.
    ads.gameId = "1111111";
    tw.wake();
    tw.step();
    EXPECT_EQ(kit.lastGameId, "7654321");
    EXPECT_FALSE(kit.lastTestMode);
    VideoAdKit::setShared(nullptr);
}

TEST(VidraAdScript, AFinishedRewardedVideoGrantsNothing) {
    TestWorld tw;
    HouseAds house(tw.world.time, houseAdDeck());
    HouseAds::install(&house);
    // Starting values other than zero, so that both a grant and a reset would be noticed.
    SaveManager::coinAmmount = 10;
    SaveManager::revive = 1;
    VidraAdScript& ads = addController(tw, "Ads");
    tw.wake();
    tw.stepSeconds(HouseAds::kLoadSeconds + 0.1f);
    // Empties the log so that the checks below see just what the video and the direct call write.
    Log::clear();
    ads.ShowRewardedVideo();
    ASSERT_NE(house.overlay().card, nullptr);
    EXPECT_TRUE(house.overlay().rewarded);
    tw.stepSeconds(HouseAds::kVideoSeconds + 0.1f);
    EXPECT_EQ(house.overlay().card, nullptr) << "the video ran its time";
    EXPECT_EQ(SaveManager::coinAmmount, 10);
    EXPECT_EQ(SaveManager::revive, 1);
    // The key is absent from the store as well, so finishing the video did not save the coins
    // either.
    EXPECT_FALSE(tw.store().has("Coin ammount"));
    EXPECT_FALSE(Log::contains("Reward ad failed"));
    // Calls the handler directly with a failure. This also proves that the message can appear,
    // which gives its absence after the finished video a meaning.
    ads.OnVidraAdsDidFinish("rewardedVideo", ShowResult::Failed);
    EXPECT_TRUE(Log::contains("Reward ad failed"));
    HouseAds::install(nullptr);
}

struct Launch {
    int status;
    std::string out;
    std::string err;
};

// Puts the program name in front, as argv has it, and collects both streams as text so that two
// launches can be compared.
Launch launch(std::vector<std::string> args) {
    args.insert(args.begin(), "deepdash");
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp(args, out, err);
    return {status, out.str(), err.str()};
}

std::string withoutAdvertLine(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        if (line.find("adverts") == std::string::npos) {
            // getline strips the line end, so one is put back; a last line without one comes out
            // the same as a line that had it.
            kept += line + "\n";
        }
    }
    return kept;
}

TEST(VidraAdScript, NoAdsDropsEveryAdvertAndTheRunPlaysTheSame) {
    TestWorld tw;  // for its temporary folder
    const std::string scene = std::string(DEEPDASH_SOURCE_DIR) + "/tests/fixtures/ads/AdRun.json";
    const std::vector<std::string> common = {
        "--headless", "--scene",    scene,
        "--seconds",  "15",         "--seed",
        "7",          "--data-dir", (tw.dataDir() / "launch").string()};
    Launch with = launch(common);
    std::vector<std::string> off = common;
    off.push_back("--no-ads");
    Launch without = launch(off);
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_NE(with.out.find("adverts on, 0 cards shown, banner shown"), std::string::npos)
        << with.out;
    EXPECT_NE(without.out.find("adverts off, 0 cards shown, banner not shown"), std::string::npos)
        << without.out;
    // With the same scene, seed and length, the rest of the output must match to the character:
    // adverts may not touch the run.
    EXPECT_EQ(withoutAdvertLine(with.out), withoutAdvertLine(without.out));
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_NE(withoutAdvertLine(with.out).find("distance"), std::string::npos);
}

}  // namespace
}  // namespace dd
