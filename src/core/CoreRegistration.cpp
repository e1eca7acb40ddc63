// Registers the run core's component types with the scene loader, and for now also the
// interface component that the run core calls.
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/files/Describe.h"
#include "ui/GUIManager.h"

namespace dd {

void registerCoreTypes() {
    ComponentRegistry::add<LevelManager>(LevelManager::kTypeName);
    ComponentRegistry::add<LevelGenerator>(LevelGenerator::kTypeName);
    ComponentRegistry::add<GUIManager>(GUIManager::kTypeName);
}

}  // namespace dd
