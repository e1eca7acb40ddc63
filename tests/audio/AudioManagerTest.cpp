// The sound manager of a gameplay scene: registration before any start, the stored switch, the one
// effect channel, missing clips and sources, silence while off, and the launch-wide --mute.
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "TestWorld.h"
#include "app/App.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/AudioSource.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

// Reads the manager in its own start, the way the in-run interface does.
class StartReader : public Component {
    // Its onStart copies what it sees into plain fields, so a test can check later what was
    // visible at that moment, when later starts may not have run yet.
    DD_COMPONENT(StartReader)
  public:
    bool ran = false;
    AudioManager* seen = nullptr;
    bool seenEnabled = false;
    void onStart() override {
        ran = true;
        seen = AudioManager::Instance();
        // False both for a missing manager and for one switched off, so a test has to check seen
        // before it reads anything into this value.
        seenEnabled = seen != nullptr && seen->audioEnabled;
    }
};

// Builds the sources and the manager, but does not wake them: a test can still change fields or
// the saved switch between building the scene and tw.wake(). The pointers refer to components
// added to objects of the test world, so they must not be used after its scene is unloaded.
struct SoundScene {
    explicit SoundScene(TestWorld& tw, bool withMusic = true) {
        if (withMusic) {
            music = &tw.object("Music").add<AudioSource>();
            music->clip = "music";
            music->playOnAwake = true;  // the manager must overrule this
        }
        effects = &tw.object("Effects").add<AudioSource>();
        Object& o = tw.object("Sound");
        manager = &o.add<AudioManager>();
        // Stays null when the scene is built without music, which is how the missing-source case
        // is made.
        manager->musicPlayer = music;
        manager->effectPlayer = effects;
        manager->menuClickClip = "click";
        manager->missionCompleteClip = "fanfare";
        manager->coinCollectedClip = "coin";
        manager->explosionClip = "explosion";
        manager->powerupCollectedClip = "powerup-collected";
        manager->powerupUsedClip = "powerup-used";
        manager->reviveClip = "revive";
    }
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    AudioManager* manager = nullptr;
};

using Play = void (AudioManager::*)();
// Pairs an effect operation with the clip it should play. The names in the table must match those
// SoundScene assigns, "fanfare" included, since the tests compare them as strings.
struct EffectCase {
    Play op;
    const char* clip;
};
constexpr EffectCase kEffects[] = {
    {&AudioManager::PlayMenuClick, "click"},
    {&AudioManager::PlayMissionComplete, "fanfare"},
    {&AudioManager::PlayCoinCollected, "coin"},
    {&AudioManager::PlayExplosion, "explosion"},
    {&AudioManager::PlayPowerupCollected, "powerup-collected"},
    {&AudioManager::PlayPowerupUsed, "powerup-used"},
    {&AudioManager::PlayRevive, "revive"},
};

TEST(AudioManager, InstanceAndSwitchAreReadyForStartsThatComeFirst) {
    // Both values are tried because a reader that saw just the manager's default would pass one of
    // the two rounds.
    for (int saved : {1, 0}) {
        TestWorld tw;
        // Has to be set before tw.wake(), since the manager takes its switch from here while the
        // scene starts up.
        SaveManager::audioEnabled = saved;
        // The reader is first in scene order, so its start runs before the manager's.
        auto& reader = tw.object("Interface").add<StartReader>();
        // In the second round this also shows that the first round's manager left no registration
        // behind.
        EXPECT_EQ(AudioManager::Instance(), nullptr);
        SoundScene scene(tw);
        tw.wake();
        tw.step();
        ASSERT_TRUE(reader.ran);
        EXPECT_EQ(reader.seen, scene.manager);
        EXPECT_EQ(reader.seenEnabled, saved == 1);
        // Destroys the components, so from here on scene.manager dangles and just the static
        // accessor may be asked.
        tw.world.unloadScene();
        EXPECT_EQ(AudioManager::Instance(), nullptr) << "a destroyed manager stays registered";
    }
}

