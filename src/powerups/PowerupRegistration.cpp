// Registers the power-up manager and the sonic blast with the scene loader.
#include "platform/files/Describe.h"
#include "powerups/PowerupManager.h"
#include "powerups/SonicBlast.h"

namespace dd {

void registerPowerupTypes() {
    ComponentRegistry::add<PowerupManager>(PowerupManager::kTypeName);
    ComponentRegistry::add<SonicBlast>(SonicBlast::kTypeName);
}

}  // namespace dd
