// The vehicle controller's steering, probe, sinking watch, contacts and lifecycle. Steering and
// the probe run in the physics step; the watch, the heart icons and the timed steps per frame.
#include "player/PlayerManager.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "audio/AudioManager.h"
#include "core/FunctionLibrary.h"
#include "core/LevelManager.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "powerups/PowerupManager.h"
#include "save/SaveManager.h"

namespace dd {

namespace {
constexpr float kProbeRadius = 0.1f;
// The sinking watch: the crash comes at maxDepth - 0.7, the smoke below maxDepth - 0.55.
constexpr float kCrashOffset = -0.8f;
constexpr float kCrashMargin = 0.1f;
constexpr float kSmokeMargin = 0.25f;
constexpr float kSmokeOffDelay = 2.0f;
constexpr float kShieldScaleTime = 0.25f;
constexpr float kShieldRecovery = 0.3f;
constexpr float kHitGuard = 1.0f;
constexpr float kCarGuard = 1.0f;
constexpr float kMagnetBaseSeconds = 3.0f;
constexpr float kReviveLift = 0.5f;
constexpr float kReviveSteps = 0.5f;
}  // namespace

const EnumInfo& EnumTraits<PlayerStatus>::info() {
    static const EnumInfo info{
        "PlayerStatus",
        {{"Idle", 0}, {"MovinUp", 1}, {"MovingDown", 2}, {"Sinking", 3}, {"Crashed", 4}}};
    return info;
}
const EnumInfo& EnumTraits<PlayerState>::info() {
    static const EnumInfo info{"PlayerState", {{"Enabled", 0}, {"Disabled", 1}}};
    return info;
}
const EnumInfo& EnumTraits<PlayerVulnerability>::info() {
    static const EnumInfo info{"PlayerVulnerability",
                               {{"Enabled", 0}, {"Disabled", 1}, {"Shielded", 2}}};
    return info;
}
const EnumInfo& EnumTraits<PowerupUsage>::info() {
    static const EnumInfo info{"PowerupUsage", {{"Enabled", 0}, {"Disabled", 1}}};
    return info;
}

void resetPlayerClassWideState() {
    PlayerManager::attractCoins = false;
}

// Start-up ----------------------------------------------------------------------------------------

void PlayerManager::onStart() {
    ReportMissingReferences();
    animator = object().get<Animator>();
    // Every flag the vehicle uses starts out false; naming them all now means the first one
    // raised during a run allocates nothing.
    for (const char* flag : {"grounded", "Killed", "dead", "SuperToCar", "SuperCarKilled"}) {
        SetFlag(flag, false);
    }
    body = object().get<Body>();
    newRotation = Vec3{};
    startingPos = node().position().xy();
    playerStatus = PlayerStatus::Idle;
    playerState = PlayerState::Disabled;
    playerVulnerability = PlayerVulnerability::Disabled;
    powerupUsage = PowerupUsage::Disabled;
    currentSkinID = SaveManager::currentSkinID;
    newheart = maxHearts;
    ShowSkinLook();
}

void PlayerManager::ShowSkinLook() {
    if (!lookFollowsSkin || subRenderer == nullptr || currentSkinID < 0 ||
        static_cast<std::size_t>(currentSkinID) >= subTextures.size()) {
        return;
    }
    subRenderer->sprite = subTextures[static_cast<std::size_t>(currentSkinID)];
}

void PlayerManager::ReportMissingReferences() const {
    const LogName name(object().name);
    if (object().get<Body>() == nullptr) {
        Log::error("PlayerManager '%s': the vehicle has no Body, so it cannot be steered",
                   name.c_str());
    }
    auto check = [&name](const void* ref, const char* field) {
        if (ref == nullptr) {
            Log::error("PlayerManager '%s': '%s' is not set in the scene", name.c_str(), field);
        }
    };
    check(levelManager, "levelManager");
    check(groundCheckTransform, "groundCheckTransform");
}

// Steering ------------------------------------------------------------------------------------

// Runs in every physics step, whatever the run is doing: before a run and while paused the
// vehicle still answers the button. A dead vehicle is left to gravity.
void PlayerManager::onPhysicsStep() {
    if (dead || body == nullptr) {
        return;
    }
    if (world().input.getButton("Fire1")) {
        body->addForce(Vec2{0.0f, jetpackForce});
    }
    body->setVelocity(Vec2{forwardMovementSpeed, body->velocity().y});
    if (groundCheckTransform != nullptr) {
        Vec2 at = groundCheckTransform->position().xy();
        grounded = PhysicsWorld::of(world()).overlapCircle(
            at, kProbeRadius, static_cast<std::uint32_t>(groundCheckLayerMask));
        SetFlag("grounded", grounded);
    }
}

void PlayerManager::onFrame() {
    if (playerState == PlayerState::Enabled && playerStatus == PlayerStatus::Sinking) {
        SinkingWatch();
    }
    CheckHeart();
}

void PlayerManager::SinkingWatch() {
    float y = node().position().y;
    float bottom = maxDepth + kCrashOffset;
    float r = y - bottom;
    if (r <= kCrashMargin) {
        playerStatus = PlayerStatus::Crashed;
        assert(levelManager);
        levelManager->StopLevel();
        run(FunctionLibrary::CallWithDelay(
                FunctionLibrary::myDelegate::bind<&PlayerManager::DisableSmoke>(*this),
                kSmokeOffDelay),
            "CallWithDelay");
    } else if (r < kSmokeMargin) {
        if (smoke != nullptr) {
            smoke->setEmission(true);
        }
    }
}

void PlayerManager::DisableSmoke() {
    if (smoke != nullptr) {
        smoke->setEmission(false);
    }
}

// Contacts ------------------------------------------------------------------------------------

void PlayerManager::onContact(Collider& other) {
    // Only the hit shape in use counts: the vehicle's solid hull, which keeps it between the
    // ground and the ceiling, touches the same things and must not count them twice.
    Collider* self = PhysicsWorld::of(world()).contactSelf();
    if (self != nullptr && self != normalCollider && self != shieldCollider) {
        return;
    }
    Object& o = other.object();
    const std::string& tag = o.tag;
    if (tag == "Coin") {
        assert(levelManager);
        levelManager->CoinCollected(ContactPoint(o));
        DisableObject(o);
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayCoinCollected();
        }
    } else if (tag == "Obstacle") {
        ObstacleHit(o);
    } else if (tag == "Powerup") {
        DisableObject(o);
        DeactivateChild(o, "Trail");
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayPowerupCollected();
        }
        assert(levelManager);
        levelManager->PowerupPickup(o.name);
    } else if (tag == "Heart") {
        DisableObject(o);
        if (newheart <= maxHearts - 1) {
            newheart += 1;
        }
    } else if (tag == "Magnet") {
        DisableObject(o);
        attractCoins = true;
        ActiveMagnetPower();
    } else if (tag == "SuperCar") {
        if (!_isSuperCar) {
            _isshield = true;
            _isSuperCar = true;
            SetFlag("SuperToCar", true);
            DisableObject(o);
            ActiveSuperCar();
        }
    }
}

