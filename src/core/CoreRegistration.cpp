// Registers the run core's component types with the scene loader.
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/files/Describe.h"

namespace dd {

void registerCoreTypes() {
    ComponentRegistry::add<LevelManager>(LevelManager::kTypeName);
    ComponentRegistry::add<LevelGenerator>(LevelGenerator::kTypeName);
}

}  // namespace dd
