// Timing the run, the best distance's marker and the finish menu's best line. The marker's place
// comes from the distance itself, never from moving it frame by frame, so it sits exactly where
// the vehicle crosses the best whatever pauses, slow-downs and extra speed came before.
#include "ui/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/AudioManager.h"
#include "core/LevelGenerator.h"
#include "layers/MovingLayer.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "save/PlayRecord.h"
#include "save/SaveManager.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

constexpr const char* kVisible = "Visible";

}  // namespace

void RunRecorder::onStart() {
    // Every key of the record of play is in the store from here on, so counting during a run
    // changes a value and never adds a key.
    PlayRecord::Load();
    PlayRecord::Store();
    if (marker != nullptr) {
        marker->setActive(false);
    }
}

void RunRecorder::onFrame() {
    bool inPlay = guiManager != nullptr && guiManager->InPlayMode();
    if (inPlay && !running && !finished) {
        BeginRun();
    } else if (!inPlay && (running || finished)) {
        EndRun();
    }
    if (!running || levelGenerator == nullptr) {
        return;
    }
    if (!levelGenerator->Paused()) {
        runSeconds += world().time.deltaTime();
    }
    PlaceMarker();
}

void RunRecorder::BeginRun() {
    running = true;
    passed = false;
    runSeconds = 0.0f;
    target = std::max(SaveManager::bestDistance, 0);
    if (target > 0 && !markerDigits.empty()) {
        // The number right-aligned in the digits before the metre sign; unused leading digits off.
        std::size_t places = markerDigits.size() - 1;
        int rest = target;
        for (std::size_t i = places; i-- > 0;) {
            SpriteRenderer* d = markerDigits[i];
            if (d == nullptr) {
                continue;
            }
            bool shown = rest > 0;
            d->enabled = shown;
            if (shown) {
                char name[] = "digit-0";
                name[6] = static_cast<char>('0' + rest % 10);
                d->sprite.assign(name);
                rest /= 10;
            }
        }
        if (SpriteRenderer* m = markerDigits.back()) {
            m->sprite.assign("digit-m");
        }
    }
}

void RunRecorder::EndRun() {
    running = false;
    finished = false;
    if (marker != nullptr) {
        marker->setActive(false);
    }
    if (passedNotice != nullptr) {
        passedNotice->setBool(kVisible, false);
    }
}

void RunRecorder::PlaceMarker() {
    if (target <= 0 || marker == nullptr || player == nullptr || scrollLayer == nullptr) {
        return;
    }
    float metresLeft = static_cast<float>(target) - levelGenerator->distance;
    float unitsPerMetre = scrollLayer->startingSpeed / LevelGenerator::kDistancePerSecond;
    float ahead = metresLeft * unitsPerMetre;
    // Gone from view well behind the vehicle, or not yet near enough to be seen.
    bool inView = ahead <= showAhead && ahead >= -showAhead;
    if (inView) {
        Vec3 at = marker->node.position();
        at.x = player->node.position().x + ahead;
        marker->node.setPosition(at);
    }
    if (inView != marker->activeSelf()) {
        marker->setActive(inView);
    }
    if (!passed && metresLeft <= 0.0f) {
        passed = true;
        Log::info("RunRecorder: the best distance of %d m is passed", target);
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayNewBest();
        }
        if (passedNotice != nullptr) {
            passedNotice->setBool(kVisible, true);
            stopSequences("HideNotice");
            run(HideNotice(this, noticeTime), "HideNotice");
        }
    }
}

Sequence RunRecorder::HideNotice(RunRecorder* self, float time) {
    co_await seconds(time);
    if (self->passedNotice != nullptr) {
        self->passedNotice->setBool(kVisible, false);
    }
}

void RunRecorder::RunFinished(int distance, int coins) {
    if (finished) {
        return;  // one finish menu per run is counted once
    }
    finished = true;
    running = false;
    if (marker != nullptr) {
        marker->setActive(false);
    }
    int seconds = static_cast<int>(std::lround(runSeconds));
    lastWasBest = distance > SaveManager::bestDistance;
    if (lastWasBest) {
        SaveManager::bestDistance = distance;
    }
    PlayRecord::RecordRun(distance, coins, seconds, PlayRecord::Today().data());
    if (finishBestText != nullptr) {
        if (lastWasBest) {
            finishBestText->text.assign("NEW BEST!");
        } else {
            char line[32];
            std::snprintf(line, sizeof line, "BEST %dM", SaveManager::bestDistance);
            finishBestText->text.assign(line);
        }
    }
}

void RunRecorder::describe(Describer& d) {
    Component::describe(d);
    d.field("guiManager", guiManager);
    d.field("levelGenerator", levelGenerator);
    d.field("scrollLayer", scrollLayer);
    d.field("player", player);
    d.field("marker", marker);
    d.field("markerDigits", markerDigits);
    d.field("passedNotice", passedNotice);
    d.field("finishBestText", finishBestText);
    d.field("showAhead", showAhead);
    d.field("noticeTime", noticeTime);
}

}  // namespace dd
