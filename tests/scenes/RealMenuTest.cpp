// The wiring of the game's own scenes/Menu.json and scenes/Single.json, not stand-ins: the back
// key and the quit button reach the exit panel, the rating counter counts every start, the menu
// submarine wears the saved skin, and the adverts are the account's real ones unless asked.
#include <gtest/gtest.h>

#include "ads/VidraAdScript.h"
#include "platform/media/SpriteRenderer.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, TheRealMenusBackKeyAndQuitButtonOpenTheExitPanelWhoseQuitEnds) {
    open("Menu");
    ASSERT_EQ(scene(), "Menu");
    ASSERT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    EXPECT_TRUE(shown("Exit Panel"));
    EXPECT_EQ(interstitialKit.starts(), 1) << "the back key's opening asks for one advert";
    releaseBack();
    step();
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_EQ(interstitialKit.starts(), 1);

    // The power button asks the same question instead of quitting at once.
    tap("QuitButton");
    EXPECT_FALSE(world.quitRequested());
    EXPECT_TRUE(shown("Exit Panel"));
    tap("CancelButton");
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_FALSE(world.quitRequested());
    tap("QuitButton");
    tap("ConfirmQuit");
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(GameScenes, TheRatingCounterCountsEveryStartOfTheMenuAndOfTheQuickGame) {
    store().setInt("_DemRate", 3);
    open("Menu");
    EXPECT_EQ(store().getInt("_DemRate", 0), 4);
    EXPECT_EQ(store().getInt("_isRate", 0), 0);
    open("Menu");
    EXPECT_EQ(store().getInt("_DemRate", 0), 5);
    EXPECT_EQ(store().getInt("_isRate", 0), 1) << "the fifth start marks the rating moment";
    open("Single");
    EXPECT_EQ(store().getInt("_DemRate", 0), 6);
    EXPECT_EQ(store().getInt("_isRate", 0), 1);
}

TEST_F(GameScenes, TheMenuSubmarineWearsTheSavedSkin) {
    struct Case {
        int skin;
        const char* sprite;
    };
    for (const Case& c : {Case{0, "submarine-1"}, Case{1, "submarine-2"}, Case{2, "submarine-3"},
                          Case{7, "submarine-1"}}) {
        SCOPED_TRACE(c.skin);
        store().setInt("Skin ID", c.skin);
        open("Menu");
        EXPECT_EQ(get<SpriteRenderer>("MenuSubmarine").sprite, c.sprite);
    }
}

TEST_F(GameScenes, TheRealScenesAskForRealAdvertsUnlessTheLaunchAsksForTestOnes) {
    for (const char* name : {"Menu", "Single"}) {
        SCOPED_TRACE(name);
        open(name);
        EXPECT_FALSE(find<VidraAdScript>().testMode);
    }
}

TEST_F(GameScenes, AskedForTestAdvertsTheMenusControllerLabelsThem) {
    VidraAdScript::testModeSetting = true;  // --ads-test-mode on
    open("Menu");
    EXPECT_TRUE(find<VidraAdScript>().testMode);
    VidraAdScript::testModeSetting.reset();
}

}  // namespace
}  // namespace dd
