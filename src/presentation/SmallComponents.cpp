// The small presentation components: an animation speed and a drawing layer applied at start, and
// an object that follows another every frame. Also the registration of this folder's types.
#include "presentation/SmallComponents.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "presentation/ResolutionManager.h"

namespace dd {

void SetAnimationSpeed::onStart() {
    if (animator != nullptr) {
        animator->speed = animatorSpeed;
    }
}

void SetAnimationSpeed::describe(Describer& d) {
    Component::describe(d);
    d.field("animator", animator);
    d.field("animatorSpeed", animatorSpeed);
}

void SetRenderingLayer::onStart() {
    auto* renderer = object().get<SpriteRenderer>();
    if (renderer == nullptr) {
        return;
    }
    if (drawingLayerIndex(sortingLayer) < 0) {
        // Scene files cannot name such a layer; only code setting the field can.
        Log::error("SetRenderingLayer on \"%s\": no drawing layer \"%s\"",
                   LogName(object().name).c_str(), LogName(sortingLayer).c_str());
        return;
    }
    renderer->sortingLayer = sortingLayer;
    renderer->sortingOrder = sortingOrder;
}

void SetRenderingLayer::describe(Describer& d) {
    Component::describe(d);
    d.field("sortingLayer", sortingLayer, drawingLayers());
    d.field("sortingOrder", sortingOrder);
}

void Follow::onFrame() {
    if (target != nullptr) {
        node().setPosition(target->position());
    }
}

void Follow::describe(Describer& d) {
    Component::describe(d);
    d.field("target", target);
}

void registerPresentationTypes() {
    ComponentRegistry::add<ResolutionManager>(ResolutionManager::kTypeName);
    ComponentRegistry::add<SetAnimationSpeed>(SetAnimationSpeed::kTypeName);
    ComponentRegistry::add<SetRenderingLayer>(SetRenderingLayer::kTypeName);
    ComponentRegistry::add<Follow>(Follow::kTypeName);
}

}  // namespace dd
