// The settings panel of the game's own scenes, used by taps as a player does: opened from the
// main menu and from the pause menu, closed by its button and by the back key alone; each
// setting changed by its buttons reaches the engine at once (the mix, the particles, the
// background, the thrust, the keys) and is saved; the sound switch keeps working beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/WindowRun.h"
#include "core/LevelGenerator.h"
#include "menus/MenuExit.h"
#include "menus/SettingsPanel.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/Particles.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Body.h"
#include "player/PlayerManager.h"
#include "save/Settings.h"
#include "scenes/GameScenes.h"
#include "ui/FirstRunCoach.h"
#include "ui/HitFlash.h"

namespace dd {
namespace {

using Keys = std::vector<std::string>;

// Drives the settings panel through whole scenes: helpers bring up a menu or a paused run, then
// taps and key events change a setting and the tests read the outcome from the panel's text, the
// engine and the store. Scenes must be given their arrival frames before the first tap. References
// taken from a scene hold only until the next open(), so tests fetch objects again after loading.
// Stored values are mostly read with -1 as the default, so that a key that was never written
// cannot pass for a saved 0.
class SettingsPanelTest : public scenetest::GameScenes {
  protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run and may fail too.
    void openMenuPanel() {
        open("Menu");
        step(kArrival);
        tap("SettingsButton");
        ASSERT_TRUE(shown("SettingsPanel"));
    }
    // A run of "GamePlay" under way, then paused by its button, with the panel opened over it.
    void openPausePanel() {
        // The order matters: the run has to be started before it can be paused, and the pause menu
        // has to arrive before its settings button is tapped.
        open("GamePlay");
        step(kArrival);
        tap("PlayTrigger");
        stepSeconds(1.0f);
        tap("PauseButton");
        step(kArrival);
        ASSERT_TRUE(flag(obj("PauseMenu"), "Visible"));
        tap("SettingsPause");
        ASSERT_TRUE(shown("SettingsPanel"));
    }
    // Both events land before the one step, so the frame sees a complete press. Tests that need to
    // look between press and release call keyDown and keyUp themselves.
    void pressKey(const std::string& key) {
        world.input.keyDown(key);
        world.input.keyUp(key);
        step();
    }
    void tapTimes(const std::string& button, int times) {
        for (int i = 0; i < times; ++i) {
            tap(button);
        }
    }
};

TEST_F(SettingsPanelTest, TheMenuOpensThePanelAndBackClosesItWithoutTheExitPanel) {
    openMenuPanel();
    EXPECT_EQ(text("MusicValue"), "100 %");
    EXPECT_EQ(text("Fire1Keys"), "Space, Up, W");
    // Over the menu, the panel takes the taps: the play button under it does not start a game.
    tapAt(get<Button>("PlayButton").placement().centre);
    // A scene button loads its scene one second after the tap, so checking at once would prove
    // nothing; 1.5 seconds is long enough for a wrongly started game to show.
    stepSeconds(1.5f);
    EXPECT_EQ(scene(), "Menu");
    // Return or Space taps the panel's close button, not Play.
    Button* focused = focusedButton(world);
    // Stops here on null, since the next line dereferences the pointer.
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->object().name, "SettingsClose");

    releaseBack();
    step();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(find<MenuExit>()._checkExitMenu) << "the back key closed the panel alone";
    EXPECT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    EXPECT_TRUE(shown("Exit Panel")) << "with the panel closed, back is the menu's again";

