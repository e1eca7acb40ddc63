// Registers the mission manager and the five mission kinds with the scene loader. The base
// MissionTemplate is abstract: scenes place only the kinds, and the pool refers to them.
#include "missions/CoinMission.h"
#include "missions/CollisionMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/MissionManager.h"
#include "missions/ShopMission.h"
#include "platform/files/Describe.h"

namespace dd {

void registerMissionTypes() {
    ComponentRegistry::add<MissionManager>(MissionManager::kTypeName);
    ComponentRegistry::add<CoinMission>(CoinMission::kTypeName);
    ComponentRegistry::add<CollisionMission>(CollisionMission::kTypeName);
    ComponentRegistry::add<CrashMission>(CrashMission::kTypeName);
    ComponentRegistry::add<DistanceMission>(DistanceMission::kTypeName);
    ComponentRegistry::add<ShopMission>(ShopMission::kTypeName);
}

}  // namespace dd
