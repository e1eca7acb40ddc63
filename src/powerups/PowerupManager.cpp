// The power-ups in use: the extra-speed timer counts only unpaused frames; the shield and the
// sweep are handed to the player and the sonic blast. The interface checks and pays for each use.
#include "powerups/PowerupManager.h"

#include <cassert>

#include "core/LevelGenerator.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "powerups/SonicBlast.h"

namespace dd {

void PowerupManager::onStart() {
    powerupUsed = false;
    paused = false;
}

bool PowerupManager::CanUsePowerup() const {
    assert(playerManager);
    return playerManager->playerState == PlayerState::Enabled &&
           playerManager->powerupUsage == PowerupUsage::Enabled;
}

void PowerupManager::ExtraSpeed() {
    powerupUsed = true;
    run(ExtraSpeedEffect(), "ExtraSpeedEffect");
}

void PowerupManager::Shield() {
    assert(playerManager);
    powerupUsed = true;
    playerManager->RaiseShield();
}

void PowerupManager::SonicBlast() {
    assert(sonicBlast);
    powerupUsed = true;
    sonicBlast->object().setActive(true);
    sonicBlast->Activate();
}

void PowerupManager::Revive() {
    SonicBlast();
}

void PowerupManager::SetPauseState(bool state) {
    paused = state;
    if (sonicBlast != nullptr) {
        sonicBlast->paused = state;
    }
}

// A retry from the pause menu never resumes, so the reset ends the sweep's pause with its own:
// otherwise every later blast (a revive's too) would be spent and stay at its start point.
void PowerupManager::Reset() {
    powerupUsed = false;
    paused = false;
    if (sonicBlast != nullptr) {
        sonicBlast->paused = false;
    }
}

Sequence PowerupManager::ExtraSpeedEffect() {
    assert(levelGenerator && playerManager);
    levelGenerator->StartExtraSpeed(extraSpeedFactor);
    playerManager->ActivateExtraSpeed();
    float p = 0.0f;
    while (p < 1.0f) {
        if (!paused) {
            p += world().time.frameDelta() / extraSpeedLength;
        }
        co_await nextFrame();
    }
    levelGenerator->EndExtraSpeed();
    playerManager->DisableExtraSpeed();
}

bool PowerupManager::PowerupUsed() const {
    return powerupUsed;
}

void PowerupManager::describe(Describer& d) {
    Component::describe(d);
    d.field("levelGenerator", levelGenerator);
    d.field("playerManager", playerManager);
    d.field("sonicBlast", sonicBlast);
    d.field("extraSpeedFactor", extraSpeedFactor);
    // A negative length would never end extra speed.
    d.field("extraSpeedLength", extraSpeedLength, {.min = 0.0});
    d.operation<&PowerupManager::ExtraSpeed>("ExtraSpeed");
    d.operation<&PowerupManager::Shield>("Shield");
    d.operation<&PowerupManager::SonicBlast>("SonicBlast");
    d.operation<&PowerupManager::Revive>("Revive");
}

}  // namespace dd
