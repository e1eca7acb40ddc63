// The audio source channel: recording what starts playing and handing voices to the backend.
// Fields are described here too, next to the behaviour they drive.
#include "platform/media/AudioSource.h"

#include "platform/Backend.h"
#include "platform/files/Describe.h"
#include "platform/scene/World.h"

namespace dd {

AudioSource::~AudioSource() {
    stop();
}

void AudioSource::play() {
    if (clip.empty()) {
        return;
    }
    Backend* backend = world().backend();
    if (voice_ != 0 && backend != nullptr) {
        backend->stopVoice(voice_);
    }
    voice_ = 0;
    playing_ = true;
    ++plays_;
    world().recordClip(clip);
    if (!mute && backend != nullptr) {
        voice_ = backend->playClip(clip, loop, volume);
    }
}

void AudioSource::stop() {
    if (voice_ != 0) {
        if (Backend* backend = world().backend(); backend != nullptr) {
            backend->stopVoice(voice_);
        }
        voice_ = 0;
    }
    playing_ = false;
}

void AudioSource::onStart() {
    if (playOnAwake) {
        play();
    }
}

void AudioSource::describe(Describer& d) {
    Component::describe(d);
    d.field("clip", clip);
    d.field("loop", loop);
    d.field("mute", mute);
    d.field("volume", volume);
    d.field("playOnAwake", playOnAwake);
}

}  // namespace dd
