// The gameplay scene's music, its single effect channel and the stored sound switch.
// Registration happens at creation so that the interface's start can already read the switch.
#include "audio/AudioManager.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/AudioSource.h"
#include "save/SaveManager.h"

namespace dd {

AudioManager::~AudioManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

bool AudioManager::SwitchOnAtStart() {
    return SaveManager::audioEnabled == 1 && !mutedThisLaunch;
}

void AudioManager::onAwake() {
    instance = this;
    // Components that start before this one (the interface) read the switch from here already.
    audioEnabled = SwitchOnAtStart();
    if (musicPlayer != nullptr) {
        // The music is started by the switch alone, and plays until the switch stops it.
        musicPlayer->playOnAwake = false;
        musicPlayer->loop = true;
    }
    if (effectPlayer == nullptr) {
        Log::error("AudioManager on \"%s\" has no effectPlayer: its sound effects stay silent",
                   LogName(object().name).c_str());
    }
}

void AudioManager::onStart() {
    // Read again: the run coordinator may have loaded the saved data since this was created.
    audioEnabled = SwitchOnAtStart();
    if (audioEnabled && musicPlayer != nullptr) {
        musicPlayer->play();
    }
}

void AudioManager::ChangeAudioState() {
    if (audioEnabled) {
        audioEnabled = false;
        SaveManager::audioEnabled = 0;
        if (musicPlayer != nullptr) {
            musicPlayer->stop();
        }
        if (effectPlayer != nullptr) {
            effectPlayer->stop();
        }
    } else {
        audioEnabled = true;
        SaveManager::audioEnabled = 1;
        mutedThisLaunch = false;  // the player asked for sound
        if (musicPlayer != nullptr) {
            musicPlayer->play();
        }
    }
    SaveManager::SaveData();
}

void AudioManager::playEffect(const std::string& clip) {
    if (clip.empty() || !audioEnabled || effectPlayer == nullptr) {
        return;
    }
    effectPlayer->clip.assign(clip);
    effectPlayer->play();
}

void AudioManager::PlayMenuClick() {
    playEffect(menuClickClip);
}
void AudioManager::PlayMissionComplete() {
    playEffect(missionCompleteClip);
}
void AudioManager::PlayCoinCollected() {
    playEffect(coinCollectedClip);
}
void AudioManager::PlayExplosion() {
    playEffect(explosionClip);
}
void AudioManager::PlayPowerupCollected() {
    playEffect(powerupCollectedClip);
}
void AudioManager::PlayPowerupUsed() {
    playEffect(powerupUsedClip);
}
void AudioManager::PlayRevive() {
    playEffect(reviveClip);
}
void AudioManager::PlayNewBest() {
    playEffect(newBestClip);
}

void AudioManager::describe(Describer& d) {
    Component::describe(d);
    d.field("musicPlayer", musicPlayer);
    d.field("effectPlayer", effectPlayer);
    d.field("menuClickClip", menuClickClip);
    d.field("missionCompleteClip", missionCompleteClip);
    d.field("coinCollectedClip", coinCollectedClip);
    d.field("explosionClip", explosionClip);
    d.field("powerupCollectedClip", powerupCollectedClip);
    d.field("powerupUsedClip", powerupUsedClip);
    d.field("reviveClip", reviveClip);
    d.field("newBestClip", newBestClip);
    d.operation<&AudioManager::ChangeAudioState>("ChangeAudioState");
    d.operation<&AudioManager::PlayMenuClick>("PlayMenuClick");
    d.operation<&AudioManager::PlayMissionComplete>("PlayMissionComplete");
    d.operation<&AudioManager::PlayCoinCollected>("PlayCoinCollected");
    d.operation<&AudioManager::PlayExplosion>("PlayExplosion");
    d.operation<&AudioManager::PlayPowerupCollected>("PlayPowerupCollected");
    d.operation<&AudioManager::PlayPowerupUsed>("PlayPowerupUsed");
    d.operation<&AudioManager::PlayRevive>("PlayRevive");
    d.operation<&AudioManager::PlayNewBest>("PlayNewBest");
}

void resetAudioState() {
    AudioManager::mutedThisLaunch = false;
}

void registerAudioTypes() {
    ComponentRegistry::add<AudioManager>(AudioManager::kTypeName);
}

}  // namespace dd
