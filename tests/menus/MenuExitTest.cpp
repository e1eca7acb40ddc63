// The exit panel of the menu: the back key opens it with one interstitial and closes it without
// one, its buttons cancel and quit, and the interstitial kit gets the menu's unit when created.
#include "menus/MenuExit.h"

#include <gtest/gtest.h>

#include "menus/MenuScenes.h"

namespace dd {
namespace {

using menutest::MenuScenes;

class ExitPanel : public MenuScenes {
  public:
    MenuExit& panel() { return find<MenuExit>(); }
    void back() {
        releaseBack();
        step();
    }
};

TEST_F(ExitPanel, TheBackKeyOpensThePanelWithOneInterstitialAndClosesItWithout) {
    open("Menu");
    ASSERT_FALSE(shown("Exit Panel"));
    ASSERT_FALSE(panel()._checkExitMenu);
    back();
    EXPECT_TRUE(shown("Exit Panel"));
    EXPECT_TRUE(panel()._checkExitMenu);
    EXPECT_EQ(interstitialKit.starts(), 1);
    back();
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_FALSE(panel()._checkExitMenu);
    EXPECT_EQ(interstitialKit.starts(), 1);
    // Every opening asks again; frames without a release change nothing.
    back();
    step(5);
    EXPECT_TRUE(shown("Exit Panel"));
    EXPECT_EQ(interstitialKit.starts(), 2);
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(ExitPanel, CancelHidesThePanelAndQuitEndsTheApplication) {
    open("Menu");
    back();
    tap("cancelButton");
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_FALSE(panel()._checkExitMenu);
    EXPECT_FALSE(world.quitRequested());
    back();
    EXPECT_TRUE(shown("Exit Panel"));
    tap("confirmQuit");
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(interstitialKit.starts(), 2);  // only the two openings asked
}

TEST_F(ExitPanel, TheInterstitialKitGetsTheMenusUnitWhenThePanelIsCreated) {
    const std::string unit = MenuExit().interstitialUnitId();
    struct Case {
        bool initialized;
        std::string current;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {false, "", {"initialize " + unit}},
        {true, unit, {}},
        {true, "other-unit", {"set " + unit}},
        {true, "Deepdash-Menu-Exit", {"set " + unit}},  // the comparison is case-sensitive
    };
    for (const Case& c : cases) {
        interstitialKit.initialized = c.initialized;
        interstitialKit.unitId = c.current;
        interstitialKit.calls.clear();
        open("Menu");
        EXPECT_EQ(interstitialKit.calls, c.calls) << c.current;
    }
}

TEST_F(ExitPanel, WithoutAnInterstitialKitThePanelStillOpens) {
    InterstitialKit::setShared(nullptr);
    open("Menu");
    back();
    EXPECT_TRUE(shown("Exit Panel"));
    back();
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_TRUE(interstitialKit.calls.empty());
}

}  // namespace
}  // namespace dd
