// The headless backend: no window and no sound. It draws nothing, captures a black screen of
// the configured size, counts what it was asked to play and keeps the voices not yet stopped.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace dd {

class HeadlessBackend : public Backend {
  public:
    bool pollInput(World& world) override;
    void draw(World& world) override;
    ScreenImage capture(World& world) override;
    double now() const override;
    int playClip(std::string_view clip, bool loop, float volume) override;
    void stopVoice(int voice) override;
    // Kept as given, so tests can read what the game set.
    void setVolumes(float music, float effects) override;
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    std::size_t framesDrawn() const { return framesDrawn_; }
    std::size_t clipsPlayed() const { return clipsPlayed_; }
    std::size_t voicesStopped() const { return voicesStopped_; }
    // The clips of the voices started and not stopped, in the order they started (the backend
    // keeps kKeptVoices; a clip that was never stopped has long ended when its slot is reused).
    static constexpr std::size_t kKeptVoices = 64;
    std::vector<std::string> soundingClips() const;
    bool sounding(int voice) const;

    HeadlessBackend();

  private:
    std::size_t framesDrawn_ = 0;
    std::size_t clipsPlayed_ = 0;
    std::size_t voicesStopped_ = 0;
    int nextVoice_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    struct Voice {
        int id = 0;  // 0: free
        std::string clip;
    };
    std::array<Voice, kKeptVoices> voices_;
};

}  // namespace dd
