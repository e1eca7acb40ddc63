// The pilot's look ahead and its choice of height. Each frame it lists what lies ahead as boxes
// that slide towards the vehicle at their layer's pace, then plays out each height it could
// steer for over the next moments with the vehicle's own thrust, gravity and drag, and takes
// the one that hits nothing for longest and passes the most coins and items.
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "layers/MovingLayer.h"
#include "layers/TorpedoLayer.h"
#include "missions/MissionManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"

namespace dd {

namespace {
// Heights tried, from the floor to the ceiling.
constexpr float kLowest = -4.0f;
constexpr float kHighest = 4.0f;
constexpr float kHeightStep = 0.25f;
// How far ahead the vehicle's height is taken when following a height.
constexpr float kLead = 0.12f;
// Room kept around the hit shape.
constexpr float kMargin = 0.12f;
constexpr float kStep = 1.0f / 60.0f;

bool isObstacle(const Object& o) {
    return o.tag == "Obstacle";
}
float worth(const Object& o) {
    if (o.tag == "Coin") {
        return 1.0f;
    }
    if (o.tag == "Powerup" || o.tag == "Heart" || o.tag == "Magnet" || o.tag == "SuperCar") {
        return 6.0f;
    }
    return 0.0f;
}
}  // namespace

Pilot::Pilot(PilotOptions options) : options_(options) {}

void Pilot::reset() {
    sceneLoads_ = ~0ULL;
    level_ = nullptr;
    player_ = nullptr;
    generator_ = nullptr;
    layerCount_ = 0;
    torpedoes_ = nullptr;
    signs_ = {};
    queue_ = {};
    queueHead_ = 0;
    holding_ = false;
    target_ = 0.0f;
}

void Pilot::findScene(World& world) {
    if (world.sceneLoads() == sceneLoads_) {
        return;
    }
    std::uint64_t loads = world.sceneLoads();
    reset();
    sceneLoads_ = loads;
    level_ = world.findObjectOfType<LevelManager>();
    player_ = level_ != nullptr ? level_->playerManager : nullptr;
    generator_ = level_ != nullptr ? level_->levelGenerator : nullptr;
    for (const auto& o : world.objects()) {
        if (auto* layer = o->get<MovingLayer>(); layer != nullptr && layerCount_ < layers_.size()) {
            layers_[layerCount_++] = layer;
            if (auto* t = dynamic_cast<TorpedoLayer*>(layer)) {
                torpedoes_ = t;
            }
        }
    }
    if (player_ != nullptr) {
        // The band the hull keeps the vehicle in, and its hit shape, from the scene.
        if (const Collider* hit = player_->normalCollider; hit != nullptr) {
            float lo = 0.0f;
            float hi = 0.0f;
            float bottom = 0.0f;
            float top = 0.0f;
            for (Vec2 p : hit->points) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
            if (hit->points.empty()) {
                halfSize_ = hit->shape == ColliderShape::Circle ? Vec2{hit->radius, hit->radius}
                                                                : hit->size * 0.5f;
                xOffset_ = hit->offset.x;
            } else {
                halfSize_ = {(hi - lo) * 0.5f, (top - bottom) * 0.5f};
                xOffset_ = (hi + lo) * 0.5f;
            }
        }
        floor_ = player_->maxDepth - 0.85f;
        ceiling_ = player_->minDepth + 0.45f;
        if (const Body* body = player_->object().get<Body>()) {
            thrust_ = player_->jetpackForce / std::max(body->mass, 0.001f);
            gravity_ = -9.81f * body->gravityScale;
            drag_ = body->linearDrag;
        }
    }
}

void Pilot::addObject(const Object& o, float vx, float delay, bool obstaclesOnly) {
    if (!o.activeInHierarchy()) {
        return;
    }
    const Collider* c = o.get<Collider>();
    if (c != nullptr && c->inPlay() && boxCount_ < kMaxBoxes) {
        float value = isObstacle(o) ? -1.0f : worth(o);
        if (value != 0.0f && (!obstaclesOnly || value < 0.0f)) {
            Vec3 at = o.node.position();
            Vec3 s = o.node.lossyScale();
            Vec2 half;
            Vec2 centre{at.x, at.y};
            if (c->shape == ColliderShape::Circle) {
                float r = c->radius * std::max(std::abs(s.x), std::abs(s.y));
                half = {r, r};
            } else if (c->shape == ColliderShape::Box) {
                half = {c->size.x * 0.5f * std::abs(s.x), c->size.y * 0.5f * std::abs(s.y)};
            } else {
                float m = 0.0f;
                for (Vec2 p : c->points) {
                    m = std::max({m, std::abs(p.x * s.x), std::abs(p.y * s.y)});
                }
                half = {m, m};
            }
            centre.x += c->offset.x * s.x;
            centre.y += c->offset.y * s.y;
            boxes_[boxCount_++] = {centre.x - half.x,
                                   centre.x + half.x,
                                   centre.y - half.y,
                                   centre.y + half.y,
                                   vx,
                                   delay,
                                   value,
                                   &o};
        }
    }
    for (const Node* child : o.node.children()) {
        addObject(child->object(), vx, delay, obstaclesOnly);
    }
}

void Pilot::addSigns(World& world) {
    if (torpedoes_ == nullptr || torpedoes_->indicatorContainer == nullptr) {
        return;
    }
    const float now = static_cast<float>(world.time.clock());
    // Forget signs that went out; note the moment each new one came.
    for (Sign& s : signs_) {
        if (s.sign != nullptr && !s.sign->activeInHierarchy()) {
            s = {};
        }
    }
    const float vx = -torpedoes_->startingSpeed * torpedoes_->SpeedMultiplier();
    for (const Node* child : torpedoes_->indicatorContainer->children()) {
        const Object& sign = child->object();
        if (!sign.activeInHierarchy()) {
            continue;
        }
        Sign* known = nullptr;
        Sign* free = nullptr;
        for (Sign& s : signs_) {
            if (s.sign == &sign) {
                known = &s;
            } else if (s.sign == nullptr && free == nullptr) {
                free = &s;
            }
        }
        if (known == nullptr && free != nullptr) {
            *free = {&sign, now};
            known = free;
        }
        float age = known != nullptr ? now - known->seenAt : 0.0f;
        float delay = std::max(0.0f, torpedoes_->indicatorTime - age);
        // The torpedo comes at the sign's height; the sign bobs a little around it.
        float y = sign.node.position().y;
        if (boxCount_ < kMaxBoxes) {
            boxes_[boxCount_++] = {torpedoes_->startAt - 0.8f,
                                   torpedoes_->startAt + 0.8f,
                                   y - 0.55f,
                                   y + 0.55f,
                                   vx,
                                   delay,
                                   -1.0f,
                                   nullptr};
        }
    }
}

void Pilot::collect(World& world) {
    boxCount_ = 0;
    for (std::size_t i = 0; i < layerCount_; ++i) {
        MovingLayer* layer = layers_[i];
        if (!layer->object().activeInHierarchy()) {
            continue;
        }
        float vx = layer->Paused() ? 0.0f : -layer->startingSpeed * layer->SpeedMultiplier();
        for (const Node* element : layer->ActiveElements()) {
            addObject(element->object(), vx, 0.0f, false);
        }
    }
    addSigns(world);
}

bool Pilot::wantsThrust(float h, float y, float vy) const {
    return y + vy * kLead < h;
}

int Pilot::horizonSteps() const {
    return std::min(kMaxSteps, static_cast<int>(options_.horizon / kStep));
}

void Pilot::findCrossings() {
    const float x0 = playerX_ + xOffset_ - halfSize_.x - kMargin;
    const float x1 = playerX_ + xOffset_ + halfSize_.x + kMargin;
    const int steps = horizonSteps();
    obstacleCrossings_ = 0;
    crossingCount_ = 0;
    // Obstacles in the first pass, then the rest, so that a trial can stop at the first hit.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < boxCount_; ++i) {
            const Box& b = boxes_[i];
            if ((b.value < 0.0f) != (pass == 0)) {
                continue;
            }
            // A box moves at a steady speed, so the steps it spends across the column are one
            // unbroken stretch.
            int first = 0;
            int last = -1;
            for (int k = 1; k <= steps; ++k) {
                const float t = static_cast<float>(k) * kStep;
                if (t < b.delay) {
                    continue;
                }
                float moved = b.vx * (t - b.delay);
                if (b.x1 + moved < x0 || b.x0 + moved > x1) {
                    continue;
                }
                if (last < 0) {
                    first = k;
                }
                last = k;
            }
            if (last >= first) {
                crossings_[crossingCount_++] = {first, last, &b};
            }
        }
        if (pass == 0) {
            obstacleCrossings_ = crossingCount_;
        }
    }
}

