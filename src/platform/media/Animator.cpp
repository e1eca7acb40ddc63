// The animator's tween and the animated look of an object: what the window draws and what the
// pointer dispatch tests, computed in one place.
#include "platform/media/Animator.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

namespace {

// Eases an object's look towards the pose its flags select and combines the looks up the parent
// chain. Each frame the flags are resolved to a pose index, a changed index starts a new tween
// from the current look, and progress runs from 0 to 1. The curve is a cubic that starts fast and
// settles: halfway through the time it has covered 0.875 of the way.
float easeOut(float p) {
    float q = 1.0f - std::clamp(p, 0.0f, 1.0f);
    return 1.0f - q * q * q;
}

// Null stands for the rest pose, a default AnimatorPose. The sprite stays empty here; lookOf()
// fills it in.
Look lookAt(const AnimatorPose* pose) {
    const AnimatorPose rest{};
    const AnimatorPose& p = pose != nullptr ? *pose : rest;
    return {p.offset, p.scale, p.alpha, p.rotation, {}};
}

// There is no early exit, so a later match replaces an earlier one. An unset flag reads as false
// and therefore matches a pose whose value is false.
int aimedIndex(const Animator& a) {
    int target = -1;
    for (std::size_t i = 0; i < a.poses.size(); ++i) {
        if (a.getBool(a.poses[i].flag) == a.poses[i].value) {
            target = static_cast<int>(i);
        }
    }
    return target;
}

}  // namespace

const AnimatorPose* Animator::aimedPose() const {
    int i = aimedIndex(*this);
    return i >= 0 ? &poses[static_cast<std::size_t>(i)] : nullptr;
}

bool Animator::aimsHidden() const {
    const AnimatorPose* p = aimedPose();
    return p != nullptr && (p->alpha <= 0.001f || p->scale.x == 0.0f || p->scale.y == 0.0f);
}

Look Animator::pose() const {
    // Also covers a stored index left past the end after poses was replaced by a shorter list.
    if (target_ == -2 || target_ >= static_cast<int>(poses.size())) {
        return lookAt(aimedPose());
    }
    return now_;
}

void Animator::advance(float dt) {
    const int target = aimedIndex(*this);
    const AnimatorPose* to = target >= 0 ? &poses[static_cast<std::size_t>(target)] : nullptr;
    const Look aim = lookAt(to);
    if (target_ == -2 || target_ >= static_cast<int>(poses.size())) {
        // First sight (or poses replaced): no tween from nowhere.
        target_ = target;
        progress_ = 1.0f;
        now_ = aim;
    } else if (target != target_) {
        // Starting from the current look, even in mid-tween, avoids a visible jump.
        from_ = now_;
        target_ = target;
        progress_ = 0.0f;
    }
    // A time of zero or less completes at once and avoids the division. With dt 0.05, speed 1 and
    // time 0.25, progress grows by 0.2 a call.
    const float time = to != nullptr ? std::max(0.0f, to->tweenTime) : AnimatorPose{}.tweenTime;
    progress_ = time > 0.0f ? std::min(1.0f, progress_ + dt * speed / time) : 1.0f;
    if (progress_ >= 1.0f) {
        // Copying the aim lands exactly on it, and a finished tween keeps following later edits to
        // that pose.
        now_ = aim;
        return;
    }
    const float k = easeOut(progress_);
    now_.offset = lerp(from_.offset, aim.offset, k);
    now_.scale = lerp(from_.scale, aim.scale, k);
    now_.alpha = lerp(from_.alpha, aim.alpha, k);
    now_.rotation = lerp(from_.rotation, aim.rotation, k);
}

void Animator::onFrame() {
    if (!poses.empty()) {
        advance(world().time.frameDelta());
    }
}

Look lookOf(const Object& object) {
    Look l;
    for (const Node* n = &object.node; n != nullptr; n = n->parent()) {
        const auto* a = n->object().get<Animator>();
        if (a == nullptr || a->poses.empty()) {
            continue;
        }
        const Look p = a->pose();
        // Offsets are summed as they are; an ancestor's scale or rotation does not alter them.
        l.offset = l.offset + p.offset;
        l.scale = {l.scale.x * p.scale.x, l.scale.y * p.scale.y};
        l.alpha *= p.alpha;
        l.rotation += p.rotation;
        // An ancestor's pose moves and fades this object but does not change its sprite.
        if (n == &object.node) {
            if (const AnimatorPose* aimed = a->aimedPose(); aimed != nullptr) {
                // This is a view into the pose's own string, so it is valid only while that pose
                // stays in place unchanged.
                l.sprite = aimed->sprite;
            }
        }
    }
    return l;
}

}  // namespace dd
