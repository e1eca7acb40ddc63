// The background scroll: advances the renderer's horizontal texture offset at the run's pace and
// wraps it back by one texture width when it passes 1.
#include "layers/ScrollingLayer.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "save/Settings.h"

namespace dd {

void ScrollingLayer::onStart() {
    speedMultiplier = 1.0f;
    paused = true;
    if (mainRenderer == nullptr) {
        Log::warning("ScrollingLayer '%s': no mainRenderer set, the background will not scroll",
                     LogName(object().name).c_str());
    }
}

void ScrollingLayer::onFrame() {
    if (paused || mainRenderer == nullptr || (stillWithReducedMotion && Settings::reducedMotion)) {
        return;
    }
    offset = mainRenderer->textureOffset;
    float x = offset.x + (startingSpeed * speedMultiplier) * world().time.deltaTime();
    // One subtraction only: the texture repeats, so a landing on exactly 1 looks like 0 anyway.
    if (x > 1.0f) {
        x = x - 1.0f;
    }
    offset.x = x;
    mainRenderer->textureOffset = Vec2{x, offset.y};
}

void ScrollingLayer::SetPauseState(bool state) {
    paused = state;
}

void ScrollingLayer::UpdateSpeedMultiplier(float n) {
    speedMultiplier = n;
}

void ScrollingLayer::describe(Describer& d) {
    Component::describe(d);
    d.field("mainRenderer", mainRenderer);
    d.field("startingSpeed", startingSpeed);
    d.field("stillWithReducedMotion", stillWithReducedMotion);
}

}  // namespace dd
