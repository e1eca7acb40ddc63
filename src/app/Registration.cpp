// Registration of the game's component types and of its class-wide state.
// Each game folder registers its own types; this file only calls them.
#include "app/Registration.h"

#include "platform/files/Describe.h"

namespace dd {

void registerCoreTypes();
void registerLayerTypes();
void registerMenuTypes();
void resetMenuState();
void registerAudioTypes();
void registerMissionTypes();
void registerAdTypes();
void registerPlayerTypes();
void registerPowerupTypes();
void registerUITypes();
void resetPlayerClassWideState();
void registerPresentationTypes();
void resetSavedData();
void resetAudioState();
void resetAdState();

void registerGameTypes() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    registerCoreTypes();
    registerLayerTypes();
    registerMenuTypes();
    registerAudioTypes();
    registerMissionTypes();
    registerAdTypes();
    registerPlayerTypes();
    registerPowerupTypes();
    registerUITypes();
    registerPresentationTypes();
}

void resetClassWideState() {
    resetSavedData();
    resetMenuState();
    resetAudioState();
    resetAdState();
    resetPlayerClassWideState();
}

}  // namespace dd
