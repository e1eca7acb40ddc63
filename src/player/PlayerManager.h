// The player's vehicle controller: steering by thrust in the physics step, the ground probe, the
// sinking watch, contacts with hearts, shield, super car and magnet, and revive, pause and reset.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class Animator;
class Body;
class Collider;
class LevelManager;
class Node;
class Object;
class ParticleEmitter;
class PowerupManager;
class SpriteRenderer;
struct EnumInfo;
template <class E>
struct EnumTraits;

enum class PlayerStatus : int { Idle = 0, MovinUp = 1, MovingDown = 2, Sinking = 3, Crashed = 4 };
enum class PlayerState : int { Enabled = 0, Disabled = 1 };
enum class PlayerVulnerability : int { Enabled = 0, Disabled = 1, Shielded = 2 };
enum class PowerupUsage : int { Enabled = 0, Disabled = 1 };

template <>
struct EnumTraits<PlayerStatus> {
    static const EnumInfo& info();
};
template <>
struct EnumTraits<PlayerState> {
    static const EnumInfo& info();
};
template <>
struct EnumTraits<PlayerVulnerability> {
    static const EnumInfo& info();
};
template <>
struct EnumTraits<PowerupUsage> {
    static const EnumInfo& info();
};

class PlayerManager : public Component {
    DD_COMPONENT(PlayerManager)
  public:
    // Scene references and tuning, then the working state, in the order the game keeps them.
    LevelManager* levelManager = nullptr;
    std::vector<std::string> subTextures;
    SpriteRenderer* subRenderer = nullptr;
    // False in the full game, whose scene for each submarine skin carries its look. True in a
    // scene that serves every skin: subRenderer shows subTextures[currentSkinID], from the start
    // and whenever the skin is chosen.
    bool lookFollowsSkin = false;
    Node* extraSpeedFront = nullptr;
    Node* extraSpeedTail = nullptr;
    Node* shield = nullptr;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;  // bottom of the play band: the crash height and revive lift
    float maxRotation = 0.0f;
    float maxVerticalSpeed = 0.0f;
    float depthEdge = 0.0f;
    ParticleEmitter* smoke = nullptr;
    ParticleEmitter* bubbles = nullptr;
    ParticleEmitter* reviveParticle = nullptr;
    Collider* normalCollider = nullptr;
    Collider* shieldCollider = nullptr;
    PlayerStatus playerStatus = PlayerStatus::Idle;
    PlayerState playerState = PlayerState::Enabled;
    PlayerVulnerability playerVulnerability = PlayerVulnerability::Enabled;
    PowerupUsage powerupUsage = PowerupUsage::Enabled;
    int currentSkinID = 0;
    float speed = 0.0f;
    float newSpeed = 0.0f;
    float rotationDiv = 0.0f;
    Vec3 newRotation{};
    float distanceToMax = 0.0f;
    float distanceToMin = 0.0f;
    Vec2 startingPos{};
    Animator* ani = nullptr;
    Animator* animator = nullptr;
    bool dead = false;
    float jetpackForce = 75.0f;
    float forwardMovementSpeed = 3.0f;
    Node* groundCheckTransform = nullptr;
    bool grounded = false;
    int groundCheckLayerMask = 0;  // a set of collision layers, one bit each
    int heart = 0;
    // The hearts a run starts with, and the most heart items can bring back; 1 makes the first
    // unguarded hit end the run.
    int maxHearts = 3;
    int newheart = 3;
    Object* _heart1 = nullptr;
    Object* _heart2 = nullptr;
    bool _isshield = false;
    Object* Magnet = nullptr;
    // One for the whole game: coins fly to the vehicle while it is set.
    static inline bool attractCoins = false;
    Node* HideHoverboard = nullptr;
    Node* HideHeart = nullptr;
    int _healSuperCar = 2;
    bool _isSuperCar = false;
    bool SuperCardead = false;
    bool Killed = false;
    PowerupManager* powerupManager = nullptr;

    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onContact(Collider& other) override;

    // The run coordinator's calls. Virtual so that the run's tests can watch them.
    virtual void EnableSubmarine();
    virtual void Revive();
    virtual void SetPauseState(bool pauseState);
    virtual void Reset();
    void ChangeSkin(int id);

    bool CanUsePowerup() const;
    void CheckHeart();
    void RaiseShield();
    void CollapseShield();
    void ActivateExtraSpeed();
    void DisableExtraSpeed();
    void ActiveSuperCar();
    void DisebleSuperCar();
    void ActiveMagnetPower();
    void DeactiveMagnetPower();
    void DisableSmoke();

    void describe(Describer& d) override;

  private:
    Sequence EnableVulnerability(float time);
    Sequence DisableKilled();
    Sequence ChangeSkinCar();
    Sequence DisableCar();
    Sequence ReviveProcess();

    void SinkingWatch();
    void ObstacleHit(Object& obstacle);
    // Whether anything besides the shield still keeps an obstacle from costing a heart: a hit
    // guard or a super car's closing guard still counting, or the super car form itself.
    bool GuardedWithoutShield() const;
    void SetFlag(const char* flag, bool value);
    void ScaleNode(Node* target, Vec2 scale, float time);
    Vec2 ContactPoint(const Object& o) const;
    // A touched object is switched off, not deactivated, so its layer can use it again.
    static void DisableObject(Object& o);
    static void DeactivateChild(Object& o, const char* name);
    // Logs each reference the scene left unset that the vehicle cannot do without.
    void ReportMissingReferences() const;
    void ShowSkinLook();

    Body* body = nullptr;
    // _isshield is the one flag an obstacle contact asks, and several things raise it: the hit
    // guard, the shield (also the one extra speed shows), the super car form and its closing
    // guard. These say which of them still hold, so that the end of one clears the flag only
    // when no other still protects the vehicle.
    int hitGuards = 0;  // DisableKilled waits still counting
    int carGuards = 0;  // DisableCar waits still counting
    bool shieldRaised = false;
};

// Resets the player's class-wide state (the coin attraction flag) for a fresh game or test.
void resetPlayerClassWideState();

}  // namespace dd
