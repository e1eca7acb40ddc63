// The main menu's controller: play (the gameplay scene of the saved submarine skin), moving to
// other scenes, the menu music and its sound switch, quitting, and the screen capture for sharing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dd {

class AudioSource;
class Image;
class SpriteRenderer;
class Text;

class FadeInOut : public Component {
    DD_COMPONENT(FadeInOut)
  public:
    // The saved submarine skin, read when the menu starts; it picks the gameplay scene.
    int currentSkinID = 0;
    // 0: the sound-on image, 1: the sound-off image.
    std::vector<std::string> audioSprites;
    // The menu's sound buttons; only the first shows the switch.
    std::vector<Image*> audioButtons;
    bool audioEnabled = false;
    // The menu music; may be absent. It must not start by itself: the menu starts it when sound
    // is on.
    AudioSource* musicPlayer = nullptr;
    // The submarine waiting in the menu, and its look for each submarine skin (0 to 2): it wears
    // the saved skin. Both may be absent.
    SpriteRenderer* menuSubmarine = nullptr;
    // Says for a few seconds where the share button saved the screen (none: only the log says).
    Text* captureNotice = nullptr;
    std::vector<std::string> submarineSprites;

    void onStart() override;

    void PlayButton();
    void LoadLevel(const std::string& name);
    void ExitGame();
    void ChangeAudioState();
    void UpdateAudioButtons();
    void SharePublic();
    void MoreGame() {}
    void RateGame() {}
    void Leaderboard() {}
    void Achi() {}

    // Where the last screen capture was written (empty until one was).
    const std::filesystem::path& lastCapture() const { return lastCapture_; }

    void describe(Describer& d) override;

  private:
    static Sequence PlaySequence(FadeInOut* self);
    static Sequence LoadLevelSequence(FadeInOut* self, std::string name);
    static Sequence CaptureSequence(FadeInOut* self);

    std::filesystem::path lastCapture_;
};

}  // namespace dd