    // The exit panel is closed first so that the settings button can be reached again; this second
    // round closes the panel by its own button instead of the back key.
    tap("CancelButton");
    tap("SettingsButton");
    tap("SettingsClose");
    EXPECT_FALSE(shown("SettingsPanel"));
}

// Back peels one layer at a time: the first release closes the settings panel and leaves the pause
// menu, the second closes the pause menu and resumes the run.
TEST_F(SettingsPanelTest, ThePauseMenuOpensThePanelAndBackLeavesTheRunPaused) {
    openPausePanel();
    const auto& generator = find<LevelGenerator>();
    releaseBack();
    step();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(flag(obj("PauseMenu"), "Visible")) << "the back key did not resume the run";
    EXPECT_TRUE(generator.Paused());
    releaseBack();
    step();
    EXPECT_FALSE(flag(obj("PauseMenu"), "Visible"));
    EXPECT_FALSE(generator.Paused());
}

TEST_F(SettingsPanelTest, TheQuickGamesTopMenuOpensThePanelAndBackLeavesTheExitPanelShut) {
    open("Single");
    step(kArrival);
    tap("SettingsTop");
    ASSERT_TRUE(shown("SettingsPanel"));
    tap("EffectsDown");
    // One step down from the full 10.
    EXPECT_EQ(store().getInt("Effects Volume", -1), 9);
    releaseBack();
    step();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    EXPECT_TRUE(shown("Exit Panel")) << "the quick game's back key, once the panel is shut";
}

TEST_F(SettingsPanelTest, VolumeButtonsStepFromOffToFullReachTheMixAtOnceAndAreSaved) {
    openMenuPanel();
    // Lambdas rather than saved values, so that each check reads the mix as it is after the latest
    // tap.
    auto music = [&] { return backend.musicVolume(); };
    auto effects = [&] { return backend.effectsVolume(); };
    EXPECT_EQ(music(), 1.0f);
    EXPECT_EQ(effects(), 1.0f);

    // From 10, five taps give step 5, shown as 50 %. The gain is compared through VolumeLevel, so
    // the test does not depend on how steps map to loudness.
    tapTimes("MusicDown", 5);
    EXPECT_EQ(text("MusicValue"), "50 %");
    EXPECT_FLOAT_EQ(music(), Settings::VolumeLevel(5));
    EXPECT_EQ(effects(), 1.0f) << "the effects keep their own volume";
    EXPECT_EQ(store().getInt("Music Volume", -1), 5);
    // Two taps more than needed: from 5 the volume reaches 0 at the fifth and must stay there,
    // neither going negative nor wrapping.
    tapTimes("MusicDown", 7);
    EXPECT_EQ(text("MusicValue"), "Off");
    EXPECT_EQ(music(), 0.0f);
    EXPECT_EQ(store().getInt("Music Volume", -1), 0);
    tap("MusicUp");
    EXPECT_EQ(text("MusicValue"), "10 %");

    tapTimes("EffectsDown", 3);
    EXPECT_EQ(text("EffectsValue"), "70 %");
    EXPECT_FLOAT_EQ(effects(), Settings::VolumeLevel(7));
    // The upper end in the same way: 7 plus 6 would be 13, but the volume stops at 10.
    tapTimes("EffectsUp", 6);
    EXPECT_EQ(text("EffectsValue"), "100 %");
    EXPECT_EQ(store().getInt("Effects Volume", -1), 10);

    // The volumes hold in the next scene and after a restart.
    reopenStore();
    // Music was left at step 1 and effects at 10, so the two expected gains differ and a mix-up
    // between them would show.
    open("GamePlay");
    EXPECT_FLOAT_EQ(music(), Settings::VolumeLevel(1));
    EXPECT_EQ(effects(), 1.0f);
    tap("PlayTrigger");
    stepSeconds(0.5f);
    tap("PauseButton");
    step(kArrival);
    tap("SettingsPause");
    EXPECT_EQ(text("MusicValue"), "10 %");
}

TEST_F(SettingsPanelTest, TheSoundSwitchStaysTheQuickMuteOverTheVolumes) {
    // Set before the scene opens, because the menu takes the saved switch when it starts.
    store().setInt("AudioEnabled", 1);
    openMenuPanel();
    tapTimes("MusicDown", 4);
    tap("SettingsClose");
    auto& musicPlayer = get<AudioSource>("Music");
    ASSERT_TRUE(musicPlayer.isPlaying());
    tap("SoundButton");
    EXPECT_FALSE(musicPlayer.isPlaying());
    EXPECT_EQ(store().getInt("AudioEnabled", -1), 0);
    // Four taps down from 10 left 6. Muting stops the source and stores the switch, while the
    // volume and the mix keep that 6 for when sound returns.
    EXPECT_EQ(store().getInt("Music Volume", -1), 6) << "the switch leaves the volume alone";
    EXPECT_FLOAT_EQ(backend.musicVolume(), Settings::VolumeLevel(6));
    tap("SoundButton");
    EXPECT_TRUE(musicPlayer.isPlaying());
    EXPECT_EQ(store().getInt("AudioEnabled", -1), 1);
}

TEST_F(SettingsPanelTest, ReducedMotionStillsTheSeaAndThinsTheParticles) {
    openMenuPanel();
    EXPECT_EQ(text("ReducedMotionValue"), "Off");
    tap("ReducedMotion");
    EXPECT_EQ(text("ReducedMotionValue"), "On");
    EXPECT_EQ(store().getInt("Reduced Motion", -1), 1);

    // A burst of the run's explosion, as the window draws it, has fewer particles.
    auto burstOf = [&](ParticleEmitter& e) {
        // A new field for each call, so particles of an earlier burst are not counted again. The
        // single short step turns the play() request into live particles, which are then counted.
        ParticleField field;
        ParticleEmitter* live[] = {&e};
        e.play();
        field.step(live, 0.001f, [](const ParticleEmitter&) { return ParticleLook{}; });
        std::size_t n = 0;
        field.forEach(e, [&n](const ParticleSprite&) { ++n; });
        return n;
    };
    open("GamePlay");
    auto& explosion = get<ParticleEmitter>("ExplosionParticle");
    // Measured with the setting on; the same emitter is measured again after it is switched off,
    // so the two counts differ only by the setting.
    const std::size_t reduced = burstOf(explosion);
    tap("PlayTrigger");
    // Copies, not references: the offsets must stay as they were while the run scrolls on.
    const Vec2 farAt = get<SpriteRenderer>("SeaFar").textureOffset;
    const Vec2 sandAt = get<SpriteRenderer>("Sand").textureOffset;
    stepSeconds(2.0f);
    EXPECT_EQ(get<SpriteRenderer>("SeaFar").textureOffset.x, farAt.x) << "the sea stands still";
    EXPECT_NE(get<SpriteRenderer>("Sand").textureOffset.x, sandAt.x) << "the floor keeps the pace";

    tap("PauseButton");
    step(kArrival);
    tap("SettingsPause");
    tap("ReducedMotion");
    EXPECT_EQ(text("ReducedMotionValue"), "Off");
    const std::size_t full = burstOf(explosion);
    EXPECT_EQ(full, static_cast<std::size_t>(explosion.burst));
    // Fewer than half must remain: for a full burst of 20, 9 would pass and 10 would not. The next
    // check keeps the effect from vanishing altogether.
    EXPECT_LT(reduced * 2, full) << reduced << " of " << full;
    EXPECT_GE(reduced, 1u);
    tap("SettingsClose");
    tap("ResumeButton");
    stepSeconds(1.0f);
    // The old offset still serves for comparison, as the sea had not moved from it while motion
    // was reduced.
    EXPECT_NE(get<SpriteRenderer>("SeaFar").textureOffset.x, farAt.x) << "the sea moves again";
}

TEST_F(SettingsPanelTest, WithReducedMotionAHitTintsTheVehicleWithoutBlinking) {
    openPausePanel();
    tap("ReducedMotion");
    tap("SettingsClose");
    tap("ResumeButton");
    PlayerManager& player = find<PlayerManager>();
    const HitFlash& flash = find<HitFlash>();
    const SpriteRenderer& look = get<SpriteRenderer>("Player");
    // Taken before any hit, as the colour that a blink would bring back.
    const Color normal = look.color;
    // No input: the vehicle sinks onto the sand, where the rocks find it.
    const int hearts = player.newheart;
    // Ends at the first lost heart. The limit of 3600 frames turns a run without a hit into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 60 * 60 && player.newheart == hearts; ++i) {
        step();
    }
    ASSERT_LT(player.newheart, hearts);
    step();
    EXPECT_EQ(look.color, flash.hitColor) << "the hit shows";
    bool blinked = false;
    // Looks at every one of the 30 frames, since a blink may restore the normal colour for a
    // single frame and be missed by a check at the end.
    for (int i = 0; i < 30; ++i) {
        step();
        blinked = blinked || look.color == normal;
    }
    EXPECT_FALSE(blinked) << "no flashing for the second of grace";
    stepSeconds(1.0f);
    // The run goes on during the wait, and another hit would tint the vehicle again. The colour is
    // therefore checked only if exactly one heart is gone.
    if (player.newheart == hearts - 1) {
        EXPECT_EQ(look.color, normal) << "the guard is over";
    }
}

