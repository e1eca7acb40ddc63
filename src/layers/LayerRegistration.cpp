// Registers the spawn layers' component types, and the warning signs' and items' components,
// with the scene loader.
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/Powerup.h"
#include "layers/PowerupLayer.h"
#include "layers/ScrollingLayer.h"
#include "layers/TorpedoIndicator.h"
#include "layers/TorpedoLayer.h"
#include "platform/files/Describe.h"

namespace dd {

void registerLayerTypes() {
    ComponentRegistry::add<MovingLayer>(MovingLayer::kTypeName);
    ComponentRegistry::add<TorpedoLayer>(TorpedoLayer::kTypeName);
    ComponentRegistry::add<PowerupLayer>(PowerupLayer::kTypeName);
    ComponentRegistry::add<ParticleLayer>(ParticleLayer::kTypeName);
    ComponentRegistry::add<ScrollingLayer>(ScrollingLayer::kTypeName);
    ComponentRegistry::add<TorpedoIndicator>(TorpedoIndicator::kTypeName);
    ComponentRegistry::add<Powerup>(Powerup::kTypeName);
}

}  // namespace dd
