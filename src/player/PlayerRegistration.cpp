// Registers the player's component types with the scene loader, and resets the player's
// class-wide state (the coin attraction flag).
#include "platform/files/Describe.h"
#include "player/CoinScript.h"
#include "player/InputManager.h"
#include "player/PlayerManager.h"
#include "player/SuperCar.h"

namespace dd {

void registerPlayerTypes() {
    ComponentRegistry::add<PlayerManager>(PlayerManager::kTypeName);
    ComponentRegistry::add<InputManager>(InputManager::kTypeName);
    ComponentRegistry::add<SuperCar>(SuperCar::kTypeName);
    ComponentRegistry::add<CoinScript>(CoinScript::kTypeName);
}

}  // namespace dd