TEST_F(SettingsPanelTest, ToggledThrustRisesAtOnePressAndSinksAtTheNext) {
    openPausePanel();
    EXPECT_EQ(text("ThrustValue"), "Hold");
    tap("Thrust");
    EXPECT_EQ(text("ThrustValue"), "Toggle");
    EXPECT_EQ(store().getInt("Thrust Toggle", -1), 1);
    tap("SettingsClose");
    tap("ResumeButton");
    step(kArrival);
    Body& vehicle = get<Body>("Player");
    // Points at the live text object, so the later check reads the hint as it has changed by then.
    const Text* hint = find<FirstRunCoach>().hintText;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(shown("CoachHint"));
    EXPECT_EQ(hint->text, "TAP anywhere to rise") << "the first run's hint says how it works";

    pressKey("Space");
    EXPECT_TRUE(world.input.getButton("Fire1")) << "a press and its release leave it rising";
    stepSeconds(0.4f);
    EXPECT_GT(vehicle.velocity().y, 0.0f);
    EXPECT_EQ(hint->text, "TAP again to sink");
    // A different key from the one that started the rise: the toggle belongs to Fire1, not to a
    // key, so Up ends what Space began.
    pressKey("Up");
    EXPECT_FALSE(world.input.getButton("Fire1")) << "the next press lets it sink";
    // A touch anywhere off the buttons toggles too.
    tapAt({640.0f, 300.0f});
    EXPECT_TRUE(world.input.getButton("Fire1"));
    tapAt({640.0f, 300.0f});
    EXPECT_FALSE(world.input.getButton("Fire1"));

    // Back to holding: the key lasts while held only.
    pressKey("Space");
    tap("PauseButton");
    step(kArrival);
    tap("SettingsPause");
    tap("Thrust");
    EXPECT_EQ(text("ThrustValue"), "Hold");
    EXPECT_FALSE(world.input.getButton("Fire1")) << "changing the mode lets go";
    // No frame is stepped here: the button's state follows the key events directly.
    world.input.keyDown("Space");
    EXPECT_TRUE(world.input.getButton("Fire1"));
    world.input.keyUp("Space");
    EXPECT_FALSE(world.input.getButton("Fire1"));
}

