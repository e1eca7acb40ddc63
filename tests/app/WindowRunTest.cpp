// The window run as the app drives it: a lost focus pauses only a run under way, a machine with
// no display is told how to play headless, and --screenshot needs the drawing backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/App.h"
#include "app/WindowRun.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/Widgets.h"
#include "platform/store/PreferenceStore.h"
#include "player/PlayerManager.h"
#include "scenes/GameScenes.h"
#include "sdl/AppProcess.h"
#include "ui/InterfaceScene.h"

namespace dd {
namespace {

TEST(WindowRun, LostFocusPausesOnlyARunUnderWay) {
    TestWorld tw;
    auto loaded = SceneLoader::load(
        tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
    ASSERT_TRUE(loaded) << loaded.error;
    tw.step();
    auto* level = tw.world.findObjectOfType<LevelManager>();
    LevelGenerator* gen = level->levelGenerator;

    // Waiting at the start control: nothing to pause.
    EXPECT_FALSE(pauseRunningLevel(tw.world));
    EXPECT_FALSE(gen->CanModifySpeed());

    level->StartLevel();
    tw.stepSeconds(1.0f);
    ASSERT_FALSE(gen->Paused());
    float distance = gen->distance;
    EXPECT_TRUE(pauseRunningLevel(tw.world));
    EXPECT_TRUE(gen->Paused());
    tw.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(gen->distance, distance) << "a paused run holds its distance";

    // Already paused: a second loss of focus is no new pause.
    EXPECT_FALSE(pauseRunningLevel(tw.world));
    level->ResumeLevel();
    tw.step();
    EXPECT_TRUE(pauseRunningLevel(tw.world));
}

class WindowFocus : public uitest::InterfaceScene {};

TEST_F(WindowFocus, TheInterfaceShowsItsPauseMenuOnlyDuringARun) {
    openWith(0);
    EXPECT_FALSE(pauseForLostFocus(world));
    step();
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_TRUE(generator->Paused()) << "waiting at the start control";

    dive();
    stepSeconds(1.0f);
    ASSERT_FALSE(generator->Paused());
    EXPECT_FALSE(pauseForLostFocus(world)) << "the interface's pause, resumed by its own button";
    step();
    EXPECT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(generator->Paused());
}

TEST(WindowRun, MuteKeepsTheSoundDeviceForWhenThePlayerTurnsTheSoundOn) {
    AppOptions o;
    o.mute = true;
    EXPECT_FALSE(windowOptions(o).mute) << "--mute only starts with the switch off";
    o.screenshot = "frame.png";
    EXPECT_TRUE(windowOptions(o).mute) << "a screenshot makes no sound";
    EXPECT_TRUE(windowOptions(o).offscreen);
}

class Keys : public scenetest::GameScenes {
  public:
    // The name of the object whose button Space and Return stand for now, or "".
    std::string focused() {
        Button* b = focusedButton(world);
        return b != nullptr ? b->object().name : std::string();
    }
    // Space or Return as the window hands it over: a tap on the focused button, or nothing.
    bool confirmKey() {
        bool taken = tapFocusedButton(world);
        step();
        return taken;
    }
};

TEST_F(Keys, SpaceAndReturnTapTheButtonOfEachScreen) {
    open("Menu");
    EXPECT_EQ(focused(), "PlayButton");
    releaseBack();
    step();
    ASSERT_TRUE(shown("Exit Panel"));
    EXPECT_EQ(focused(), "ConfirmQuit");
    tap("CancelButton");
    EXPECT_TRUE(confirmKey());
    stepSeconds(1.1f);
    ASSERT_EQ(scene(), "GamePlay") << "Return on the menu plays";

    // Waiting at "TAP TO DIVE": the key dives instead of lifting the vehicle in its hangar.
    PlayerManager& player = find<PlayerManager>();
    const float restingY = player.node().position().y;
    EXPECT_EQ(focused(), "PlayTrigger");
    EXPECT_TRUE(confirmKey());
    EXPECT_FALSE(world.input.getButton("Fire1"));
    EXPECT_FALSE(shown("PlayTrigger"));
    EXPECT_EQ(player.playerState, PlayerState::Enabled) << "the run started";
    EXPECT_LE(player.node().position().y, restingY + 0.01f);

    // In a run Space is the thrust: no button stands for it.
    stepSeconds(1.0f);
    EXPECT_EQ(focused(), "");
    EXPECT_FALSE(confirmKey());
    tap("PauseButton");
    stepSeconds(0.3f);
    EXPECT_EQ(focused(), "ResumeButton");
    EXPECT_TRUE(confirmKey());
    EXPECT_FALSE(flag(obj("PauseMenu"), "Visible")) << "Return resumed";
    EXPECT_EQ(player.playerState, PlayerState::Enabled);
}

TEST(WindowRun, TheWindowGameHonoursNoAdsAndItsCardsGrantNothing) {
    // The pilot plays the window game from the menu in fixed frames: a run that ends, its
    // finish menu and the card it asks for.
    auto play = [](bool noAds) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("deepdash-window-ads-" + std::to_string(::getpid()) + (noAds ? "-off" : ""));
        std::filesystem::remove_all(dir);
        std::vector<std::string> args = {"--autoplay",
                                         "--pilot",
                                         "idle",
                                         "--seed",
                                         "3",
                                         "--seconds",
                                         "30",
                                         "--screenshot",
                                         (dir / "frame.png").string(),
                                         "--data-dir",
                                         dir.string()};
        if (noAds) {
            args.push_back("--no-ads");
        }
        test::Process p = test::runDeepdash(args);
        EXPECT_EQ(p.status, 0) << p.err;
        PreferenceStore store(dir / "save.db");
        const std::string saved = std::to_string(store.getInt("Coin ammount", -1)) + " coins, " +
                                  std::to_string(store.getInt("Revive", -1)) + " revives, " +
                                  std::to_string(store.getInt("Shield", -1)) + " shields";
        std::filesystem::remove_all(dir);
        return std::pair{p.out, saved};
    };
    const auto [with, savedWith] = play(false);
    const auto [without, savedWithout] = play(true);
    EXPECT_NE(with.find("adverts on, 1 card shown, banner shown"), std::string::npos) << with;
    EXPECT_NE(without.find("adverts off, 0 cards shown, banner not shown"), std::string::npos)
        << without;
    // The card changed nothing that is saved: the same run's coins, and no stock.
    EXPECT_EQ(savedWith, savedWithout);
}

TEST(WindowRun, NoDisplaySaysSoAndHowToPlayHeadless) {
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-window-nodisplay-" + std::to_string(::getpid()));
    test::Process p =
        test::runDeepdash({"--data-dir", dir.string()}, {"SDL_VIDEODRIVER=no-such-display"});
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("cannot open the game window"), std::string::npos) << p.err;
    // The command named is the program as it was started.
    EXPECT_NE(p.err.find(" --headless' (see '"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("scripts/play"), std::string::npos) << p.err;
    std::filesystem::remove_all(dir);
}

TEST(WindowRun, TheWindowOpensOnTheMenuAndRunsWithAndWithoutThePilot) {
    for (bool autoplay : {false, true}) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("deepdash-window-opens-" + std::to_string(::getpid()));
        std::vector<std::string> args = {"--seconds", "1", "--data-dir", dir.string()};
        if (autoplay) {
            args.push_back("--autoplay");
        }
        test::Process p =
            test::runDeepdash(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(p.status, 0) << "autoplay " << autoplay << ": " << p.err;
        EXPECT_NE(p.out.find("drew"), std::string::npos) << p.out;
        std::filesystem::remove_all(dir);
    }
}

TEST(WindowRun, ScreenshotWithHeadlessIsABadCommandLine) {
    test::Process p = test::runDeepdash({"--headless", "--screenshot", "/tmp/never.png"});
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find("--screenshot"), std::string::npos);
}

}  // namespace
}  // namespace dd
