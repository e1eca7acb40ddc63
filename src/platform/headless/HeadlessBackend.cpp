// The headless backend: the same game with no window and no sound.
// Input comes from scripts and tests, which write the world's Input directly.
#include "platform/headless/HeadlessBackend.h"

#include "platform/scene/World.h"

namespace dd {

bool HeadlessBackend::pollInput(World& world) {
    (void)world;
    return true;
}

void HeadlessBackend::draw(World& world) {
    (void)world;
    ++framesDrawn_;
}

ScreenImage HeadlessBackend::capture(World& world) {
    ScreenImage img;
    img.width = world.screen.width;
    img.height = world.screen.height;
    img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
    return img;
}

void HeadlessBackend::playClip(std::string_view clip, bool loop, float volume) {
    (void)clip;
    (void)loop;
    (void)volume;
    ++clipsPlayed_;
}

void HeadlessBackend::stopClip(std::string_view clip) {
    (void)clip;
}

}  // namespace dd
