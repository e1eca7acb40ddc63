// Screen fitting once per scene load, and the fitted aspect handed to the screen for letterboxing.
#include "presentation/ResolutionManager.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace dd {

ResolutionManager::~ResolutionManager() {
    // The scene that was fitted is gone: until another one fits, the picture fills the window.
    if (fitted_ > 0.0f && world().screen.fittedAspect == fitted_) {
        world().screen.fittedAspect = 0.0f;
    }
}

void ResolutionManager::onStart() {
    Screen& screen = world().screen;
    const float aspect = screen.windowAspect();
    scaleFactor = aspect / kDesignAspect;
    for (Node* n : toScale) {
        if (n != nullptr) {
            n->localScale.x *= scaleFactor;
        }
    }
    for (Node* n : toReposition) {
        if (n != nullptr) {
            Vec3 p = n->position();
            p.x *= scaleFactor;
            n->setPosition(p);
        }
    }
    if (sand != nullptr) {
        sand->textureScale = {scaleFactor, 1.0f};
    } else {
        Log::warning("ResolutionManager on \"%s\" has no sand renderer to tile",
                     LogName(object().name).c_str());
    }
    screen.fittedAspect = aspect;
    fitted_ = aspect;
}

void ResolutionManager::describe(Describer& d) {
    Component::describe(d);
    d.field("toScale", toScale);
    d.field("toReposition", toReposition);
    d.field("sand", sand);
}

}  // namespace dd
