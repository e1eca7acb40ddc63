// The hub of one run: forwards the run's events in a fixed order to the generator, the player,
// the power-up user, the missions, the saved data and the interface, and counts the run's coins.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class GUIManager;
class LevelGenerator;
class MissionManager;
class PlayerManager;
class PowerupManager;

class LevelManager : public Component {
    DD_COMPONENT(LevelManager)
  public:
    // Set in the scene.
    PlayerManager* playerManager = nullptr;
    GUIManager* guiManager = nullptr;
    LevelGenerator* levelGenerator = nullptr;
    MissionManager* missionManager = nullptr;
    PowerupManager* powerupManager = nullptr;

    void onStart() override;

    void StartLevel();
    void CoinCollected(Vec2 contactPoint);
    void Collision(const std::string& collidedWith, Vec2 contactPoint);
    void PowerupPickup(const std::string& name);
    void StopLevel();
    void ReviveUsed();
    void PauseLevel();
    void ResumeLevel();
    void QuitToMain();
    void Restart();
    void LevelEnded();
    int CollectedCoins() const { return collectedCoins; }

    void describe(Describer& d) override;

  private:
    void SaveStats();
    // The crash screen of one death, 2.5 s after one of its stops.
    Sequence CrashScreenCall(int distance, unsigned forDeath);
    // Logs each reference the scene left unset; the operations assert on them.
    void ReportMissingReferences() const;

    int collectedCoins = 0;
    // Counts the deaths that are over (a revive ends one, and so does the start of a run), so
    // that a delayed crash screen knows whether the death it was asked for is the current one.
    unsigned deathsOver = 0;
};

}  // namespace dd