void PlayerManager::ObstacleHit(Object& obstacle) {
    if (!_isshield) {
        newheart -= 1;
        SetFlag("Killed", true);
        _isshield = true;
        hitGuards += 1;
        run(DisableKilled(), "DisableKilled");
        CheckHeart();
    }
    assert(levelManager);
    levelManager->Collision(obstacle.name, ContactPoint(obstacle));
    DisableObject(obstacle);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayExplosion();
    }
    if (obstacle.name == "Torpedo") {
        DeactivateChild(obstacle, "TorpedoFire");
    }
    if (heart <= 0) {
        SetFlag("Killed", false);
        playerVulnerability = PlayerVulnerability::Disabled;
        powerupUsage = PowerupUsage::Disabled;
        playerStatus = PlayerStatus::Sinking;
        dead = true;
        SetFlag("dead", true);
        levelManager->StopLevel();
        if (bubbles != nullptr) {
            bubbles->stop();
        }
    } else if (playerVulnerability == PlayerVulnerability::Shielded) {
        CollapseShield();
    } else if (_isSuperCar) {
        _healSuperCar -= 1;
        if (_healSuperCar == 1) {
            run(ChangeSkinCar(), "ChangeSkinCar");
        }
        if (_healSuperCar <= 0) {
            DisebleSuperCar();
        }
    }
}

