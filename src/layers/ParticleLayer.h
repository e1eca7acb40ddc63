// The particle layer: coin and explosion effects played at contact points, pooled by name,
// drifting left with the world while they play and parked after 2 seconds.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dd {

class Object;

class ParticleLayer : public Component {
    DD_COMPONENT(ParticleLayer)
  public:
    Node* container = nullptr;
    Object* coinTemplate = nullptr;
    Object* explosionTemplate = nullptr;
    float startingSpeed = 0.0f;

    void onStart() override;
    void onFrame() override;

    void StartGenerating();
    void AddCoinParticle(Vec2 position);
    void AddExplosion(Vec2 position);
    void SetPauseState(bool state);
    void UpdateSpeedMultiplier(float n);
    void Reset();

    void describe(Describer& d) override;

    const std::vector<Node*>& ActiveElements() const { return activeElements; }
    const std::vector<Node*>& InactiveElements() const { return inactive; }

  private:
    void AddElement(Node* item, Vec2 pos);
    void RemoveElement(Node* item);
    Node* SpawnNewParticle(Object* tmpl);
    Sequence PlayParticle(Node* particle, float time);
    // Takes the first parked effect of this kind, or a new copy of the template, and plays it.
    void Play(std::string_view name, Object* tmpl, Vec2 position);

    std::vector<Node*> activeElements;
    std::vector<Node*> inactive;
    float speedMultiplier = 1.0f;
    bool paused = true;
    bool missingTemplateLogged = false;
};

}  // namespace dd
