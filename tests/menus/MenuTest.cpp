// The main menu loaded by name from its stand-in file: its start, the play and scene buttons
// through real scene loads, the sound switch, quitting, the rating counter and the back key.
#include "menus/FadeInOut.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/AudioManager.h"
#include "menus/BackButtonMobile.h"
#include "menus/MenuScenes.h"
#include "menus/RateApp.h"
#include "platform/Log.h"
#include "platform/media/AudioSource.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

using menutest::MenuScenes;

class Menu : public MenuScenes {
  public:
    FadeInOut& menu() { return find<FadeInOut>(); }
    std::size_t musicStarts() const {
        const auto& clips = playedClips();
        return static_cast<std::size_t>(std::count(clips.begin(), clips.end(), "menu-music"));
    }
};

TEST_F(Menu, AFirstLaunchHasSoundOnAndPlayLoadsGamePlayAfterOneSecond) {
    open("Menu");
    ASSERT_EQ(scene(), "Menu");
    EXPECT_TRUE(store().has("Coin ammount"));  // the menu loaded the saved data
    EXPECT_EQ(menu().currentSkinID, 0);
    EXPECT_TRUE(menu().audioEnabled);
    EXPECT_TRUE(get<AudioSource>("music").isPlaying());
    EXPECT_EQ(musicStarts(), 1u);
    EXPECT_EQ(sprite("soundButton"), "sound-on");

    tap("playButton");
    stepSeconds(0.95f);
    EXPECT_EQ(scene(), "Menu");
    stepSeconds(0.1f);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_NE(world.find("Scene GamePlay"), nullptr);
    EXPECT_EQ(world.find("Menu"), nullptr);
    // Neither the play path nor the menu asked for an interstitial.
    EXPECT_EQ(videoKit.interstitials, 0);
    EXPECT_EQ(interstitialKit.starts(), 0);
}

TEST_F(Menu, TheSavedSubmarineSkinPicksTheGameplayScene) {
    struct Case {
        int skin;
        const char* scene;
    };
    // A skin the game does not have (a damaged or edited save) plays the first submarine and
    // says so, rather than leaving Play without effect.
    for (const Case& c : {Case{0, "GamePlay"}, Case{1, "GamePlay02"}, Case{2, "GamePlay03"},
                          Case{3, "GamePlay"}, Case{-1, "GamePlay"}, Case{1 << 30, "GamePlay"}}) {
        store().setInt("Skin ID", c.skin);
        open("Menu");
        // The skin read at the start is used, whatever changes after it.
        store().setInt("Skin ID", c.skin == 0 ? 1 : 0);
        Log::clear();
        press("playButton");
        stepSeconds(1.1f);
        EXPECT_EQ(scene(), c.scene) << c.skin;
        EXPECT_NE(world.find(std::string("Scene ") + c.scene), nullptr) << c.skin;
        const bool outOfRange = c.skin < 0 || c.skin > 2;
        EXPECT_EQ(Log::contains("saved skin " + std::to_string(c.skin) +
                                " has no gameplay scene; playing with the first submarine"),
                  outOfRange)
            << c.skin;
    }
}

TEST_F(Menu, OnlyASavedSwitchOfOneStartsTheMusic) {
    struct Case {
        int saved;
        bool muted;  // the launch's --mute
        bool on;
    };
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{7, false, false},
                          Case{-1, false, false}, Case{1, true, false}}) {
        store().setInt("Coin ammount", 0);
        store().setInt("AudioEnabled", c.saved);
        AudioManager::mutedThisLaunch = c.muted;
        world.clearPlayedClips();
        open("Menu");
        EXPECT_EQ(menu().audioEnabled, c.on) << c.saved;
        EXPECT_EQ(get<AudioSource>("music").isPlaying(), c.on) << c.saved;
        EXPECT_EQ(musicStarts(), c.on ? 1u : 0u) << c.saved;
        EXPECT_EQ(sprite("soundButton"), c.on ? "sound-on" : "sound-off") << c.saved;
        EXPECT_EQ(sprite("soundButton2"), "icon-sound-on") << c.saved;  // only the first button
        EXPECT_EQ(store().getInt("AudioEnabled"), c.saved) << c.saved;
    }
}

