// The small presentation components: an animation speed and a drawing layer applied at start, an
// object that follows another every frame and a price shown only under a locked skin. Also the
// registration of this folder's types.
#include "presentation/SmallComponents.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "presentation/ResolutionManager.h"
#include "presentation/TurnDeviceCard.h"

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

void PriceWhileLocked::onFrame() {
    if (button == nullptr || price == nullptr) {
        return;
    }
    const bool locked = button->sprite == lockedSprite;
    if (price->activeSelf() != locked) {
        price->setActive(locked);
    }
}

void PriceWhileLocked::describe(Describer& d) {
    Component::describe(d);
    d.field("button", button);
    d.field("price", price);
    d.field("lockedSprite", lockedSprite);
}

void registerPresentationTypes() {
    ComponentRegistry::add<ResolutionManager>(ResolutionManager::kTypeName);
    ComponentRegistry::add<SetAnimationSpeed>(SetAnimationSpeed::kTypeName);
    ComponentRegistry::add<SetRenderingLayer>(SetRenderingLayer::kTypeName);
    ComponentRegistry::add<Follow>(Follow::kTypeName);
    ComponentRegistry::add<PriceWhileLocked>(PriceWhileLocked::kTypeName);
    ComponentRegistry::add<TurnDeviceCard>(TurnDeviceCard::kTypeName);
}

}  // namespace dd
