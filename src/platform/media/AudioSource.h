// An audio source: a clip by name, play from the start, stop, loop, mute. The world records
// every clip that starts playing, so headless runs and tests can tell what was heard.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class AudioSource : public Component {
    DD_COMPONENT(AudioSource)
  public:
    std::string clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }

    void onAwake() override;
    void describe(Describer& d) override;

  private:
    bool playing_ = false;
};

}  // namespace dd