TEST_F(Menu, TheSoundSwitchIsSavedAndCarriedIntoTheGameplayScene) {
    open("Menu");
    SaveManager::bestDistance = 77;  // unsaved; the switch saves everything
    tap("soundButton");
    EXPECT_FALSE(menu().audioEnabled);
    EXPECT_EQ(SaveManager::audioEnabled, 0);
    EXPECT_EQ(store().getInt("AudioEnabled"), 0);
    EXPECT_EQ(store().getInt("Best Distance"), 77);
    EXPECT_FALSE(get<AudioSource>("music").isPlaying());
    EXPECT_EQ(sprite("soundButton"), "sound-off");

    tap("soundButton");
    EXPECT_TRUE(menu().audioEnabled);
    EXPECT_EQ(store().getInt("AudioEnabled"), 1);
    EXPECT_TRUE(get<AudioSource>("music").isPlaying());
    EXPECT_EQ(musicStarts(), 2u);  // started again from its beginning
    EXPECT_EQ(sprite("soundButton"), "sound-on");

    // Off in the menu: the gameplay scene's sound manager starts silent.
    tap("soundButton");
    press("playButton");
    stepSeconds(1.1f);
    step();
    ASSERT_EQ(scene(), "GamePlay");
    EXPECT_FALSE(find<AudioManager>().audioEnabled);
    EXPECT_FALSE(get<AudioSource>("Music").isPlaying());

    // Switched on in the run: the menu starts with its music.
    find<AudioManager>().ChangeAudioState();
    open("Menu");
    EXPECT_TRUE(menu().audioEnabled);
    EXPECT_TRUE(get<AudioSource>("music").isPlaying());
    EXPECT_EQ(sprite("soundButton"), "sound-on");
}

TEST_F(Menu, AMissingMusicSourceStillStoresTheSwitch) {
    open("Menu");
    menu().musicPlayer = nullptr;
    menu().ChangeAudioState();
    EXPECT_EQ(store().getInt("AudioEnabled"), 0);
    menu().ChangeAudioState();
    EXPECT_EQ(store().getInt("AudioEnabled"), 1);
    // Sound buttons or sprites left out of the scene are skipped, never indexed past.
    menu().audioSprites.clear();
    menu().UpdateAudioButtons();
    menu().audioButtons.clear();
    menu().UpdateAudioButtons();
}

TEST_F(Menu, ANamedSceneLoadsOneSecondAfterItsButton) {
    open("Menu");
    tap("shopButton");
    stepSeconds(0.95f);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(videoKit.interstitials, 0);  // the menu asks for no advert on this path
    stepSeconds(0.1f);
    EXPECT_EQ(scene(), "Shop");
    EXPECT_NE(world.find("ShopControl"), nullptr);
}

TEST_F(Menu, QuitEndsTheApplicationAtOnce) {
    open("Menu");
    EXPECT_FALSE(world.quitRequested());
    tap("quitButton");
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(Menu, EveryStartIsCountedAndTheFifthMarksTheRatingMoment) {
    struct Case {
        bool storedCount;
        int count;
        int isRate;
        int countAfter;
        int isRateAfter;
    };
    const Case cases[] = {
        {false, 0, 0, 1, 0},  // first launch
        {true, 3, 0, 4, 0},
        {true, 4, 0, 5, 1},  // the start that reaches 5
        {true, 5, 1, 6, 1},  // and the one after it
        {true, 5, 0, 6, 0},  // set by hand: the count passes 5 before the test
        {true, 2147483647, 1, 2147483647, 1},
    };
    for (const Case& c : cases) {
        if (c.storedCount) {
            store().setInt("_DemRate", c.count);
            store().setInt("_isRate", c.isRate);
        }
        open("Menu");
        EXPECT_EQ(store().getInt("_DemRate"), c.countAfter) << c.count;
        EXPECT_EQ(store().getInt("_isRate"), c.isRateAfter) << c.count;
        EXPECT_EQ(store().has("_isRate"), c.storedCount || c.isRateAfter == 1) << c.count;
        EXPECT_EQ(find<RateApp>().isRate(), c.isRateAfter) << c.count;
        EXPECT_EQ(find<RateApp>().demRate(), 1) << c.count;
    }
}

TEST_F(Menu, TheBackKeyReturnsToTheMenuUnlessTheSceneBlocksIt) {
    open("Shop");
    releaseBack();
    step();
    EXPECT_EQ(scene(), "Menu");  // at the end of that same frame, no wait

    // The gameplay stand-in sets _checkPauseGame.
    open("GamePlay");
    ASSERT_TRUE(find<BackButtonMobile>()._checkPauseGame);
    releaseBack();
    step(3);
    EXPECT_EQ(scene(), "GamePlay");
    find<BackButtonMobile>()._checkPauseGame = false;
    releaseBack();
    step();
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace dd