float Pilot::trial(float h, float y, float vy) const {
    const int steps = horizonSteps();
    const float damp = 1.0f / (1.0f + kStep * drag_);
    // The vehicle's band at each step of the horizon when it steers for h.
    std::array<float, kMaxSteps + 1> low{};
    std::array<float, kMaxSteps + 1> high{};
    std::size_t committed = 0;
    for (int k = 1; k <= steps; ++k) {
        // The decisions already on their way come first, then the trial's own.
        bool hold;
        if (committed < delaySteps_) {
            hold = queue_[(queueHead_ + committed) % delaySteps_];
            ++committed;
        } else {
            hold = wantsThrust(h, y, vy);
        }
        vy = (vy + kStep * (gravity_ + (hold ? thrust_ : 0.0f))) * damp;
        y += vy * kStep;
        if (y < floor_) {
            y = floor_;
            vy = std::max(vy, 0.0f);
        } else if (y > ceiling_) {
            y = ceiling_;
            vy = std::min(vy, 0.0f);
        }
        low[static_cast<std::size_t>(k)] = y - halfSize_.y - kMargin;
        high[static_cast<std::size_t>(k)] = y + halfSize_.y + kMargin;
    }
    // A hit: the earlier, the worse, and nothing else counts beside it.
    int hitAt = steps + 1;
    for (std::size_t i = 0; i < obstacleCrossings_; ++i) {
        const Crossing& c = crossings_[i];
        for (int k = c.first; k <= std::min(c.last, hitAt - 1); ++k) {
            const auto s = static_cast<std::size_t>(k);
            if (!(c.box->y1 < low[s] || c.box->y0 > high[s])) {
                hitAt = k;
                break;
            }
        }
    }
    if (hitAt <= steps) {
        return 1.0e6f - static_cast<float>(hitAt) * kStep * 1.0e4f;
    }
    float gain = 0.0f;
    for (std::size_t i = obstacleCrossings_; i < crossingCount_; ++i) {
        const Crossing& c = crossings_[i];
        for (int k = c.first; k <= c.last; ++k) {
            const auto s = static_cast<std::size_t>(k);
            if (!(c.box->y1 < low[s] || c.box->y0 > high[s])) {
                gain += c.box->value / static_cast<float>(k);  // once per step it is touched
            }
        }
    }
    return -gain * 20.0f + std::abs(h) * 0.15f + std::abs(h - target_) * 0.4f;
}

