// Registers the in-run interface's component type with the scene loader.
#include "platform/files/Describe.h"
#include "ui/GUIManager.h"

namespace dd {

void registerUITypes() {
    ComponentRegistry::add<GUIManager>(GUIManager::kTypeName);
}

}  // namespace dd