TEST_F(SettingsPanelTest, KeysAreShownAndRemappedByPressingTheNewOne) {
    openMenuPanel();
    EXPECT_EQ(text("Fire1Keys"), "Space, Up, W");
    EXPECT_EQ(text("BackKeys"), "Escape, Backspace");

    tap("ChangeFire1Key");
    EXPECT_EQ(text("Fire1Keys"), "Press a key...");
    // With a focused button, Space or Return would press it instead of being taken as the new key.
    EXPECT_EQ(focusedButton(world), nullptr) << "while it waits, Space or Return is the answer";
    pressKey("F11");  // the fullscreen key is not taken
    EXPECT_EQ(text("Fire1Keys"), "Press a key...");
    pressKey("F");
    // The new key replaces the whole list of three rather than joining it.
    EXPECT_EQ(text("Fire1Keys"), "F");
    EXPECT_EQ(store().getString("Keys Fire1"), "F");
    world.input.keyDown("F");
    EXPECT_TRUE(world.input.getButton("Fire1"));
    world.input.keyUp("F");
    world.input.keyDown("Space");
    EXPECT_FALSE(world.input.getButton("Fire1")) << "Space is no longer Fire1";
    world.input.keyUp("Space");

    // Back becomes Q: its own release does not close the panel; the next press of Q does.
    tap("ChangeBackKey");
    // Press and release get a frame each, unlike in pressKey, to show that the key is taken on the
    // press and that its later release is not read as back.
    world.input.keyDown("Q");
    step();
    EXPECT_EQ(text("BackKeys"), "Q");
    world.input.keyUp("Q");
    step();
    EXPECT_TRUE(shown("SettingsPanel"));
    pressKey("Escape");
    EXPECT_TRUE(shown("SettingsPanel")) << "Escape is no longer back";
    pressKey("Q");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("Exit Panel"));

    // Taking back's only key for Fire1 hands Fire1's key to back; the defaults undo it all.
    tap("SettingsButton");
    tap("ChangeFire1Key");
    // At this point Fire1 holds only F and back only Q. Taking Q would leave back without a key,
    // so the two are exchanged: Fire1 gets Q and back gets F.
    pressKey("Q");
    EXPECT_EQ(text("Fire1Keys"), "Q");
    EXPECT_EQ(text("BackKeys"), "F");
    reopenStore();
    open("Menu");
    tap("SettingsButton");
    EXPECT_EQ(text("Fire1Keys"), "Q") << "kept across a restart";
    // Checks the input's own table besides the label, so that a panel showing the right text over
    // wrong bindings would fail.
    EXPECT_EQ(world.input.keys(KeyAction::Back), (Keys{"F"}));
    tap("DefaultKeys");
    EXPECT_EQ(text("Fire1Keys"), "Space, Up, W");
    EXPECT_EQ(text("BackKeys"), "Escape, Backspace");
    EXPECT_EQ(world.input.keys(KeyAction::Fire1), (Keys{"Space", "Up", "W"}));

    // A second tap on Change stops waiting.
    tap("ChangeBackKey");
    tap("ChangeBackKey");
    EXPECT_EQ(text("BackKeys"), "Escape, Backspace");
    // Pressed after the wait was cancelled, so it must be ignored; if the panel were still
    // listening, Z would become the back key.
    pressKey("Z");
    EXPECT_EQ(text("BackKeys"), "Escape, Backspace");
}

}  // namespace
}  // namespace dd
