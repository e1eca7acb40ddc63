// The main menu: its start, the one-second waits before a scene change, the music switch shared
// with the gameplay scenes through the saved data, and the screen capture at the end of a frame.
#include "menus/FadeInOut.h"

#include "audio/AudioManager.h"
#include "menus/Prefs.h"
#include "menus/ScreenCapture.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/AudioSource.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "save/SaveManager.h"

namespace dd {

namespace {
constexpr float kSceneChangeWait = 1.0f;
constexpr float kCaptureNoticeTime = 3.0f;
// The gameplay scene built for each submarine skin.
constexpr const char* kGameplayScenes[] = {"GamePlay", "GamePlay02", "GamePlay03"};
}  // namespace

void FadeInOut::onStart() {
    SaveManager::LoadData();
    currentSkinID = menus::prefs().getInt("Skin ID", 0);
    if (menuSubmarine != nullptr && currentSkinID >= 0 &&
        currentSkinID < static_cast<int>(submarineSprites.size())) {
        menuSubmarine->sprite = submarineSprites[static_cast<std::size_t>(currentSkinID)];
    }
    // The gameplay scenes' rule: the saved switch is exactly 1 (and the launch is not muted).
    if (AudioManager::SwitchOnAtStart()) {
        audioEnabled = true;
        if (musicPlayer != nullptr) {
            musicPlayer->play();
        }
    } else {
        audioEnabled = false;
    }
    UpdateAudioButtons();
}

void FadeInOut::PlayButton() {
    run(PlaySequence(this), "PlaySequence");
}

Sequence FadeInOut::PlaySequence(FadeInOut* self) {
    co_await seconds(kSceneChangeWait);
    int skin = self->currentSkinID;
    if (skin < 0 || skin >= static_cast<int>(std::size(kGameplayScenes))) {
        // A damaged or edited save must not lock the player out of the game.
        Log::warning("Menu: saved skin %d has no gameplay scene; playing with the first submarine",
                     skin);
        skin = 0;
    }
    self->world().loadScene(kGameplayScenes[skin]);
}

void FadeInOut::LoadLevel(const std::string& name) {
    run(LoadLevelSequence(this, name), "LoadLevelSequence");
}

Sequence FadeInOut::LoadLevelSequence(FadeInOut* self, std::string name) {
    co_await seconds(kSceneChangeWait);
    self->world().loadScene(std::move(name));
}

void FadeInOut::ExitGame() {
    world().quit();
}

void FadeInOut::ChangeAudioState() {
    if (audioEnabled) {
        audioEnabled = false;
        SaveManager::audioEnabled = 0;
        if (musicPlayer != nullptr) {
            musicPlayer->stop();
        }
    } else {
        audioEnabled = true;
        SaveManager::audioEnabled = 1;
        AudioManager::mutedThisLaunch = false;  // the player asked for sound
        if (musicPlayer != nullptr) {
            musicPlayer->play();
        }
    }
    SaveManager::SaveData();
    UpdateAudioButtons();
}

void FadeInOut::UpdateAudioButtons() {
    Log::debug("Menu: sound is %s", audioEnabled ? "on" : "off");
    const std::size_t sprite = audioEnabled ? 0 : 1;
    if (audioButtons.empty() || audioButtons[0] == nullptr) {
        return;
    }
    if (sprite >= audioSprites.size()) {
        Log::error("FadeInOut '%s': 'audioSprites' needs a sound-on and a sound-off image",
                   LogName(object().name).c_str());
        return;
    }
    audioButtons[0]->sprite = audioSprites[sprite];
}

void FadeInOut::SharePublic() {
    run(CaptureSequence(this), "CaptureSequence");
}

Sequence FadeInOut::CaptureSequence(FadeInOut* self) {
    co_await endOfFrame();
    // The whole drawn frame, from its lower left corner; the pixels are written out and the image
    // is released when this step ends.
    std::optional<std::filesystem::path> file = saveScreenCapture(self->world().capturePixels());
    if (file) {
        self->lastCapture_ = *file;
    }
    if (self->captureNotice == nullptr) {
        co_return;
    }
    // The player sees where the picture went, in the data folder's own words.
    self->captureNotice->text =
        file ? "Saved to screenshots/" + file->filename().string() : "The screen was not saved";
    co_await seconds(kCaptureNoticeTime);
    self->captureNotice->text.clear();
}

void FadeInOut::describe(Describer& d) {
    Component::describe(d);
    d.field("currentSkinID", currentSkinID);
    d.field("audioSprites", audioSprites);
    d.field("audioButtons", audioButtons);
    d.field("audioEnabled", audioEnabled);
    d.field("musicPlayer", musicPlayer);
    d.field("menuSubmarine", menuSubmarine);
    d.field("captureNotice", captureNotice);
    d.field("submarineSprites", submarineSprites);
    d.operation<&FadeInOut::PlayButton>("PlayButton");
    d.operation<&FadeInOut::LoadLevel>("LoadLevel");
    d.operation<&FadeInOut::ExitGame>("ExitGame");
    d.operation<&FadeInOut::ChangeAudioState>("ChangeAudioState");
    d.operation<&FadeInOut::UpdateAudioButtons>("UpdateAudioButtons");
    d.operation<&FadeInOut::SharePublic>("SharePublic");
    d.operation<&FadeInOut::MoreGame>("MoreGame");
    d.operation<&FadeInOut::RateGame>("RateGame");
    d.operation<&FadeInOut::Leaderboard>("Leaderboard");
    d.operation<&FadeInOut::Achi>("Achi");
}

}  // namespace dd
