// The sound of a gameplay scene: its background music, its sound effects on one channel, and the
// sound switch while the scene is loaded. Other components reach it through
// AudioManager::Instance().
//
// Use:
//   if (AudioManager* audio = AudioManager::Instance()) audio->PlayCoinCollected();
//   bool on = AudioManager::Instance() && AudioManager::Instance()->audioEnabled;
//
// - Instance() is the manager registered most recently; it registers when it is created (its
//   onAwake, which runs for the whole scene before any component starts), so every start of the
//   scene may read it and its audioEnabled. It is null before any manager exists and after the
//   registered one is gone.
// - The switch lives in the saved data (SaveManager::audioEnabled, key "AudioEnabled"; exactly 1
//   means on). The manager reads it when created and again when it starts (then starting the
//   music when on); ChangeAudioState() flips it and saves all the saved data at once.
// - Every Play...() puts its clip on `effectPlayer` and starts it from the beginning: one effect at
//   a time, a new one cuts off the last. A missing clip or source does nothing; nothing plays while
//   the switch is off.
// - The music source loops and never starts by itself: the manager clears its playOnAwake and sets
//   its loop when it is created, and starts it only when the switch is on.
// - A launch with --mute sets mutedThisLaunch: every scene starts with the switch off while the
//   saved switch stays what it was. Turning the sound on ends the mute (and saves, as any toggle).
//   The menu's own switch reads SwitchOnAtStart() to follow the same rule.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class AudioSource;

class AudioManager : public Component {
    DD_COMPONENT(AudioManager)
  public:
    ~AudioManager() override;

    AudioSource* musicPlayer = nullptr;   // may be absent
    AudioSource* effectPlayer = nullptr;  // the one effect channel; required
    std::string menuClickClip;            // clips by name; an empty name is an absent clip
    std::string missionCompleteClip;
    std::string coinCollectedClip;
    std::string explosionClip;
    std::string powerupCollectedClip;
    std::string powerupUsedClip;
    std::string reviveClip;
    // Passing the best distance of earlier runs.
    std::string newBestClip;
    // The switch as this scene sees it (the interface picks its sound button images from it).
    bool audioEnabled = false;

    static AudioManager* Instance() { return instance; }

    void ChangeAudioState();
    void PlayMenuClick();
    void PlayMissionComplete();
    void PlayCoinCollected();
    void PlayExplosion();
    void PlayPowerupCollected();
    void PlayPowerupUsed();
    void PlayRevive();
    void PlayNewBest();

    // The launch-wide mute of --mute (see above); reset to false between tests.
    static inline bool mutedThisLaunch = false;
    // Whether a scene's sound switch starts on: the saved switch is exactly 1 and the launch is
    // not muted.
    static bool SwitchOnAtStart();

    void onAwake() override;
    void onStart() override;
    void describe(Describer& d) override;

  private:
    void playEffect(const std::string& clip);

    static inline AudioManager* instance = nullptr;
};

// Puts the class-wide state of the audio manager back to its start-of-process values.
void resetAudioState();

}  // namespace dd