TEST(AudioManager, StartReadsTheSavedSwitchAndToggleStoresItWithEverything) {
    struct Case {
        int saved;
        bool on;
        int afterToggle;
    };
    // Exactly 1 counts as on. The values 2 and -1 start as off, and toggling them stores 1, so the
    // stored switch is back to 0 or 1 after the first toggle.
    for (Case c : {Case{1, true, 0}, Case{0, false, 1}, Case{2, false, 1}, Case{-1, false, 1}}) {
        TestWorld tw;
        SaveManager::audioEnabled = c.saved;
        SaveManager::coinAmmount = 77;  // in memory only, until something saves
        SoundScene scene(tw);
        tw.wake();
        tw.step();
        EXPECT_EQ(scene.manager->audioEnabled, c.on) << c.saved;
        EXPECT_EQ(scene.music->isPlaying(), c.on) << c.saved;
        EXPECT_TRUE(scene.music->loop);
        // One play when on and none when off: a source that obeyed its own playOnAwake would add a
        // play of its own.
        EXPECT_EQ(scene.music->plays(), c.on ? 1 : 0) << "the music started by itself";
        // Starting up reads the switch but writes nothing; the key first appears with the toggle
        // below.
        EXPECT_FALSE(tw.store().has("AudioEnabled"));

        scene.manager->ChangeAudioState();
        EXPECT_EQ(scene.manager->audioEnabled, !c.on);
        EXPECT_EQ(SaveManager::audioEnabled, c.afterToggle);
        tw.reopenStore();  // what reached the file
        // The fallback 99 is no expected value, so a key missing from the file cannot pass for a
        // stored 0 or 1.
        EXPECT_EQ(tw.store().getInt("AudioEnabled", 99), c.afterToggle) << c.saved;
        EXPECT_EQ(tw.store().getInt("Coin ammount", 99), 77) << "toggling saves all the data";
        EXPECT_EQ(scene.music->isPlaying(), !c.on);
    }
}

TEST(AudioManager, EveryEffectPlaysOnTheOneEffectChannel) {
    TestWorld tw;
    SoundScene scene(tw);
    tw.wake();
    tw.step();
    int plays = 0;
    for (const EffectCase& e : kEffects) {
        (scene.manager->*e.op)();
        ++plays;
        EXPECT_EQ(scene.effects->clip, e.clip);
        EXPECT_EQ(scene.effects->plays(), plays) << e.clip;
        EXPECT_EQ(tw.playedClips().back(), e.clip);
        EXPECT_EQ(scene.music->plays(), 1) << e.clip << " touched the music";
        // One effect at a time: the last one cut off the one before, the music plays on.
        EXPECT_EQ(tw.backend.soundingClips(), (std::vector<std::string>{"music", e.clip}));
    }
    // The same effect again restarts it.
    scene.manager->PlayCoinCollected();
    scene.manager->PlayCoinCollected();
    EXPECT_EQ(tw.backend.soundingClips(), (std::vector<std::string>{"music", "coin"}));
    // The loop left plays at 7, one for each effect, so the two coin calls make 9, although the
    // coin is sounding just once.
    EXPECT_EQ(scene.effects->plays(), plays + 2);
}

TEST(AudioManager, MissingClipsAndMusicDoNothingAndTheSwitchStillWorks) {
    TestWorld tw;
    SoundScene scene(tw, /*withMusic=*/false);
    // Emptied before the scene wakes. An empty clip name must leave the channel's play count at 0,
    // while the revive effect, whose name is still set, plays as usual.
    scene.manager->coinCollectedClip.clear();
    scene.manager->explosionClip.clear();
    tw.wake();
    tw.step();
    scene.manager->PlayCoinCollected();
    scene.manager->PlayExplosion();
    EXPECT_EQ(scene.effects->plays(), 0);
    EXPECT_TRUE(tw.playedClips().empty());
    scene.manager->PlayRevive();
    EXPECT_EQ(tw.playedClips(), (std::vector<std::string>{"revive"}));

    scene.manager->ChangeAudioState();
    // The switch goes on, off, on, so both directions run with a null musicPlayer, and the last
    // save leaves 1.
    scene.manager->ChangeAudioState();
    EXPECT_TRUE(scene.manager->audioEnabled);
    EXPECT_EQ(tw.store().getInt("AudioEnabled", 99), 1);

    // No effect channel at all (broken scene data): silent, never a crash.
    scene.manager->effectPlayer = nullptr;
    // The sound is still on here, so the call is not stopped by the switch and has to cope with
    // the null channel itself. The toggle after it goes from on to off, where a playing effect
    // would be cut off.
    scene.manager->PlayRevive();
    scene.manager->ChangeAudioState();
    EXPECT_FALSE(scene.manager->audioEnabled);
}

