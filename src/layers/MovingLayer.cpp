// The obstacle layer's pool, scrolling, recycling and spawn rhythm, shared by the torpedo and
// power-up layers that derive from it.
#include "layers/MovingLayer.h"

#include <algorithm>

#include "core/Progress.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

// Runs a fixed pool of scene nodes as an endless belt. Start-up puts the container's children in
// the inactive list; a spawn moves a random one to the active list, onFrame scrolls the active
// ones left, and the oldest returns to the pool once an element passes resetAt. The rhythm is a
// chain of sequences: StartGenerating waits out a first delay, then each Generator run spawns,
// waits one beat and starts the next. The paused flag holds both the scrolling and the rhythm,
// while Reset ends the chain and refills the pool.
void MovingLayer::onStart() {
    StartUp();
}

void MovingLayer::StartUp() {
    paused = true;
    speedMultiplier = 1.0f;
    activeElements.clear();
    inactive.clear();
    if (container == nullptr) {
        Log::warning("MovingLayer '%s': no container set, the layer has no elements",
                     LogName(object().name).c_str());
    } else {
        // Both lists can hold the whole pool, so spawning and recycling never allocate.
        activeElements.reserve(container->childCount());
        inactive.reserve(container->childCount());
        for (Node* child : container->children()) {
            inactive.push_back(child);
        }
    }
    // This element stands still at x 0 at first, since the layer stays paused until
    // StartGenerating.
    if (generateInMiddle) {
        SpawnElement(true);
    }
}

void MovingLayer::onFrame() {
    if (paused) {
        return;
    }
    float dt = world().time.deltaTime();
    for (Node* element : activeElements) {
        element->translate(Vec3(-1.0f, 0.0f, 0.0f) * startingSpeed * speedMultiplier * dt);
        if (element->position().x < resetAt) {
            // Only noted here: erasing from activeElements inside this loop would invalidate its
            // iterators.
            removeLast = true;
        }
    }
    // Only the oldest goes each frame; a second element past the edge waits for the next frame.
    if (removeLast) {
        removeLast = false;
        RemoveElement(activeElements.front());
    }
}

void MovingLayer::StartGenerating() {
    paused = false;
    run(SpawnDelayedElement(delayBeforeFirst), "SpawnDelayedElement");
}

void MovingLayer::SpawnElement(bool inMiddle) {
    if (inactive.empty()) {
        PoolEmpty();
        return;
    }
    auto index =
        static_cast<std::size_t>(world().random.range(0, static_cast<int>(inactive.size())));
    Node* element = inactive[index];
    // Otherwise the element appears where it was parked, which after its first use is startAt.
    if (inMiddle) {
        element->setPosition(Vec3(0.0f, element->position().y, 0.0f));
    }
    element->object().setActive(true);
    inactive.erase(inactive.begin() + static_cast<std::ptrdiff_t>(index));
    activeElements.push_back(element);
}

void MovingLayer::SetPauseState(bool newState) {
    paused = newState;
}

void MovingLayer::Reset() {
    paused = true;
    // Without this, a waiting delay or beat would live on, and the next StartGenerating would add
    // a second chain and double the spawns.
    stopAllSequences();
    for (Node* element : activeElements) {
        element->setPosition(Vec3(startAt, element->position().y, 0.0f));
        if (childCheck) {
            EnableChild(element);
        }
        element->object().setActive(false);
        inactive.push_back(element);
    }
    activeElements.clear();
    if (generateInMiddle) {
        SpawnElement(true);
    }
}

void MovingLayer::UpdateSpeedMultiplier(float n) {
    speedMultiplier = n;
}

void MovingLayer::PoolEmpty() {
    if (!poolEmptyLogged) {
        poolEmptyLogged = true;
        Log::warning("%s '%s': pool empty, spawn skipped", typeName(),
                     LogName(object().name).c_str());
    }
}

void MovingLayer::SwitchOn(Object& o) {
    if (auto* renderer = o.get<SpriteRenderer>()) {
        renderer->enabled = true;
    }
    if (auto* collider = o.get<Collider>()) {
        collider->enabled = true;
    }
}

void MovingLayer::RemoveElement(Node* item) {
    if (childCheck) {
        EnableChild(item);
    }
    auto it = std::find(activeElements.begin(), activeElements.end(), item);
    if (it != activeElements.end()) {
        activeElements.erase(it);
    }
    // The item must come from the active list: it is added without a check, so one already parked
    // would be in the pool twice.
    inactive.push_back(item);
    item->object().setActive(false);
    item->setPosition(Vec3(startAt, item->position().y, 0.0f));
}

// Reaches direct children only. Without it, a child switched off by a contact would still be off
// on the element's next trip.
void MovingLayer::EnableChild(Node* element) {
    for (Node* child : element->children()) {
        SwitchOn(child->object());
    }
}

Sequence MovingLayer::SpawnDelayedElement(float time) {
    float p = 0.0f;
    float r = 1.0f / time;
    while (p < 1.0f) {
        if (!paused) {
            p = AddProgress(p, world().time.deltaTime(), r);
        }
        co_await nextFrame();
    }
    run(Generator(), "Generator");
}

Sequence MovingLayer::Generator() {
    SpawnElement(false);
    float p = 0.0f;
    // spawningRate is the seconds between spawns at a multiplier of 1: with 2, r is 0.5, and a
    // multiplier of 1.6 shortens the beat to 1.25 s.
    float r = 1.0f / spawningRate;
    // Counted frame by frame, so that a pause or a new multiplier takes effect in the middle of a
    // beat.
    while (p < 1.0f) {
        if (!paused) {
            p = AddProgress(p, world().time.deltaTime(), r, speedMultiplier);
        }
        co_await nextFrame();
    }
    // The next beat starts from zero: whatever progress went past 1 is dropped.
    run(Generator(), "Generator");
}

void MovingLayer::describe(Describer& d) {
    Component::describe(d);
    d.field("container", container);
    d.field("startingSpeed", startingSpeed);
    d.field("startAt", startAt);
    // Negative times would stop the rhythm for good.
    d.field("spawningRate", spawningRate, {.min = 0.0});
    d.field("resetAt", resetAt);
    d.field("delayBeforeFirst", delayBeforeFirst, {.min = 0.0});
    d.field("childCheck", childCheck);
    d.field("generateInMiddle", generateInMiddle);
}

}  // namespace dd
