// An audio source: one channel that plays a clip by name from its start, stops, loops and mutes.
// The world records every clip that starts playing, so headless runs and tests can tell what was
// heard.
//
// A source is a single channel: play() cuts off whatever the source was playing and starts its
// current clip from the beginning. Clips are names; the backend makes their sound (the headless
// backend makes none). Nothing here knows a backend: play() and stop() go through Backend's
// playClip/stopVoice, and a source with no backend (or muted) only records.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class AudioSource : public Component {
    DD_COMPONENT(AudioSource)
  public:
    AudioSource() { clip.reserve(kClipNameCapacity); }
    ~AudioSource() override;

    // Clip names up to this length are set without allocating (a frame may change the clip).
    static constexpr std::size_t kClipNameCapacity = 48;

    std::string clip;
    bool loop = false;
    bool mute = false;  // recorded as played, but never reaches the backend
    float volume = 1.0f;
    // Plays once when the object first becomes live (at its start), never by itself otherwise.
    bool playOnAwake = false;

    // Starts `clip` from its beginning, replacing what this source was playing. An empty clip
    // plays nothing.
    void play();
    // Cuts off what this source plays; nothing when it plays nothing.
    void stop();
    // From play() until stop(). The engine does not time clips, so a clip that ended by itself
    // still counts as playing: "started and not stopped".
    bool isPlaying() const { return playing_; }
    // How many times play() started a clip on this source.
    int plays() const { return plays_; }

    void onStart() override;
    void describe(Describer& d) override;

  private:
    int voice_ = 0;  // the backend's voice of the clip playing, 0 for none
    int plays_ = 0;
    bool playing_ = false;
};

}  // namespace dd