// The guard counts game time, so it runs out while the game is paused too. Its end lowers the
// guard only: a shield raised (or extra speed or a super car taken) within that second still
// protects once the second is over.
Sequence PlayerManager::DisableKilled() {
    co_await seconds(kHitGuard);
    SetFlag("Killed", false);
    hitGuards -= 1;
    _isshield = shieldRaised || GuardedWithoutShield();
}

bool PlayerManager::GuardedWithoutShield() const {
    return hitGuards > 0 || carGuards > 0 || _isSuperCar;
}

void PlayerManager::CheckHeart() {
    if (newheart < 0) {
        SetFlag("Killed", false);
    }
    heart = newheart;
    if (newheart == 1) {
        if (_heart1 != nullptr) {
            _heart1->setActive(false);
        }
    } else if (newheart == 2) {
        if (_heart2 != nullptr) {
            _heart2->setActive(false);
        }
        if (_heart1 != nullptr) {
            _heart1->setActive(true);
        }
    } else if (newheart == 3) {
        if (_heart1 != nullptr) {
            _heart1->setActive(true);
        }
        if (_heart2 != nullptr) {
            _heart2->setActive(true);
        }
    }
}

// Shield and extra speed ------------------------------------------------------------------------

// A shield raised while an earlier one still recovers ends that recovery: its end would set the
// vulnerability back to Enabled under the new shield, which would then absorb every obstacle
// for good. A raised shield absorbs exactly one, whatever came before it.
void PlayerManager::RaiseShield() {
    stopSequences("EnableVulnerability");
    _isshield = true;
    shieldRaised = true;
    playerVulnerability = PlayerVulnerability::Shielded;
    if (normalCollider != nullptr) {
        normalCollider->enabled = false;
    }
    if (shieldCollider != nullptr) {
        shieldCollider->enabled = true;
    }
    ScaleNode(shield, Vec2{1.0f, 1.0f}, kShieldScaleTime);
}

// The recovery leaves the vehicle unguarded for its 0.3 s, unless a hit guard or the super car's
// closing guard is still counting; the super car form's own guard comes back when it is over.
void PlayerManager::CollapseShield() {
    shieldRaised = false;
    _isshield = hitGuards > 0 || carGuards > 0;
    playerVulnerability = PlayerVulnerability::Disabled;
    if (normalCollider != nullptr) {
        normalCollider->enabled = true;
    }
    if (shieldCollider != nullptr) {
        shieldCollider->enabled = false;
    }
    ScaleNode(shield, Vec2{0.0f, 0.0f}, kShieldScaleTime);
    run(EnableVulnerability(kShieldRecovery), "EnableVulnerability");
}

// Counts only enabled time, so the recovery holds while the game is paused.
Sequence PlayerManager::EnableVulnerability(float time) {
    float p = 0.0f;
    while (p < 1.0f) {
        if (playerState == PlayerState::Enabled) {
            p += world().time.frameDelta() / time;
        }
        co_await nextFrame();
    }
    playerVulnerability = PlayerVulnerability::Enabled;
    if (_isSuperCar) {
        _isshield = true;
    }
}

void PlayerManager::ActivateExtraSpeed() {
    if (extraSpeedFront != nullptr) {
        extraSpeedFront->object().setActive(true);
    }
    if (extraSpeedTail != nullptr) {
        extraSpeedTail->object().setActive(true);
    }
    RaiseShield();
    playerVulnerability = PlayerVulnerability::Disabled;
    powerupUsage = PowerupUsage::Disabled;
}

