// What each device's press means to the game through the SDL backend: "Fire1" from keys, mouse,
// touch and pads in the frame the press arrives, the back key, presses on buttons that never
// thrust, and the window's focus loss reported to the app.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "ads/HouseAdDeck.h"
#include "platform/ads/HouseAds.h"
#include "platform/media/Png.h"
#include "platform/media/Widgets.h"
#include "save/Settings.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        backend.onFocusLost = nullptr;
        backend.onPauseButton = nullptr;
        backend.onTerminate = nullptr;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        tw.world.setBackend(&backend);
        // A button in the middle of the canvas, bound to nothing: presses are counted.
        Object& b = tw.object("Button");
        b.node.localPosition = {640.0f, 360.0f, 0.0f};
        button = &b.add<Button>();
        button->size = {200.0f, 100.0f};
        tw.wake();
        tw.step();
    }
    void TearDown() override { tw.world.setBackend(&tw.backend); }

    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    Button* button = nullptr;
};

TEST_F(SdlInput, EveryDevicePressIsFire1InTheFrameItArrives) {
    struct Case {
        const char* device;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"Space", [](bool d) { test::pushKey(SDL_SCANCODE_SPACE, d); }},
        {"Up", [](bool d) { test::pushKey(SDL_SCANCODE_UP, d); }},
        {"W", [](bool d) { test::pushKey(SDL_SCANCODE_W, d); }},
        {"left mouse off the buttons", [](bool d) { test::pushMouse(100, 100, d); }},
        {"touch off the buttons", [](bool d) { test::pushTouch(0.1f, 0.1f, d); }},
        {"pad A", [](bool d) { test::pushPad(SDL_CONTROLLER_BUTTON_A, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_FALSE(tw.world.input.getButton("Fire1"));
        c.press(true);
        tw.step();
        EXPECT_TRUE(tw.world.input.getButton("Fire1"));
        tw.step();
        EXPECT_TRUE(tw.world.input.getButton("Fire1")) << "held between frames";
        c.press(false);
        tw.step();
        EXPECT_FALSE(tw.world.input.getButton("Fire1"));
    }
    // Other keys and pad buttons are not "Fire1".
    test::pushKey(SDL_SCANCODE_X, true);
    test::pushPad(SDL_CONTROLLER_BUTTON_Y, true);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
}

TEST_F(SdlInput, TwoHeldKeysKeepFire1UntilBothAreUp) {
    test::pushKey(SDL_SCANCODE_SPACE, true);
    test::pushKey(SDL_SCANCODE_UP, true);
    test::pushKey(SDL_SCANCODE_SPACE, false);
    tw.step();
    EXPECT_TRUE(tw.world.input.getButton("Fire1"));
    test::pushKey(SDL_SCANCODE_UP, false);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
}

TEST_F(SdlInput, BackIsEscBackspaceAndPadBReleased) {
    struct Case {
        const char* device;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"Esc", [](bool d) { test::pushKey(SDL_SCANCODE_ESCAPE, d); }},
        {"Backspace", [](bool d) { test::pushKey(SDL_SCANCODE_BACKSPACE, d); }},
        {"pad B", [](bool d) { test::pushPad(SDL_CONTROLLER_BUTTON_B, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        c.press(true);
        tw.step();
        EXPECT_FALSE(tw.world.input.backReleased()) << "back acts on release";
        c.press(false);
        tw.step();
        EXPECT_TRUE(tw.world.input.backReleased());
        tw.step();
        EXPECT_FALSE(tw.world.input.backReleased()) << "for one frame only";
    }
}

TEST_F(SdlInput, RemappedKeysAndToggledThrustActThroughTheWindow) {
    ASSERT_TRUE(Settings::BindKey(KeyAction::Fire1, "F"));
    ASSERT_TRUE(Settings::BindKey(KeyAction::Back, "Q"));
    Settings::Apply(tw.world);
    test::pushKey(SDL_SCANCODE_SPACE, true);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1")) << "Space is no longer Fire1";
    test::pushKey(SDL_SCANCODE_SPACE, false);
    test::pushKey(SDL_SCANCODE_F, true);
    tw.step();
    EXPECT_TRUE(tw.world.input.getButton("Fire1"));
    test::pushKey(SDL_SCANCODE_F, false);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));

    test::pushKey(SDL_SCANCODE_ESCAPE, true);
    test::pushKey(SDL_SCANCODE_ESCAPE, false);
    tw.step();
    EXPECT_FALSE(tw.world.input.backReleased()) << "Escape is no longer back";
    test::pushKey(SDL_SCANCODE_Q, true);
    test::pushKey(SDL_SCANCODE_Q, false);
    tw.step();
    EXPECT_TRUE(tw.world.input.backReleased());
    for (auto press :
         {std::function<void(bool)>([](bool d) { test::pushKey(SDL_SCANCODE_AC_BACK, d); }),
          std::function<void(bool)>([](bool d) { test::pushPad(SDL_CONTROLLER_BUTTON_B, d); })}) {
        press(true);
        press(false);
        tw.step();
        EXPECT_TRUE(tw.world.input.backReleased()) << "the phone's back and pad B stay back";
    }

    // Toggled: a quick press and release of F leaves the thrust on until the next press.
    Settings::thrustToggles = true;
    Settings::Apply(tw.world);
    test::pushKey(SDL_SCANCODE_F, true);
    test::pushKey(SDL_SCANCODE_F, false);
    tw.step();
    EXPECT_TRUE(tw.world.input.getButton("Fire1"));
    tw.step(10);
    EXPECT_TRUE(tw.world.input.getButton("Fire1"));
    test::pushKey(SDL_SCANCODE_F, true);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
    test::pushKey(SDL_SCANCODE_F, false);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
    Settings::Reset();
}

TEST_F(SdlInput, APressOnAButtonPressesItAndNeverThrusts) {
    struct Case {
        const char* device;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"mouse", [](bool d) { test::pushMouse(640, 360, d); }},
        {"touch", [](bool d) { test::pushTouch(0.5f, 0.5f, d, 3); }},
    };
    std::size_t presses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        c.press(true);
        tw.step();
        EXPECT_FALSE(tw.world.input.getButton("Fire1"));
        EXPECT_EQ(tw.world.pressedButton(), button) << "drawn pressed while held";
        c.press(false);
        tw.step();
        EXPECT_FALSE(tw.world.input.getButton("Fire1"));
        EXPECT_EQ(button->presses(), ++presses);
    }
}

