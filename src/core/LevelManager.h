// The hub of one run: forwards the run's events in a fixed order to the generator, the player,
// the power-up user, the missions, the saved data and the interface, and counts the run's coins.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/scene/Component.h"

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
    // Logs each reference the scene left unset; the operations assert on them.
    void ReportMissingReferences() const;

    int collectedCoins = 0;
};

}  // namespace dd