const Object* Pilot::touching() const {
    const float x0 = playerX_ + xOffset_ - halfSize_.x;
    const float x1 = playerX_ + xOffset_ + halfSize_.x;
    const float y0 = playerY_ - halfSize_.y;
    const float y1 = playerY_ + halfSize_.y;
    const Object* nearest = nullptr;
    float best = 0.0f;
    for (std::size_t i = 0; i < boxCount_; ++i) {
        const Box& b = boxes_[i];
        if (b.value >= 0.0f || b.object == nullptr || b.delay > 0.0f) {
            continue;
        }
        // How far the box is from the hit shape (0 when they overlap).
        float dx = std::max({0.0f, b.x0 - x1, x0 - b.x1});
        float dy = std::max({0.0f, b.y0 - y1, y0 - b.y1});
        float d = dx + dy;
        if (nearest == nullptr || d < best) {
            nearest = b.object;
            best = d;
        }
    }
    return best < 0.5f ? nearest : nullptr;
}

void Pilot::steer(World& world) {
    findScene(world);
    bool decision = false;
    const bool flying = player_ != nullptr && !player_->dead &&
                        player_->object().activeInHierarchy() && generator_ != nullptr;
    if (options_.style != PilotStyle::Steer) {
        // One button and no eyes: nothing, or the same beat whatever comes.
        if (flying && options_.style == PilotStyle::Rhythm && options_.rhythmPeriod > 0.0f) {
            const double beat = std::fmod(world.time.clock(), options_.rhythmPeriod);
            decision = beat < options_.rhythmHold;
        }
        holding_ = decision;
        cornered_ = false;
        world.input.setFire1(holding_);
        return;
    }
    if (flying) {
        const float dt = world.time.deltaTime();
        if (dt > 0.0f) {
            delaySteps_ =
                std::min(kMaxDelaySteps - 1,
                         static_cast<std::size_t>(std::lround(options_.reactionDelay / dt)));
        }
        playerX_ = player_->node().position().x;
        const float y = player_->node().position().y;
        const Body* body = player_->object().get<Body>();
        const float vy = body != nullptr ? body->velocity().y : 0.0f;
        collect(world);
        findCrossings();
        float best = 0.0f;
        float bestCost = 0.0f;
        bool first = true;
        for (float h = kLowest; h <= kHighest + 1e-3f; h += kHeightStep) {
            float cost = trial(h, y, vy);
            if (first || cost < bestCost) {
                best = h;
                bestCost = cost;
                first = false;
            }
        }
        target_ = best;
        cornered_ = bestCost >= 1.0e5f;
        playerY_ = y;
        // The decision for this moment, carried out after the reaction delay.
        float ahead = y;
        float aheadV = vy;
        if (delaySteps_ > 0) {
            // Where the vehicle will be when this decision reaches the button.
            const float damp = 1.0f / (1.0f + kStep * drag_);
            for (std::size_t k = 0; k < delaySteps_; ++k) {
                bool hold = queue_[(queueHead_ + k) % delaySteps_];
                aheadV = (aheadV + kStep * (gravity_ + (hold ? thrust_ : 0.0f))) * damp;
                ahead += aheadV * kStep;
            }
        }
        decision = wantsThrust(best, ahead, aheadV);
    } else {
        signs_ = {};
        cornered_ = false;
        boxCount_ = 0;
    }
    if (delaySteps_ == 0) {
        holding_ = decision;
    } else {
        // The oldest decision reaches the button; this one joins the end of the line.
        holding_ = queue_[queueHead_];
        queue_[queueHead_] = decision;
        queueHead_ = (queueHead_ + 1) % delaySteps_;
    }
    world.input.setFire1(holding_);
}

}  // namespace dd