TEST_F(SdlInput, FocusLossPadStartAndTheEndReachTheApp) {
    int focusLost = 0, pauses = 0;
    std::vector<std::string> told;
    backend.onFocusLost = [&] {
        ++focusLost;
        told.push_back("focus");
    };
    backend.onPauseButton = [&] { ++pauses; };
    backend.onTerminate = [&] { told.push_back("terminate"); };
    test::pushKey(SDL_SCANCODE_SPACE, true);
    tw.step();
    ASSERT_TRUE(tw.world.input.getButton("Fire1"));
    test::pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    tw.step();
    EXPECT_EQ(focusLost, 1);
    // A key held as the focus went away never sends its release: it is let go.
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
    test::pushPad(SDL_CONTROLLER_BUTTON_START, true);
    tw.step();
    EXPECT_EQ(pauses, 1);
    // Sent to the background or ended by the system: the app saves first, then pauses.
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_TERMINATING}) {
        told.clear();
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        tw.step();
        EXPECT_EQ(told, (std::vector<std::string>{"terminate", "focus"}));
    }
}

TEST_F(SdlInput, APressOnAnAdvertCardIsTheCardsAlone) {
    HouseAds ads(tw.world.time, houseAdDeck());
    HouseAds::install(&ads);
    tw.world.input.setOverlay(&ads);  // as the window run sets it
    ads.initialize("1111111", false);
    tw.stepSeconds(HouseAds::kLoadSeconds + 0.1f);
    ASSERT_TRUE(ads.isReady(HouseAds::kRewardedPlacement));
    ads.show(HouseAds::kRewardedPlacement);
    tw.step();
    ASSERT_NE(ads.overlay().card, nullptr);
    // The card is drawn over the game: its panel covers the middle of the screen.
    ScreenImage shot = backend.capture(tw.world);
    if (const char* dump = std::getenv("DEEPDASH_DUMP_FRAMES")) {
        writePng(std::string(dump) + "/advert-card.png", shot, PngFormat::SmallRgba);
    }
    // A tap on the card (over the game's button) closes it and reaches neither the button nor
    // "Fire1".
    test::pushMouse(640, 360, true);
    tw.step();
    EXPECT_FALSE(tw.world.input.getButton("Fire1"));
    test::pushMouse(640, 360, false);
    tw.step();
    EXPECT_EQ(button->presses(), 0u);
    EXPECT_EQ(ads.overlay().card, nullptr);
    // With the card gone, presses are the game's again.
    test::pushMouse(100, 100, true);
    tw.step();
    EXPECT_TRUE(tw.world.input.getButton("Fire1"));
    test::pushMouse(100, 100, false);
    tw.step();
    tw.world.input.setOverlay(nullptr);
    HouseAds::install(nullptr);
}

}  // namespace
}  // namespace dd
