// The engine's own component types: drawing, widgets, animation and particles, their described
// fields, and the registration of every engine type with the scene loader.
#include <algorithm>
#include <cmath>

#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

// Implements how engine components describe themselves, how widgets are placed and tapped, and how
// buttons, animator flags and particle emitters keep their state. A describe() here calls its base
// class first, so inherited fields come before its own. A tap test goes through Widget::placement,
// which starts from the node and lets the nearest Anchor shift the result. Button::bind stores the
// call that press() later makes. registerEngineComponents adds the types to the registry, which
// creates them by name.
void SpriteRenderer::describe(Describer& d) {
    Component::describe(d);
    d.field("sprite", sprite);
    d.field("color", color);
    d.field("sortingLayer", sortingLayer, drawingLayers());
    d.field("sortingOrder", sortingOrder);
    d.field("size", size);
    d.field("textureOffset", textureOffset);
    d.field("textureScale", textureScale);
}

bool WidgetPlacement::contains(Vec2 p) const {
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    return p.x >= centre.x - hw && p.x <= centre.x + hw && p.y >= centre.y - hh &&
           p.y <= centre.y + hh;
}

// Maps at from 0..1 to -1..1 and moves the centre by that share of the margin: with a margin of
// 10, at.x of 0 gives -10, 0.5 gives 0 and 1 gives +10. Filling adds the margin on both sides, and
// only for the widget on the Anchor's own node, so widgets below it move without growing.
void Anchor::apply(WidgetPlacement& placement, Vec2 margin, bool own) const {
    placement.centre.x += (at.x * 2.0f - 1.0f) * margin.x;
    placement.centre.y += (at.y * 2.0f - 1.0f) * margin.y;
    if (fill && own) {
        placement.size.x += 2.0f * margin.x;
        placement.size.y += 2.0f * margin.y;
    }
}

void Anchor::describe(Describer& d) {
    Component::describe(d);
    d.field("at", at);
    d.field("fill", fill);
}

WidgetPlacement Widget::placement() const {
    WidgetPlacement at;
    at.look = lookOf(object());
    const Vec3 c = node().position();
    const Vec3 s = node().lossyScale();
    at.centre = c.xy() + at.look.offset;
    // abs keeps the size positive under a mirroring negative scale; with a negative size
    // contains() would reject every point.
    at.size = {std::abs(size.x * s.x * at.look.scale.x), std::abs(size.y * s.y * at.look.scale.y)};
    // The walk starts at the widget's own node and stops at the nearest Anchor, so nested anchors
    // do not add up.
    for (const Node* n = &node(); n != nullptr; n = n->parent()) {
        if (const auto* a = n->object().get<Anchor>(); a != nullptr) {
            a->apply(at, world().screen.canvasMargin(), n == &node());
            break;
        }
    }
    return at;
}

bool Widget::takesTapAt(Vec2 p) const {
    if (!enabled || empty()) {
        return false;
    }
    const WidgetPlacement at = placement();
    if (at.look.alpha <= 0.001f || at.size.x <= 0.0f || at.size.y <= 0.0f || !at.contains(p)) {
        return false;
    }
    // One Animator on this node or above it that aims to be hidden is enough to refuse the tap,
    // even while the widget's alpha is still above the threshold.
    for (const Node* n = &node(); n != nullptr; n = n->parent()) {
        if (const auto* a = n->object().get<Animator>(); a != nullptr && a->aimsHidden()) {
            return false;
        }
    }
    return true;
}

void Widget::describe(Describer& d) {
    Component::describe(d);
    d.field("size", size);
    d.field("color", color);
}

void Text::describe(Describer& d) {
    Widget::describe(d);
    d.field("text", text);
    d.field("fontSize", fontSize, {.min = kMinFontSize, .max = kMaxFontSize});
    d.field("alignment", alignment);
}

void Image::describe(Describer& d) {
    Widget::describe(d);
    d.field("sprite", sprite);
    d.field("fillAmount", fillAmount, {.min = 0.0, .max = 1.0});
}

void Button::bind(Component& target, const OperationInfo& op, OpArg arg) {
    target_ = &target;
    operationName_ = op.name;
    invoke_ = op.invoke;
    arg_ = std::move(arg);
}