// Whole games ---------------------------------------------------------------------------------

namespace dd {

namespace {
// A player's pause between two taps, so a tap never lands on a menu that is still arriving.
constexpr double kTapPause = 0.35;
constexpr double kMenuPause = 2.0;

const Object* shownObject(const World& world, const char* name) {
    const Object* o = world.find(name);
    return o != nullptr && o->activeInHierarchy() ? o : nullptr;
}
bool flagShown(const Object& o) {
    const auto* a = o.get<Animator>();
    return a == nullptr || a->getBool("Visible");
}
// Whether the widget is drawn where a tap on its centre lands on it: a player taps a button once
// it has arrived on screen, not the moment its menu was told to show.
bool tappable(const Object& o) {
    const auto* w = o.get<Widget>();
    return w == nullptr || w->takesTapAt(w->placement().centre);
}
int completedMissions(const World& world) {
    const auto* missions = world.findObjectOfType<MissionManager>();
    if (missions == nullptr) {
        return 0;
    }
    const std::string& done = missions->CompletionString();
    return static_cast<int>(std::count(done.begin(), done.end(), '1'));
}
}  // namespace

Autoplay::Autoplay(int runs, PilotOptions options)
    : runs_(runs), options_(options), pilot_(options) {
    // A demo in the window asks for endless runs: keep room for the first ones only.
    constexpr int kReservedRuns = 1024;
    records_.reserve(static_cast<std::size_t>(std::clamp(runs, 0, kReservedRuns)));
}

int Autoplay::powerupStock() {
    return SaveManager::extraSpeed + SaveManager::shield + SaveManager::sonicWave;
}

void Autoplay::tap(World& world, const Object& o) {
    // Where the button is drawn, as a player sees it (its animators may have moved it).
    const Widget* w = o.get<Widget>();
    Vec2 p = w != nullptr ? w->placement().centre : o.node.position().xy();
    world.input.pushPointer({{p.x, p.y}, true, 0});
    world.input.pushPointer({{p.x, p.y}, false, 0});
    nextTapAt_ = world.time.clock() + kTapPause;
}

bool Autoplay::tapIfShown(World& world, const char* name, bool needsVisibleFlag) {
    if (world.time.clock() < nextTapAt_) {
        return false;
    }
    const Object* o = shownObject(world, name);
    if (o == nullptr || (needsVisibleFlag && !flagShown(*o)) || !tappable(*o)) {
        return false;
    }
    tap(world, *o);
    return true;
}

void Autoplay::watchTorpedoes(const World& world, const LevelManager& level) {
    const double now = world.time.clock();
    const TorpedoLayer* layer =
        level.levelGenerator != nullptr ? level.levelGenerator->torpedoLayer : nullptr;
    if (layer == nullptr || level.playerManager == nullptr) {
        return;
    }
    // Signs that went out since the last look, and new ones: their height and when they came.
    goneSigns_ = {};
    std::size_t gone = 0;
    for (SeenSign& s : shownSigns_) {
        if (s.sign != nullptr && !s.sign->activeInHierarchy()) {
            goneSigns_[gone++] = s;
            s = {};
        }
    }
    if (layer->indicatorContainer != nullptr) {
        for (const Node* child : layer->indicatorContainer->children()) {
            const Object& sign = child->object();
            if (!sign.activeInHierarchy() ||
                std::any_of(shownSigns_.begin(), shownSigns_.end(),
                            [&sign](const SeenSign& s) { return s.sign == &sign; })) {
                continue;
            }
            auto slot = std::find_if(shownSigns_.begin(), shownSigns_.end(),
                                     [](const SeenSign& s) { return s.sign == nullptr; });
            if (slot != shownSigns_.end()) {
                *slot = {&sign, sign.node.position().y, now};
            }
        }
    }
    // A torpedo comes in the frame its sign goes out, at the sign's own height (the sign bobs
    // up from there). Its lead is the time from its sign to its passing the vehicle.
    const float playerX = level.playerManager->node().position().x;
    for (Flight& f : flights_) {
        if (f.torpedo != nullptr && !f.torpedo->activeInHierarchy()) {
            f = {};
        }
    }
    for (const Node* element : layer->ActiveElements()) {
        const Object* torpedo = &element->object();
        const float x = element->position().x;
        auto known = std::find_if(flights_.begin(), flights_.end(),
                                  [torpedo](const Flight& f) { return f.torpedo == torpedo; });
        if (known == flights_.end()) {
            known = std::find_if(flights_.begin(), flights_.end(),
                                 [](const Flight& f) { return f.torpedo == nullptr; });
            if (known == flights_.end()) {
                continue;
            }
            const SeenSign* sign = nullptr;
            for (std::size_t i = 0; i < gone; ++i) {
                const float d = std::abs(goneSigns_[i].y - element->position().y);
                if (d < 1.1f &&
                    (sign == nullptr || d < std::abs(sign->y - element->position().y))) {
                    sign = &goneSigns_[i];
                }
            }
            *known = {torpedo, x, sign != nullptr ? sign->at : -1.0};
        }
        if (known->x > playerX && x <= playerX && known->signAt >= 0.0) {
            float lead = static_cast<float>(now - known->signAt);
            float m = layer->SpeedMultiplier();
            if (current_.shortestWarning == 0.0f || m > current_.warningMultiplier ||
                (m == current_.warningMultiplier && lead < current_.shortestWarning)) {
                // Kept: the lead at the highest multiplier a torpedo came at.
                current_.shortestWarning = lead;
                current_.warningMultiplier = m;
            }
        }
        known->x = x;
    }
}

void Autoplay::noteFinish(World& world) {
    if (stage_ != Stage::Running || finishNoted_) {
        return;
    }
    const Object* finish = shownObject(world, "FinishMenu");
    if (finish == nullptr || !flagShown(*finish)) {
        return;
    }
    // The figures the finish menu shows, from the frame it came (the run's world may creep on
    // behind it while a card is closed and retry waits for its tap).
    finishNoted_ = true;
    const LevelManager* level = world.findObjectOfType<LevelManager>();
    if (level != nullptr && level->levelGenerator != nullptr) {
        current_.distance = level->levelGenerator->CurrentDistance();
        current_.coins = level->CollectedCoins();
    }
    current_.seconds = world.time.clock() - runStartedAt_;
}

void Autoplay::finishRun(World& world) {
    noteFinish(world);
    current_.missionsCompleted = completedMissions(world) - completedAtStart_;
    if (current_.cause.empty()) {
        current_.cause = "nothing seen";
    }
    records_.push_back(current_);
    current_ = {};
}

void Autoplay::beforeFrame(World& world) {
    constexpr double kStuckAfter = 60.0;
    if (world.time.clock() - lastProgressAt_ > kStuckAfter) {
        // Nothing to tap outside a run, or a run that stopped going anywhere.
        stuck_ = true;
        stuckInRun_ = stage_ == Stage::Running;
    }
    if (world.sceneLoads() != sceneLoads_) {
        sceneLoads_ = world.sceneLoads();
        stage_ = Stage::Menu;
        nextTapAt_ = world.time.clock() + kTapPause;
        // The signs and torpedoes it watched belonged to the scene that went.
        shownSigns_ = {};
        flights_ = {};
    }
    noteFinish(world);
    // A card over the screen takes every tap: the pilot closes it first, as a player does,
    // and touches nothing behind it.
    if (HouseAds* ads = HouseAds::installed(); ads != nullptr && ads->overlay().card != nullptr) {
        world.input.setFire1(false);
        if (world.time.clock() >= nextTapAt_) {
            const AdRect close = HouseAds::kCloseRect;
            ads->pressAt({close.x + close.w / 2.0f, close.y + close.h / 2.0f});
            nextTapAt_ = world.time.clock() + kTapPause;
        }
        return;
    }
    LevelManager* level = world.findObjectOfType<LevelManager>();
    if (level == nullptr) {
        // The main menu (or the shop): to the game.
        world.input.setFire1(false);
        if (!finished() && tapIfShown(world, "PlayButton", false)) {
            nextTapAt_ = world.time.clock() + kMenuPause;  // the menu takes a second to leave
        }
        return;
    }
    PlayerManager* player = level->playerManager;
    if (stage_ == Stage::Menu) {
        stage_ = Stage::Waiting;
    }
    if (stage_ == Stage::Waiting) {
        world.input.setFire1(false);
        LevelGenerator* generator = level->levelGenerator;
        if (generator != nullptr && !generator->Paused()) {
            // The tap on the start control took: the run is on.
            stage_ = Stage::Running;
            finishNoted_ = false;
            pilot_.reset();
            current_ = {};
            runStartedAt_ = world.time.clock();
            completedAtStart_ = completedMissions(world);
            heartsBefore_ = player != nullptr ? player->newheart : 0;
            stockBefore_ = powerupStock();
            revivesBefore_ = SaveManager::revive;
            wasDead_ = false;
        } else if (!finished()) {
            // Tapped again after a pause when a closing menu still lay over the control.
            tapIfShown(world, "PlayTrigger", false);
            return;
        } else {
            return;
        }
    }

    // A run: the pilot flies; what it touched is noted when a heart goes. The run moves on while
    // its distance grows (it stands still only between a crash and the finish menu).
    if (level->levelGenerator == nullptr || level->levelGenerator->distance != lastDistance_) {
        lastProgressAt_ = world.time.clock();
        lastDistance_ = level->levelGenerator != nullptr ? level->levelGenerator->distance : 0.0f;
    }
    if (!current_.gaveUp && world.time.clock() - runStartedAt_ > options_.giveUpAfter) {
        current_.gaveUp = true;
    }
    // A heart lost in the last frame went to what the pilot saw beside the vehicle then.
    if (player != nullptr) {
        if (player->newheart < heartsBefore_ || (player->dead && !wasDead_)) {
            if (const Object* hit = pilot_.touching()) {
                current_.cause = hit->name;
            }
        }
        heartsBefore_ = player->newheart;
        wasDead_ = player->dead;
    }
    // Spent stock, whether the pilot's tap or anything else spent it (a pick-up only adds).
    current_.powerupsUsed += std::max(stockBefore_ - powerupStock(), 0);
    current_.revives += std::max(revivesBefore_ - SaveManager::revive, 0);
    stockBefore_ = powerupStock();
    revivesBefore_ = SaveManager::revive;
    pilot_.steer(world);
    if (current_.gaveUp) {
        world.input.setFire1(false);
    }
    watchTorpedoes(world, *level);
    if (level->levelGenerator != nullptr) {
        current_.highestMultiplier =
            std::max(current_.highestMultiplier, level->levelGenerator->SpeedMultiplier());
    }
    if (options_.style != PilotStyle::Steer) {
        // Only the one button during the run: no power-up, no revive.
    } else if (!current_.gaveUp && tapIfShown(world, "Revive Button", true)) {
        return;
    }
    if (current_.gaveUp || options_.style != PilotStyle::Steer) {
        // Only the finish menu is left to wait for.
    } else if (pilot_.cornered()) {
        if (tapIfShown(world, "Sonic Wave Button", true) ||
            tapIfShown(world, "Shield Button", true)) {
            return;
        }
    } else if ((world.time.clock() - runStartedAt_ < 30.0 || current_.revives > 0) &&
               tapIfShown(world, "Speed Button", true)) {
        // Early in a run for the distance, and after a revive to get the run speeding up again.
        return;
    }
    const Object* finish = shownObject(world, "FinishMenu");
    if (finish != nullptr && flagShown(*finish)) {
        const Object* retry = shownObject(world, "FinishRetry");
        if (world.time.clock() < nextTapAt_ || (retry != nullptr && !tappable(*retry))) {
            return;
        }
        finishRun(world);
        stage_ = Stage::Waiting;
        if (!finished()) {
            tapIfShown(world, "FinishRetry", false);
        }
    }
}

std::string Autoplay::runLine(int number, const RunRecord& r) {
    char warning[96] = "";
    if (r.shortestWarning > 0.0f) {
        std::snprintf(warning, sizeof warning, ", torpedo warning %.2f s at multiplier %.2f",
                      r.shortestWarning, r.warningMultiplier);
    }
    char line[320];
    std::snprintf(line, sizeof line,
                  "run %d: %d m, %d coins, ended by %s, %d mission%s completed, %d revive%s, "
                  "%d power-up%s, %.1f s, top multiplier %.2f%s%s",
                  number, r.distance, r.coins, r.cause.c_str(), r.missionsCompleted,
                  r.missionsCompleted == 1 ? "" : "s", r.revives, r.revives == 1 ? "" : "s",
                  r.powerupsUsed, r.powerupsUsed == 1 ? "" : "s", r.seconds, r.highestMultiplier,
                  warning, r.gaveUp ? ", the pilot gave up" : "");
    return line;
}

std::string Autoplay::totalsLine(const std::vector<RunRecord>& records) {
    std::vector<int> distances;
    std::vector<double> times;
    long long coins = 0;
    int missions = 0;
    for (const RunRecord& r : records) {
        distances.push_back(r.distance);
        times.push_back(r.seconds);
        coins += r.coins;
        missions += r.missionsCompleted;
    }
    std::sort(times.begin(), times.end());
    double medianSeconds = 0.0;
    if (!times.empty()) {
        std::size_t n = times.size();
        medianSeconds = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }
    std::sort(distances.begin(), distances.end());
    int median = 0;
    if (!distances.empty()) {
        std::size_t n = distances.size();
        median = n % 2 == 1 ? distances[n / 2] : (distances[n / 2 - 1] + distances[n / 2]) / 2;
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "autoplay: %zu run%s, median %d m, best %d m, %lld coins, %d mission%s "
                  "completed, median %.1f s a run",
                  records.size(), records.size() == 1 ? "" : "s", median,
                  distances.empty() ? 0 : distances.back(), coins, missions,
                  missions == 1 ? "" : "s", medianSeconds);
    return line;
}

}  // namespace dd
