// Registers the in-run interface's component types with the scene loader.
#include "platform/files/Describe.h"
#include "ui/FirstRunCoach.h"
#include "ui/GUIManager.h"
#include "ui/HeartCount.h"
#include "ui/HitFlash.h"
#include "ui/RunRecorder.h"

namespace dd {

void registerUITypes() {
    ComponentRegistry::add<GUIManager>(GUIManager::kTypeName);
    ComponentRegistry::add<RunRecorder>(RunRecorder::kTypeName);
    ComponentRegistry::add<HitFlash>(HitFlash::kTypeName);
    ComponentRegistry::add<FirstRunCoach>(FirstRunCoach::kTypeName);
    ComponentRegistry::add<HeartCount>(HeartCount::kTypeName);
}

}  // namespace dd