void Button::unbind() {
    target_ = nullptr;
    operationName_ = nullptr;
    invoke_ = nullptr;
    arg_ = {};
}

void Button::press() {
    if (!interactable || !object().activeInHierarchy() || !enabled) {
        return;
    }
    ++presses_;
    // The press is counted even with nothing bound. bind() and unbind() set invoke_ and target_
    // together, so testing invoke_ also covers target_.
    if (invoke_ != nullptr) {
        invoke_(*target_, arg_);
    }
}

void Button::describe(Describer& d) {
    Widget::describe(d);
    d.field("interactable", interactable);
}

void Animator::setBool(std::string_view flag, bool value) {
    for (Flag& f : flags_) {
        if (f.name == flag) {
            f.value = value;
            // Counts every write, even one that repeats the value; a new flag starts at 1 for the
            // write that creates it.
            ++f.writes;
            return;
        }
    }
    flags_.push_back({std::string(flag), value, 1});
}

bool Animator::getBool(std::string_view flag) const {
    for (const Flag& f : flags_) {
        if (f.name == flag) {
            return f.value;
        }
    }
    // An unknown flag reads as false; hasFlag() tells it from one that was set to false.
    return false;
}

bool Animator::hasFlag(std::string_view flag) const {
    return std::any_of(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == flag; });
}

int Animator::writes(std::string_view flag) const {
    for (const Flag& f : flags_) {
        if (f.name == flag) {
            return f.writes;
        }
    }
    return 0;
}

void Animator::copyExtra(const Component& source) {
    poses = static_cast<const Animator&>(source).poses;
}

void Animator::describe(Describer& d) {
    Component::describe(d);
    // A negative speed would hold every tween short of its pose for good.
    d.field("speed", speed, {.min = 0.0});
}

void ParticleEmitter::play() {
    playing_ = true;
    paused_ = false;
    ++plays_;
}
// Leaves playing_ as it is, whereas stop() clears both flags and play() lifts the pause.
void ParticleEmitter::pause() {
    paused_ = true;
}
void ParticleEmitter::stop() {
    playing_ = false;
    paused_ = false;
}
void ParticleEmitter::clear() {
    ++clears_;
}

int ParticleEmitter::burstMade() const {
    if (burst <= 0) {
        return 0;
    }
    // density is not a described field, so no limits from describe() cover it and it is clamped
    // here.
    const float share = std::clamp(density, 0.0f, 1.0f);
    // A burst of 10 at density 0.25 gives 2.5, which lround takes to 3; at density 0 the result is
    // still 1, whereas rateMade() falls to 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(burst) * share)));
}

float ParticleEmitter::rateMade() const {
    return rate * std::clamp(density, 0.0f, 1.0f);
}

void ParticleEmitter::onAwake() {
    if (playOnAwake) {
        play();
    }
}

void ParticleEmitter::describe(Describer& d) {
    Component::describe(d);
    d.field("rate", rate, {.min = 0.0, .max = kMaxRate});
    d.field("burst", burst, {.min = 0.0, .max = kMaxParticles});
    d.field("lifetime", lifetime);
    d.field("speed", speed);
    d.field("size", size);
    d.field("color", color);
    d.field("looping", looping);
    d.field("duration", duration);
    d.field("playOnAwake", playOnAwake);
}

void registerPhysicsComponents();

void registerEngineComponents() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ComponentRegistry::add<SpriteRenderer>(SpriteRenderer::kTypeName);
    ComponentRegistry::add<Text>(Text::kTypeName);
    ComponentRegistry::add<Image>(Image::kTypeName);
    ComponentRegistry::add<Button>(Button::kTypeName);
    ComponentRegistry::add<Anchor>(Anchor::kTypeName);
    ComponentRegistry::add<Animator>(Animator::kTypeName);
    ComponentRegistry::add<ParticleEmitter>(ParticleEmitter::kTypeName);
    ComponentRegistry::add<AudioSource>(AudioSource::kTypeName);
    registerPhysicsComponents();
}

}  // namespace dd
