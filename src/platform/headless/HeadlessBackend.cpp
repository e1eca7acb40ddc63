// The headless backend: the same game with no window and no sound.
// Input comes from scripts and tests, which write the world's Input directly.
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/scene/World.h"

namespace dd {

// Runs the game without a screen or speakers by counting requests and keeping a fixed table of
// voices. Starting a clip claims a slot and returns its id, stopping it sets the id back to 0, and
// the queries read the same table. An id of 0 marks a free slot throughout.
bool HeadlessBackend::pollInput(World& world) {
    (void)world;
    return true;
}

void HeadlessBackend::draw(World& world) {
    (void)world;
    ++framesDrawn_;
}

// The steady clock never runs backwards, but its starting point is arbitrary, so only differences
// between two readings mean anything.
double HeadlessBackend::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ScreenImage HeadlessBackend::capture(World& world) {
    ScreenImage img;
    img.width = world.screen.width;
    img.height = world.screen.height;
    // Three zero bytes per pixel make black. The cast comes first so that the product is computed
    // in size_t, not int.
    img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
    return img;
}

HeadlessBackend::HeadlessBackend() {
    for (Voice& v : voices_) {
        v.clip.reserve(48);  // a long run's sound allocates nothing
    }
}

int HeadlessBackend::playClip(std::string_view clip, bool loop, float volume) {
    (void)loop;
    (void)volume;
    ++clipsPlayed_;
    // A voice id is never 0 and grows with every start.
    nextVoice_ = nextVoice_ == std::numeric_limits<int>::max() ? 1 : nextVoice_ + 1;
    Voice* slot = &voices_[0];
    // The first free slot wins. With none free, the lowest id, normally the oldest start, is
    // overwritten, and that does not count as a stopped voice.
    for (Voice& v : voices_) {
        if (v.id == 0) {
            slot = &v;
            break;
        }
        if (v.id < slot->id) {
            slot = &v;
        }
    }
    slot->id = nextVoice_;
    slot->clip.assign(clip);
    return nextVoice_;
}

void HeadlessBackend::stopVoice(int voice) {
    for (Voice& v : voices_) {
        // Without the test for 0, stopping voice 0 would match a free slot and be counted.
        if (voice != 0 && v.id == voice) {
            v.id = 0;
            ++voicesStopped_;
            return;
        }
    }
}

void HeadlessBackend::setVolumes(float music, float effects) {
    musicVolume_ = music;
    effectsVolume_ = effects;
}

bool HeadlessBackend::sounding(int voice) const {
    return voice != 0 && std::any_of(voices_.begin(), voices_.end(),
                                     [voice](const Voice& v) { return v.id == voice; });
}

std::vector<std::string> HeadlessBackend::soundingClips() const {
    std::vector<const Voice*> live;
    for (const Voice& v : voices_) {
        if (v.id != 0) {
            live.push_back(&v);
        }
    }
    // Slots are reused, so table order is not starting order; ids grow with each start, so sorting
    // by them restores it.
    std::sort(live.begin(), live.end(),
              [](const Voice* a, const Voice* b) { return a->id < b->id; });
    std::vector<std::string> out;
    for (const Voice* v : live) {
        out.push_back(v->clip);
    }
    return out;
}

}  // namespace dd
