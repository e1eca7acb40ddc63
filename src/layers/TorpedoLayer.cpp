// Torpedo spawns: warning signs at random heights, then one torpedo per sign launched from the
// start line at that sign's height once the warning time has passed.
#include "layers/TorpedoLayer.h"

#include <algorithm>

#include "core/Progress.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

void TorpedoLayer::onStart() {
    canSpawn = true;
    activeIndicators.clear();
    inactiveIndicators.clear();
    if (indicatorContainer == nullptr) {
        Log::warning("TorpedoLayer '%s': no indicatorContainer set, no warning signs",
                     LogName(object().name).c_str());
    } else {
        activeIndicators.reserve(indicatorContainer->childCount());
        inactiveIndicators.reserve(indicatorContainer->childCount());
        for (Node* child : indicatorContainer->children()) {
            inactiveIndicators.push_back(&child->object());
        }
    }
    StartUp();
}

void TorpedoLayer::SpawnElement(bool inMiddle) {
    (void)inMiddle;
    if (!canSpawn) {
        return;
    }
    int n = world().random.range(minTorpedoes, maxTorpedoes + 1);
    for (int i = 0; i < n; ++i) {
        if (inactiveIndicators.empty()) {
            // No sign can come free inside this loop, so the rest of this spawn is skipped too.
            if (!signsEmptyLogged) {
                signsEmptyLogged = true;
                Log::warning("TorpedoLayer '%s': no free warning sign, torpedo skipped",
                             LogName(object().name).c_str());
            }
            return;
        }
        Object* sign = inactiveIndicators.front();
        inactiveIndicators.erase(inactiveIndicators.begin());
        activeIndicators.push_back(sign);
        float yPos = world().random.range(minPosY, maxPosY);
        // The sign takes its base height when it is activated, so it is moved first.
        sign->node.setPosition(Vec3(sign->node.position().x, yPos, 0.0f));
        sign->setActive(true);
        run(ShowIndicator(sign, yPos), "ShowIndicator");
    }
}

void TorpedoLayer::Reset() {
    stopAllSequences();
    while (!activeIndicators.empty()) {
        Object* sign = activeIndicators.front();
        sign->setActive(false);
        inactiveIndicators.push_back(sign);
        activeIndicators.erase(activeIndicators.begin());
    }
    MovingLayer::Reset();
}

void TorpedoLayer::EnableSpawning(bool newState) {
    canSpawn = newState;
}

Sequence TorpedoLayer::ShowIndicator(Object* indicator, float yPos) {
    float p = 0.0f;
    float rate = 1.0f / indicatorTime;
    while (p < 1.0f) {
        if (!paused) {
            p = AddProgress(p, world().time.deltaTime(), rate);
        }
        co_await nextFrame();
    }
    indicator->setActive(false);
    inactiveIndicators.push_back(indicator);
    auto it = std::find(activeIndicators.begin(), activeIndicators.end(), indicator);
    if (it != activeIndicators.end()) {
        activeIndicators.erase(it);
    }
    SpawnTorpedo(yPos);
}

void TorpedoLayer::SpawnTorpedo(float yPos) {
    if (inactive.empty()) {
        PoolEmpty();
        return;
    }
    Node* torpedo = inactive.front();
    torpedo->setPosition(Vec3(startAt, yPos, 0.0f));
    SwitchOn(torpedo->object());
    if (Node* fire = torpedo->child("TorpedoFire")) {
        fire->object().setActive(true);
    }
    inactive.erase(inactive.begin());
    activeElements.push_back(torpedo);
    torpedo->object().setActive(true);
}

void TorpedoLayer::describe(Describer& d) {
    MovingLayer::describe(d);
    d.field("indicatorContainer", indicatorContainer);
    d.field("minPosY", minPosY);
    d.field("maxPosY", maxPosY);
    // A negative warning time would hold its sign for good.
    d.field("indicatorTime", indicatorTime, {.min = 0.0});
    d.field("minTorpedoes", minTorpedoes, {.min = 0, .max = kMaxTorpedoes});
    d.field("maxTorpedoes", maxTorpedoes, {.min = 0, .max = kMaxTorpedoes});
}

}  // namespace dd
