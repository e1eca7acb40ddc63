// The hints of the first runs and their gentle start, read from the run and the input; they
// write only the hint's widgets, the layers' pace values and the key "Hints Done".
#include "ui/FirstRunCoach.h"

#include <algorithm>

#include "core/LevelGenerator.h"
#include "layers/MovingLayer.h"
#include "layers/TorpedoLayer.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "player/PlayerManager.h"

namespace dd {

// Watches the run each frame and steers two separate things: the pace of three layers and one line
// of hint text. At start it copies the layers' own pace values and loads the learnt bits;
// setGentle later swaps the pace between those copies and the gentle values, so the copies must be
// taken before it first runs. Each frame then settles the pace first, next what the player has
// learnt, and last which text is shown. The bits in done_ are shared by all of this and go to the
// store as soon as one is added, so a hint once learnt does not return in later runs.
void FirstRunCoach::onStart() {
    if (obstacleLayer != nullptr) {
        obstaclePeriod_ = obstacleLayer->spawningRate;
        obstacleDelay_ = obstacleLayer->delayBeforeFirst;
    }
    if (firstStretchLayer != nullptr) {
        stretchDelayOff_ = firstStretchLayer->delayBeforeFirst;
        stretchPeriodOff_ = firstStretchLayer->spawningRate;
    }
    if (torpedoLayer != nullptr) {
        torpedoDelay_ = torpedoLayer->delayBeforeFirst;
        torpedoPeriod_ = torpedoLayer->spawningRate;
    }
    if (PreferenceStore* store = PreferenceStore::shared()) {
        done_ = store->getInt(kHintsKey, 0);
        if (!store->has(kHintsKey)) {
            // Written now, so that learning something mid-run changes a value and adds no key
            // (a running frame takes nothing from the heap).
            store->setInt(kHintsKey, done_);
        }
    }
    // Room for the longest of the five texts, so that changing the hint during a run fits in the
    // string it already has.
    if (hintText != nullptr) {
        hintText->text.reserve(std::max({holdText.size(), releaseText.size(), signText.size(),
                                         toggleHoldText.size(), toggleReleaseText.size()}));
    }
    if (hint != nullptr) {
        hint->setActive(false);
    }
}

// Called every frame while the game waits, so it acts only on a change. Each layer is optional and
// skipped when unset.
void FirstRunCoach::setGentle(bool on) {
    if (on == gentle_) {
        return;
    }
    gentle_ = on;
    if (obstacleLayer != nullptr) {
        obstacleLayer->spawningRate = on ? gentleObstaclePeriod : obstaclePeriod_;
        obstacleLayer->delayBeforeFirst = on ? gentleObstacleDelay : obstacleDelay_;
    }
    if (firstStretchLayer != nullptr) {
        // Off, its next beat never comes (the scene's endless values).
        firstStretchLayer->delayBeforeFirst = on ? stretchDelay : stretchDelayOff_;
        firstStretchLayer->spawningRate = on ? stretchPeriod : stretchPeriodOff_;
    }
    if (torpedoLayer != nullptr) {
        torpedoLayer->delayBeforeFirst = on ? gentleTorpedoDelay : torpedoDelay_;
        torpedoLayer->spawningRate = on ? gentleTorpedoPeriod : torpedoPeriod_;
    }
}

// Adds one bit to the set: with done_ at 1 (held), learning kReleased stores 3. A bit already
// there writes nothing.
void FirstRunCoach::learnt(int bit) {
    if ((done_ & bit) != 0) {
        return;
    }
    done_ |= bit;
    if (PreferenceStore* store = PreferenceStore::shared()) {
        store->setInt(kHintsKey, done_);  // durable with the game's next save
    }
}

// The signs are the children of the indicator container, and one active in the hierarchy is
// enough; a sign under an inactive parent does not count.
bool FirstRunCoach::signShown() const {
    if (torpedoLayer == nullptr || torpedoLayer->indicatorContainer == nullptr) {
        return false;
    }
    for (const Node* sign : torpedoLayer->indicatorContainer->children()) {
        if (sign->object().activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

void FirstRunCoach::onFrame() {
    if (levelGenerator == nullptr || player == nullptr) {
        return;
    }
    // Being paused is not enough, as a run can be paused too. The player must also be disabled and
    // alive, and the distance still 0, so a pause in the middle of a run does not switch the pace.
    const bool waiting = levelGenerator->Paused() && !levelGenerator->CanModifySpeed() &&
                         player->playerState == PlayerState::Disabled && !player->dead &&
                         levelGenerator->distance == 0.0f;
    if (waiting) {
        // Before the run starts its layers: a new save's run starts gently.
        const PreferenceStore* store = PreferenceStore::shared();
        // With gentleRuns at 5, stored counts 0 to 4 start gently and 5 does not. Without a store
        // the count is taken as 5, so the scene's own pace stays.
        const int runs = store != nullptr ? store->getInt("Runs Played", 0) : gentleRuns;
        setGentle(runs < gentleRuns);
    } else if (gentle_ && levelGenerator->distance >= gentleDistance) {
        // The comparison with gentleDistance holds on every later frame too, but gentle_ is false
        // by then and this is not reached again in the run.
        setGentle(false);
    }

    const bool running =
        !levelGenerator->Paused() && !player->dead && player->playerState == PlayerState::Enabled;
    const float dt = world().time.deltaTime();
    const char* say = nullptr;
    if (running) {
        // Times start afresh whenever running resumes, so a hold from before a pause or a crash
        // adds nothing.
        if (!wasRunning_) {
            heldFor_ = 0.0f;
            releasedFor_ = 0.0f;
        }
        const bool held = world().input.getButton("Fire1");
        if ((done_ & kHeld) == 0) {
            // Hold time adds up over several presses and is not cleared by letting go: 0.2 s and
            // then 0.15 s pass the 0.3 s needed.
            heldFor_ = held ? heldFor_ + dt : heldFor_;
            if (heldFor_ >= learnSeconds) {
                learnt(kHeld);
            }
        } else if ((done_ & kReleased) == 0) {
            // Unlike the hold, a release must be unbroken, as any press puts it back to 0. It is
            // timed only once the hold is learnt, because a player who has not pressed yet is also
            // releasing.
            releasedFor_ = held ? 0.0f : releasedFor_ + dt;
            if (releasedFor_ >= learnSeconds) {
                learnt(kReleased);
            }
        }
        if ((done_ & kSignExplained) == 0 && signShown()) {
            // Marked as learnt when the explanation begins, so the sign is explained once per save
            // even if the run ends before the time is up.
            learnt(kSignExplained);
            signLeft_ = signSeconds;
        }
        // The sign's text goes before the hold and release hints. Its time runs down only while
        // the run does, so a pause does not use it up.
        if (signLeft_ > 0.0f) {
            signLeft_ -= dt;
            say = signText.c_str();
        } else if ((done_ & kHeld) == 0) {
            say = world().input.thrustToggles() ? toggleHoldText.c_str() : holdText.c_str();
        } else if ((done_ & kReleased) == 0) {
            say = world().input.thrustToggles() ? toggleReleaseText.c_str() : releaseText.c_str();
        }
    }
    wasRunning_ = running;
    // Compared first, so the panel is switched only when it has to appear or disappear.
    if (hint != nullptr && hint->activeSelf() != (say != nullptr)) {
        hint->setActive(say != nullptr);
    }
    // `say` points into this component's own strings and is used within this frame only. The text
    // is left alone when the hint goes away, as its panel is hidden then.
    if (say != nullptr && hintText != nullptr && hintText->text != say) {
        hintText->text.assign(say);
    }
}

// Lists the values set in the scene. The learnt bits, the timers and the pace copies are left out,
// because onStart and onFrame work them out.
void FirstRunCoach::describe(Describer& d) {
    Component::describe(d);
    d.field("levelGenerator", levelGenerator);
    d.field("player", player);
    d.field("obstacleLayer", obstacleLayer);
    d.field("firstStretchLayer", firstStretchLayer);
    d.field("stretchDelay", stretchDelay);
    d.field("stretchPeriod", stretchPeriod);
    d.field("gentleObstacleDelay", gentleObstacleDelay);
    d.field("torpedoLayer", torpedoLayer);
    d.field("hint", hint);
    d.field("hintText", hintText);
    d.field("holdText", holdText);
    d.field("releaseText", releaseText);
    d.field("toggleHoldText", toggleHoldText);
    d.field("toggleReleaseText", toggleReleaseText);
    d.field("signText", signText);
    d.field("signSeconds", signSeconds);
    d.field("learnSeconds", learnSeconds);
    d.field("gentleRuns", gentleRuns);
    d.field("gentleDistance", gentleDistance);
    d.field("gentleObstaclePeriod", gentleObstaclePeriod);
    d.field("gentleTorpedoDelay", gentleTorpedoDelay);
    d.field("gentleTorpedoPeriod", gentleTorpedoPeriod);
}

}  // namespace dd