TEST(AudioManager, NothingPlaysWithSoundOffAndTogglingBackRestartsOnlyTheMusic) {
    TestWorld tw;
    SoundScene scene(tw);
    tw.wake();
    tw.step();
    scene.manager->PlayExplosion();
    ASSERT_EQ(tw.backend.soundingClips(), (std::vector<std::string>{"music", "explosion"}));

    scene.manager->ChangeAudioState();  // off: the explosion is cut off at once
    EXPECT_TRUE(tw.backend.soundingClips().empty());
    EXPECT_FALSE(scene.effects->isPlaying());
    // Taken after the toggle, so any effect that gets through while the sound is off raises the
    // count.
    const std::size_t heard = tw.world.clipsPlayed();
    for (const EffectCase& e : kEffects) {
        (scene.manager->*e.op)();
        // The clip name must stay as well: an operation that set the clip first and checked the
        // switch afterwards would fail here.
        EXPECT_EQ(scene.effects->clip, "explosion") << e.clip << " changed the channel while off";
    }
    EXPECT_EQ(tw.world.clipsPlayed(), heard);

    scene.manager->ChangeAudioState();  // on: the music from its start, no effect
    EXPECT_EQ(tw.backend.soundingClips(), (std::vector<std::string>{"music"}));
    // One play from the start of the scene and one from switching back on.
    EXPECT_EQ(scene.music->plays(), 2);
    EXPECT_FALSE(scene.effects->isPlaying());
}

TEST(AudioManager, MuteStartsSilentAndKeepsTheSavedSwitch) {
    TestWorld tw;
    // The stored value and the one in memory both begin at 1, so a mute that saved its silence as
    // 0 would show in either.
    tw.store().setInt("AudioEnabled", 1);
    tw.store().flush();
    SaveManager::audioEnabled = 1;
    // Set before the scene wakes, because the manager decides at start whether the music plays.
    AudioManager::mutedThisLaunch = true;
    SoundScene scene(tw);
    tw.wake();
    tw.step(10);
    EXPECT_FALSE(scene.manager->audioEnabled);
    EXPECT_EQ(scene.music->plays(), 0);
    scene.manager->PlayCoinCollected();
    EXPECT_TRUE(tw.playedClips().empty());
    // Under the mute the manager's own switch is off while the saved one stays 1; the two differ
    // on purpose.
    EXPECT_EQ(SaveManager::audioEnabled, 1);
    tw.reopenStore();
    EXPECT_EQ(tw.store().getInt("AudioEnabled", 99), 1);

    // The player turning the sound on ends the mute for the rest of the launch.
    scene.manager->ChangeAudioState();
    // The toggle flips the manager's switch, false to true. Flipping the saved 1 instead would
    // have left the sound off.
    EXPECT_TRUE(scene.manager->audioEnabled);
    EXPECT_FALSE(AudioManager::mutedThisLaunch);
    EXPECT_EQ(scene.music->plays(), 1);
}

TEST(AudioManager, MuteFlagOfALaunchLeavesTheStoredSwitchAlone) {
    TestWorld tw;  // only for its temporary folder and the reset of class-wide state
    // A folder of its own keeps the launch's preference file apart from the store tw holds open.
    const auto dir = tw.dataDir() / "launch";
    {
        // The inner block ends this store's life before runApp opens the same file.
        PreferenceStore store(PreferenceStore::defaultFile(dir.string()));
        store.setInt("AudioEnabled", 1);
        store.flush();
    }
    std::ostringstream out;
    std::ostringstream err;
    const std::string scene =
        std::string(DEEPDASH_SOURCE_DIR) + "/tests/fixtures/audio/SoundScene.json";
    int status = runApp({"deepdash", "--headless", "--mute", "--scene", scene, "--data-dir",
                         dir.string(), "--seconds", "0.5"},
                        out, err);
    ASSERT_EQ(status, 0) << err.str();
    // The flag is static, so it can still be read after runApp has returned.
    EXPECT_TRUE(AudioManager::mutedThisLaunch);
    // Opened anew after the launch, so it reads what the launch left in the file.
    PreferenceStore store(PreferenceStore::defaultFile(dir.string()));
    EXPECT_EQ(store.getInt("AudioEnabled", 99), 1);
}

}  // namespace
}  // namespace dd
