// The vehicle's hit blink and its wreck, read from the flags the player's rules set; it changes
// only the vehicle's colour and plays one burst, never the game's state.
#include "ui/HitFlash.h"

#include <cmath>

#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "save/Settings.h"

namespace dd {

void HitFlash::onStart() {
    if (renderer != nullptr) {
        normal_ = renderer->color;
    }
}

void HitFlash::onFrame() {
    if (renderer == nullptr || animator == nullptr) {
        return;
    }
    const bool dead = animator->getBool("dead");
    if (dead && !wasDead_ && lastHeartBurst != nullptr) {
        lastHeartBurst->play();
    }
    wasDead_ = dead;
    if (dead) {
        renderer->color = wreckColor;
        hitTime_ = 0.0f;
        return;
    }
    const bool hit = animator->getBool("Killed");
    if (hit && !wasHit_ && hitBurst != nullptr) {
        hitBurst->play();
    }
    wasHit_ = hit;
    if (hit) {
        // Red on the first beat, so the hit shows in the frame it happens. A player who asked
        // for reduced motion gets the red without the blinking.
        const float beat = hitTime_ * blinksPerSecond;
        const bool red = Settings::reducedMotion || std::fmod(beat, 1.0f) < 0.5f;
        renderer->color = red ? hitColor : normal_;
        hitTime_ += world().time.deltaTime();
        return;
    }
    renderer->color = normal_;
    hitTime_ = 0.0f;
}

void HitFlash::describe(Describer& d) {
    Component::describe(d);
    d.field("renderer", renderer);
    d.field("animator", animator);
    d.field("hitBurst", hitBurst);
    d.field("lastHeartBurst", lastHeartBurst);
    d.field("hitColor", hitColor);
    d.field("wreckColor", wreckColor);
    d.field("blinksPerSecond", blinksPerSecond);
}

}  // namespace dd
