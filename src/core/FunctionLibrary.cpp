// The timed routines. The interpolating ones share one frame-counting scheme: progress starts
// at 0 and grows by the frame time over the duration, the value applied is the one for the
// clamped progress, and the routine ends at the first step that finds the progress at 1.
#include "core/FunctionLibrary.h"

#include <algorithm>
#include <limits>

#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {
namespace {

// 1 / time, where a time of 0 gives an infinite rate: the first step then reaches the end
// value at once (the fraction is clamped), without dividing by zero.
float rateFor(float time) {
    return time > 0.0f ? 1.0f / time : std::numeric_limits<float>::infinity();
}

float advance(float p, float rate, float dt) {
    if (rate == std::numeric_limits<float>::infinity()) {
        return 1.0f;
    }
    return p + dt * rate;
}

}  // namespace

Sequence FunctionLibrary::MoveElementBy(Node* element, Vec2 ammount, float time) {
    World& world = element->object().world();
    float p = 0.0f;
    float rate = rateFor(time);
    Vec2 start = element->position().xy();
    Vec2 end = start + ammount;
    while (p < 1.0f) {
        p = advance(p, rate, world.time.deltaTime());
        Vec2 at = lerp(start, end, std::min(p, 1.0f));
        element->localPosition = Vec3{at.x, at.y, 0.0f};
        element->markMoved();
        co_await nextFrame();
    }
}

Sequence FunctionLibrary::ScaleTo(Node* element, Vec2 endScale, float time) {
    World& world = element->object().world();
    float p = 0.0f;
    float rate = rateFor(time);
    Vec2 start = element->localScale.xy();
    while (p < 1.0f) {
        p = advance(p, rate, world.time.deltaTime());
        Vec2 s = lerp(start, endScale, std::min(p, 1.0f));
        element->localScale = Vec3{s.x, s.y, 0.0f};
        co_await nextFrame();
    }
}

Sequence FunctionLibrary::ChangeEnabledState(Object* go, bool state, float time) {
    World& world = go->world();
    float p = 0.0f;
    float rate = rateFor(time);
    while (p < 1.0f) {
        p = advance(p, rate, world.time.deltaTime());
        co_await nextFrame();
    }
    go->setActive(state);
}

Sequence FunctionLibrary::CallWithDelay(myDelegate del, float delay) {
    co_await seconds(delay);
    del();
}

Sequence FunctionLibrary::CallWithDelay(myDelegateInt del, int num, float delay) {
    co_await seconds(delay);
    del(num);
}

Sequence FunctionLibrary::FadeScreen(SpriteRenderer* overlay, float time, float to) {
    World& world = overlay->world();
    float p = 0.0f;
    float rate = rateFor(time);
    Color c0 = overlay->color;
    Color c1{c0.r, c0.g, c0.b, to};
    while (p < 1.0f) {
        p = advance(p, rate, world.time.deltaTime());
        overlay->color = lerp(c0, c1, std::min(p, 1.0f));
        co_await nextFrame();
    }
}

}  // namespace dd