void PlayerManager::DisableExtraSpeed() {
    _isshield = false;
    if (extraSpeedFront != nullptr) {
        extraSpeedFront->object().setActive(false);
    }
    if (extraSpeedTail != nullptr) {
        extraSpeedTail->object().setActive(false);
    }
    CollapseShield();
    powerupUsage = PowerupUsage::Enabled;
}

bool PlayerManager::CanUsePowerup() const {
    return playerState == PlayerState::Enabled && powerupUsage == PowerupUsage::Enabled;
}

// Super car -------------------------------------------------------------------------------------

void PlayerManager::ActiveSuperCar() {
    ScaleNode(HideHoverboard, Vec2{0.0f, 0.0f}, 0.0f);
    ScaleNode(HideHeart, Vec2{0.0f, 0.0f}, 0.0f);
}

Sequence PlayerManager::ChangeSkinCar() {
    co_await seconds(0.0f);
    SetFlag("SuperCarKilled", true);
    SetFlag("SuperToCar", false);
}

void PlayerManager::DisebleSuperCar() {
    assert(powerupManager);
    powerupManager->SonicBlast();
    SetFlag("SuperCarKilled", false);
    ScaleNode(HideHoverboard, Vec2{1.1f, 1.1f}, 0.0f);
    ScaleNode(HideHeart, Vec2{1.0f, 1.0f}, 0.0f);
    carGuards += 1;
    run(DisableCar(), "DisableCar");
    _isSuperCar = false;
    _healSuperCar = 2;
}

Sequence PlayerManager::DisableCar() {
    co_await seconds(kCarGuard);
    carGuards -= 1;
    _isshield = shieldRaised || GuardedWithoutShield();
}

// Magnet ----------------------------------------------------------------------------------------

void PlayerManager::ActiveMagnetPower() {
    if (Magnet != nullptr) {
        Magnet->setActive(true);
    }
    int m = 0;
    if (PreferenceStore* store = PreferenceStore::shared()) {
        m = store->getInt("MagnetCount", 0);
    }
    invoke(&PlayerManager::DeactiveMagnetPower, static_cast<float>(m) + kMagnetBaseSeconds);
}

void PlayerManager::DeactiveMagnetPower() {
    if (Magnet != nullptr) {
        Magnet->setActive(false);
    }
    attractCoins = false;
}

// Lifecycle -------------------------------------------------------------------------------------

void PlayerManager::EnableSubmarine() {
    playerStatus = PlayerStatus::Idle;
    playerState = PlayerState::Enabled;
    playerVulnerability = PlayerVulnerability::Enabled;
    powerupUsage = PowerupUsage::Enabled;
    if (bubbles != nullptr) {
        bubbles->play();
    }
}

void PlayerManager::SetPauseState(bool pauseState) {
    playerState = pauseState ? PlayerState::Disabled : PlayerState::Enabled;
    if (bubbles != nullptr) {
        if (pauseState) {
            bubbles->pause();
        } else {
            bubbles->play();
        }
    }
}

void PlayerManager::ChangeSkin(int id) {
    currentSkinID = id;
    ShowSkinLook();
}

void PlayerManager::Revive() {
    run(ReviveProcess(), "ReviveProcess");
    newheart = 1;
    dead = false;
    SetFlag("dead", false);
}

Sequence PlayerManager::ReviveProcess() {
    if (reviveParticle != nullptr) {
        reviveParticle->play();
    }
    newRotation = Vec3{};
    node().localRotation = newRotation;
    node().markMoved();
    // Lifted by its distance from the bottom of the band, so it arrives at that height.
    float lift = std::abs(node().position().y - maxDepth);
    run(FunctionLibrary::MoveElementBy(&node(), Vec2{0.0f, lift}, kReviveLift), "MoveElementBy");
    co_await seconds(kReviveSteps);
    playerStatus = PlayerStatus::Idle;
    playerState = PlayerState::Enabled;
    playerVulnerability = PlayerVulnerability::Enabled;
    if (bubbles != nullptr) {
        bubbles->play();
    }
    co_await seconds(kReviveSteps);
    powerupUsage = PowerupUsage::Enabled;
    if (reviveParticle != nullptr) {
        reviveParticle->clear();
    }
}

