// Coin and explosion effects: a pool that grows from the two templates only when no parked
// effect of a kind is free, drifting with the world while each plays for 2 seconds.
#include "layers/ParticleLayer.h"

#include <algorithm>

#include "core/Progress.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

namespace {
// Room for the copies a run makes before the lists would have to grow.
constexpr std::size_t kSpareCopies = 32;
// The x where finished and reset effects wait, switched off; their y is left as it was.
constexpr float kParkedX = -12.0f;
}  // namespace

void ParticleLayer::onStart() {
    paused = true;
    speedMultiplier = 1.0f;
    activeElements.clear();
    inactive.clear();
    // Without a container the pool starts empty, and effects can come only from the templates.
    std::size_t pool = container != nullptr ? container->childCount() : 0;
    activeElements.reserve(pool + kSpareCopies);
    inactive.reserve(pool + kSpareCopies);
    if (container != nullptr) {
        for (Node* child : container->children()) {
            // Play finds a child by its object name, so one named neither CoinParticle nor
            // ExplosionParticle stays parked for good.
            inactive.push_back(child);
        }
    }
}

void ParticleLayer::onFrame() {
    if (paused) {
        return;
    }
    float dt = world().time.deltaTime();
    for (Node* effect : activeElements) {
        effect->translate(Vec3(-1.0f, 0.0f, 0.0f) * startingSpeed * speedMultiplier * dt);
    }
}

void ParticleLayer::StartGenerating() {
    paused = false;
}

void ParticleLayer::AddCoinParticle(Vec2 position) {
    Play("CoinParticle", coinTemplate, position);
}

void ParticleLayer::AddExplosion(Vec2 position) {
    Play("ExplosionParticle", explosionTemplate, position);
}

void ParticleLayer::SetPauseState(bool state) {
    paused = state;
}

void ParticleLayer::UpdateSpeedMultiplier(float n) {
    speedMultiplier = n;
}

void ParticleLayer::Reset() {
    paused = true;
    // Has to come before the parking: a PlayParticle left running would later call RemoveElement
    // on an effect already parked and list it as inactive twice.
    stopAllSequences();
    for (Node* effect : activeElements) {
        effect->setPosition(Vec3(kParkedX, effect->position().y, 0.0f));
        effect->object().setActive(false);
        inactive.push_back(effect);
    }
    activeElements.clear();
}

void ParticleLayer::Play(std::string_view name, Object* tmpl, Vec2 position) {
    Node* effect = nullptr;
    for (Node* parked : inactive) {
        if (parked->object().name == name) {
            effect = parked;
            break;
        }
    }
    if (effect == nullptr) {
        if (tmpl == nullptr) {
            if (!missingTemplateLogged) {
                missingTemplateLogged = true;
                Log::warning("ParticleLayer '%s': no free '%s' and no template to copy",
                             LogName(object().name).c_str(), LogName(name).c_str());
            }
            // The effect is skipped, and the run goes on without it.
            return;
        }
        effect = SpawnNewParticle(tmpl);
    }
    AddElement(effect, position);
}

void ParticleLayer::AddElement(Node* item, Vec2 pos) {
    item->setPosition(Vec3(pos.x, pos.y, 0.0f));
    item->object().setActive(true);
    // A reused effect and a new copy both arrive in the inactive list, so one path serves both.
    // Leaving the item there would let Play hand it out again while it is still playing.
    auto it = std::find(inactive.begin(), inactive.end(), item);
    if (it != inactive.end()) {
        inactive.erase(it);
    }
    activeElements.push_back(item);
    run(PlayParticle(item, 2.0f), "PlayParticle");
}

void ParticleLayer::RemoveElement(Node* item) {
    item->setPosition(Vec3(kParkedX, item->position().y, 0.0f));
    auto it = std::find(activeElements.begin(), activeElements.end(), item);
    if (it != activeElements.end()) {
        activeElements.erase(it);
    }
    inactive.push_back(item);
    item->object().setActive(false);
}

Node* ParticleLayer::SpawnNewParticle(Object* tmpl) {
    Object& copy = world().instantiate(*tmpl, &node());
    // The name is what makes the copy reusable. The template must itself carry the name Play
    // searches for, or its copies would never be found again and each effect would add another.
    copy.name = tmpl->name;
    inactive.push_back(&copy.node);
    return &copy.node;
}

// Owns one effect from its start to its return to the pool. An object without an emitter still
// drifts, times out and is parked.
Sequence ParticleLayer::PlayParticle(Node* particle, float time) {
    ParticleEmitter* emitter = particle->object().get<ParticleEmitter>();
    if (emitter != nullptr) {
        emitter->play();
    }
    float p = 0.0f;
    float r = 1.0f / time;
    while (p < 1.0f) {
        // A pause holds the effect's time as well as its drift. The speed multiplier is left out,
        // so a faster run does not shorten an effect: at 2 s, r is 0.5 and a 0.02 s frame adds
        // 0.01, about 100 frames in all.
        if (!paused) {
            p = AddProgress(p, world().time.deltaTime(), r);
        }
        co_await nextFrame();
    }
    if (emitter != nullptr) {
        emitter->stop();
        // Drops the particles still alive before the effect is parked, so that its next use starts
        // empty.
        emitter->clear();
    }
    RemoveElement(particle);
}

void ParticleLayer::describe(Describer& d) {
    Component::describe(d);
    d.field("container", container);
    d.field("coinTemplate", coinTemplate);
    d.field("explosionTemplate", explosionTemplate);
    d.field("startingSpeed", startingSpeed);
}

}  // namespace dd
