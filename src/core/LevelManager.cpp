// The coordinator's operations, each forwarding in its fixed order. The delayed crash screen and
// the resume after a revive run as sequences on the coordinator, so a generator reset keeps them.
#include "core/LevelManager.h"

#include <cassert>

#include "core/FunctionLibrary.h"
#include "core/LevelGenerator.h"
#include "layers/ParticleLayer.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "save/Coins.h"
#include "save/SaveManager.h"
#include "ui/GUIManager.h"

namespace dd {

namespace {
// The slow-down of a crash, the wait before its crash screen, and the wait before a revived run
// picks up speed again.
constexpr float kStopTime = 2.0f;
constexpr float kCrashScreenDelay = 2.5f;
constexpr float kContinueDelay = 0.75f;
}  // namespace

void LevelManager::onStart() {
    ReportMissingReferences();
    collectedCoins = 0;
    SaveManager::LoadData();
    SaveManager::LoadMissionData();
    assert(missionManager);
    missionManager->LoadData();
}

void LevelManager::ReportMissingReferences() const {
    const LogName name(object().name);
    auto check = [&name](const void* ref, const char* field) {
        if (ref == nullptr) {
            Log::error("LevelManager '%s': '%s' is not set in the scene", name.c_str(), field);
        }
    };
    check(playerManager, "playerManager");
    check(guiManager, "guiManager");
    check(levelGenerator, "levelGenerator");
    check(missionManager, "missionManager");
    check(powerupManager, "powerupManager");
}

void LevelManager::StartLevel() {
    assert(playerManager && levelGenerator && missionManager);
    deathsOver += 1;  // a death of the run before is over
    collectedCoins = 0;
    playerManager->EnableSubmarine();
    levelGenerator->StartToGenerate();
    missionManager->LoadData();
    SaveManager::RunGoing();
}

void LevelManager::CoinCollected(Vec2 contactPoint) {
    assert(guiManager && levelGenerator && levelGenerator->particleLayer && missionManager);
    collectedCoins = addCoins(collectedCoins, 1);
    guiManager->UpdateCoins(collectedCoins);
    levelGenerator->particleLayer->AddCoinParticle(contactPoint);
    missionManager->CoinEvent(collectedCoins);
}

void LevelManager::Collision(const std::string& collidedWith, Vec2 contactPoint) {
    assert(levelGenerator && levelGenerator->particleLayer && missionManager);
    levelGenerator->particleLayer->AddExplosion(contactPoint);
    missionManager->CollisionEvent(collidedWith);
}

void LevelManager::PowerupPickup(const std::string& name) {
    assert(missionManager && guiManager);
    // A pick-up counts for the missions the same way as touching an object of that name.
    missionManager->CollisionEvent(name);
    guiManager->ShowPowerup(name);
}

void LevelManager::StopLevel() {
    assert(levelGenerator && guiManager);
    SaveManager::RunStopped();
    levelGenerator->StopGeneration(kStopTime);
    // The crash screen shows the distance of the moment of the crash, not the one the run
    // reaches while it slows down.
    int distance = truncToInt(levelGenerator->distance);
    run(CrashScreenCall(distance, deathsOver), "CallWithDelay");
}

// Each stop asks for the crash screen 2.5 s later, and a death stops the run more than once (at
// the fatal hit, at the crash height, at each hit while dead). A call still waiting when the
// death it was made for is over (a revive, or the start of the next run) is dropped: it would
// otherwise answer the next death early, with its revive offer or finish menu before that
// death's own 2.5 s are up.
Sequence LevelManager::CrashScreenCall(int distance, unsigned forDeath) {
    co_await seconds(kCrashScreenDelay);
    if (forDeath == deathsOver) {
        guiManager->ShowCrashScreen(distance);
    }
}

void LevelManager::ReviveUsed() {
    assert(playerManager && levelGenerator);
    deathsOver += 1;
    playerManager->Revive();
    SaveManager::RunGoing();
    run(FunctionLibrary::CallWithDelay(
            FunctionLibrary::myDelegate::bind<&LevelGenerator::ContinueGeneration>(*levelGenerator),
            kContinueDelay),
        "CallWithDelay");
}

void LevelManager::PauseLevel() {
    assert(playerManager && levelGenerator && powerupManager);
    playerManager->SetPauseState(true);
    levelGenerator->SetPauseState(true);
    powerupManager->SetPauseState(true);
    SaveManager::RunStopped();
}

void LevelManager::ResumeLevel() {
    assert(playerManager && levelGenerator && powerupManager);
    playerManager->SetPauseState(false);
    levelGenerator->SetPauseState(false);
    powerupManager->SetPauseState(false);
    SaveManager::RunGoing();
}

// The run's coins stay counted until the next StartLevel clears them.
void LevelManager::QuitToMain() {
    assert(playerManager && levelGenerator && missionManager);
    playerManager->Reset();
    levelGenerator->Reset();
    missionManager->SaveData();
    SaveManager::RunStopped();
}

void LevelManager::Restart() {
    assert(playerManager && levelGenerator && missionManager);
    levelGenerator->Reset();
    playerManager->Reset();
    missionManager->SaveData();
    StartLevel();
}

void LevelManager::LevelEnded() {
    assert(missionManager);
    SaveStats();
    missionManager->SaveData();
    missionManager->LoadData();
    SaveManager::RunStopped();
}

void LevelManager::SaveStats() {
    assert(levelGenerator);
    int distance = truncToInt(levelGenerator->distance);
    if (SaveManager::bestDistance < distance) {
        SaveManager::bestDistance = distance;
    }
    SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, collectedCoins);
    SaveManager::SaveData();
}

void LevelManager::describe(Describer& d) {
    Component::describe(d);
    d.field("playerManager", playerManager);
    d.field("guiManager", guiManager);
    d.field("levelGenerator", levelGenerator);
    d.field("missionManager", missionManager);
    d.field("powerupManager", powerupManager);
    // The two operations no other component calls, offered to interface buttons.
    d.operation<&LevelManager::Restart>("Restart");
    d.operation<&LevelManager::LevelEnded>("LevelEnded");
}

}  // namespace dd