// The guards, the super car, the magnet and the smoke are left to run out on their own schedule;
// only a shield still up is put away.
void PlayerManager::Reset() {
    // A thrust toggled on in the run before does not lift the next one off its dock.
    world().input.dropThrust();
    newRotation = Vec3{};
    playerStatus = PlayerStatus::Idle;
    playerState = PlayerState::Disabled;
    playerVulnerability = PlayerVulnerability::Disabled;
    powerupUsage = PowerupUsage::Disabled;
    if (bubbles != nullptr) {
        bubbles->stop();
        bubbles->clear();
    }
    node().setPosition(Vec3{startingPos.x, startingPos.y, 0.0f});
    node().localRotation = newRotation;
    node().markMoved();
    dead = false;
    SetFlag("dead", false);
    newheart = maxHearts;
    // A shield still up when the run ended (raised in the frame of the last hit) is put away:
    // otherwise the next runs would be played with the shield's larger hit shape. What else
    // guards the vehicle (a hit guard still counting, the super car form) stays as it is.
    if (shieldRaised || (shieldCollider != nullptr && shieldCollider->enabled)) {
        shieldRaised = false;
        _isshield = GuardedWithoutShield();
        if (normalCollider != nullptr) {
            normalCollider->enabled = true;
        }
        if (shieldCollider != nullptr) {
            shieldCollider->enabled = false;
        }
        ScaleNode(shield, Vec2{0.0f, 0.0f}, 0.0f);
    }
}

// Helpers ---------------------------------------------------------------------------------------

void PlayerManager::SetFlag(const char* flag, bool value) {
    if (animator != nullptr) {
        animator->setBool(flag, value);
    }
}

void PlayerManager::ScaleNode(Node* target, Vec2 scale, float time) {
    if (target != nullptr) {
        run(FunctionLibrary::ScaleTo(target, scale, time), "ScaleTo");
    }
}

Vec2 PlayerManager::ContactPoint(const Object& o) const {
    return o.node.position().xy();
}

void PlayerManager::DisableObject(Object& o) {
    if (auto* renderer = o.get<SpriteRenderer>()) {
        renderer->enabled = false;
    }
    if (auto* collider = o.get<Collider>()) {
        collider->enabled = false;
    }
}

void PlayerManager::DeactivateChild(Object& o, const char* name) {
    if (Node* child = o.node.child(name)) {
        child->object().setActive(false);
    }
}

void PlayerManager::describe(Describer& d) {
    Component::describe(d);
    d.field("levelManager", levelManager);
    d.field("subTextures", subTextures);
    d.field("subRenderer", subRenderer);
    d.field("lookFollowsSkin", lookFollowsSkin);
    d.field("extraSpeedFront", extraSpeedFront);
    d.field("extraSpeedTail", extraSpeedTail);
    d.field("shield", shield);
    d.field("minDepth", minDepth);
    d.field("maxDepth", maxDepth);
    d.field("maxRotation", maxRotation);
    d.field("maxVerticalSpeed", maxVerticalSpeed);
    d.field("depthEdge", depthEdge);
    d.field("smoke", smoke);
    d.field("bubbles", bubbles);
    d.field("reviveParticle", reviveParticle);
    d.field("normalCollider", normalCollider);
    d.field("shieldCollider", shieldCollider);
    d.field("jetpackForce", jetpackForce);
    d.field("forwardMovementSpeed", forwardMovementSpeed);
    d.field("groundCheckTransform", groundCheckTransform);
    d.field("groundCheckLayerMask", groundCheckLayerMask);
    d.field("_heart1", _heart1);
    d.field("_heart2", _heart2);
    d.field("maxHearts", maxHearts, {.min = 1, .max = 3});
    d.field("Magnet", Magnet);
    d.field("HideHoverboard", HideHoverboard);
    d.field("HideHeart", HideHeart);
    d.field("powerupManager", powerupManager);
}

}  // namespace dd
