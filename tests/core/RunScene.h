// A whole run scene built in code for the run core's tests: the coordinator and the generator with
// real spawn layers, and recorders in place of the player, power-ups, missions and interface.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/PowerupLayer.h"
#include "layers/ScrollingLayer.h"
#include "layers/TorpedoLayer.h"
#include "missions/MissionManager.h"
#include "platform/media/SpriteRenderer.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "save/SaveManager.h"
#include "ui/GUIManager.h"

namespace dd::runtest {

// One call that reached a recorder, with what the run looked like at that moment, so a test can
// tell which of two forwarded calls came first.
struct Call {
    std::string what;  // "Player.Reset", "GUI.UpdateCoins", ...
    // Holds the coins, the distance or a pause state, depending on the call; a bool arrives as 1
    // or 0, and calls without a number leave it 0.
    int number = 0;
    std::string text;
    bool generatorPaused = false;
    float distance = 0.0f;
    std::size_t effects = 0;  // effects playing in the particle layer
    int savedCoins = 0;       // SaveManager::coinAmmount
    // True when SaveManager::missionID was already set at the moment of the call.
    bool missionDataLoaded = false;
};

// All four recorders write to one journal, so calls to different objects keep their order relative
// to each other. The two pointers are borrowed and must be set before the first add, which reads
// through them unchecked.
struct Journal {
    std::vector<Call> calls;
    const LevelGenerator* generator = nullptr;
    const ParticleLayer* particles = nullptr;

    void add(std::string what, int number = 0, std::string text = {}) {
        Call c;
        c.what = std::move(what);
        c.number = number;
        c.text = std::move(text);
        // The state is read here, while the forwarded call is still running, so a test can tell
        // whether, say, the distance was cleared before or after the player was told to reset.
        c.generatorPaused = generator->Paused();
        c.distance = generator->distance;
        c.effects = particles->ActiveElements().size();
        c.savedCoins = SaveManager::coinAmmount;
        c.missionDataLoaded = SaveManager::missionID != nullptr;
        calls.push_back(std::move(c));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            out.push_back(c.what);
        }
        return out;
    }
    // Returns copies, which stay valid when later calls make the journal's vector grow.
    std::vector<Call> named(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.what == what) {
                out.push_back(c);
            }
        }
        return out;
    }
};

// The overrides do not call the base class, so a recorded call has no effect on the player.
// Whatever is not overridden still runs the base code, and the same holds for the other recorders.
class RecordingPlayer : public PlayerManager {
  public:
    Journal* journal = nullptr;
    void EnableSubmarine() override { journal->add("Player.EnableSubmarine"); }
    void Revive() override { journal->add("Player.Revive"); }
    void SetPauseState(bool state) override { journal->add("Player.SetPauseState", state); }
    void Reset() override { journal->add("Player.Reset"); }
};

class RecordingPowerups : public PowerupManager {
  public:
    Journal* journal = nullptr;
    void SetPauseState(bool state) override { journal->add("Powerups.SetPauseState", state); }
};

// The distance is reported every frame, so it is kept apart from the journal.
class RecordingMissions : public MissionManager {
  public:
    Journal* journal = nullptr;
    std::vector<int> distanceEvents;
    // Loads nothing: only the fact and the moment of the call are kept, together with the save
    // state that add reads.
    void LoadData() override { journal->add("Missions.LoadData"); }
    void SaveData() override { journal->add("Missions.SaveData"); }
    void CoinEvent(int collectedCoins) override {
        journal->add("Missions.CoinEvent", collectedCoins);
    }
    void CollisionEvent(const std::string& collidedWith) override {
        journal->add("Missions.CollisionEvent", 0, collidedWith);
    }
    void DistanceEvent(int distance) override { distanceEvents.push_back(distance); }
    void CrashEvent(int distance) override { journal->add("Missions.CrashEvent", distance); }
};

class RecordingGUI : public GUIManager {
  public:
    Journal* journal = nullptr;
    // Kept out of the journal like the mission distances, so that per-frame reports do not bury
    // the calls whose order matters.
    std::vector<int> shownDistances;
    void UpdateCoins(int newCoins) override { journal->add("GUI.UpdateCoins", newCoins); }
    void UpdateDistance(int newDist) override { shownDistances.push_back(newDist); }
    void ShowPowerup(const std::string& name) override { journal->add("GUI.ShowPowerup", 0, name); }
    void ShowCrashScreen(int distance) override { journal->add("GUI.ShowCrashScreen", distance); }
};

// The run scene. Scene order puts the coordinator and the generator before the layers, so the
// layers move by the multiplier of the frame they are in. Layer elements carry no components of
// their own (no bobbing), so every position change comes from the layers.
struct RunScene {
    // The hangar starts away from 0 on both axes, so a test can tell being put back at its start
    // from being put at 0.
    static constexpr float kHangarX = 4.0f;
    static constexpr float kHangarY = 1.5f;
    static constexpr float kObstacleSpeed = 4.0f;
    static constexpr float kEffectSpeed = 2.0f;
    static constexpr float kBackgroundSpeed = 0.05f;

    TestWorld tw;
    // The recorders and the journal point into this struct and its world, so a scene must stay
    // where it was constructed; a copy would still write to the first one's journal.
    Journal journal;
    LevelManager* levelManager = nullptr;
    LevelGenerator* generator = nullptr;
    RecordingPlayer* player = nullptr;
    RecordingPowerups* powerups = nullptr;
    RecordingMissions* missions = nullptr;
    RecordingGUI* gui = nullptr;
    std::vector<MovingLayer*> obstacles;
    TorpedoLayer* torpedoes = nullptr;
    PowerupLayer* items = nullptr;
    ParticleLayer* particles = nullptr;
    ScrollingLayer* background = nullptr;
    SpriteRenderer* backgroundRenderer = nullptr;
    Object* hangar = nullptr;
    Object* playTriggerer = nullptr;
    // Every container whose children the layers move.
    std::vector<Object*> containers;

    // Creates the objects in scene order, then wires them together, and wakes nothing. A test can
    // therefore still change settings before it calls start().
    explicit RunScene(float speedIncreaseRate = 0.05f) {
        levelManager = &tw.object("LevelManager").add<LevelManager>();
        generator = &tw.object("LevelGenerator").add<LevelGenerator>();
        player = &tw.object("Player").add<RecordingPlayer>();
        powerups = &tw.object("PowerupManager").add<RecordingPowerups>();
        missions = &tw.object("MissionManager").add<RecordingMissions>();
        gui = &tw.object("GUIManager").add<RecordingGUI>();
        player->journal = powerups->journal = &journal;
        missions->journal = gui->journal = &journal;

        // Two layers rather than one, so that a call which reached only the first entry of the
        // generator's list would show.
        for (int i = 0; i < 2; ++i) {
            auto& layer = tw.object("Obstacles" + std::to_string(i)).add<MovingLayer>();
            layer.container =
                &pool("ObstaclePool" + std::to_string(i), {"Rock", "Rock", "Rock"}, 12.0f).node;
            layer.startingSpeed = kObstacleSpeed;
            layer.startAt = 12.0f;
            layer.resetAt = -12.0f;
            layer.spawningRate = 1.0f;
            // At pace 1 spawns fall due at 0.5, 1.5 and 2.5 s, while the way from 12 to -12 at
            // speed 4 takes 6 s. The pool of three is thus used up when the next falls due at 3.5
            // s, and spawns are skipped until the first rock is recycled.
            layer.delayBeforeFirst = 0.5f;
            obstacles.push_back(&layer);
        }

        torpedoes = &tw.object("Torpedoes").add<TorpedoLayer>();
        torpedoes->container = &pool("TorpedoPool", {"Torpedo", "Torpedo"}, 12.0f).node;
        // Signs have a pool of their own, standing at 8 rather than at the start edge, and it
        // counts among the containers that positions() reads.
        torpedoes->indicatorContainer = &pool("SignPool", {"Sign", "Sign"}, 8.0f).node;
        torpedoes->startingSpeed = 8.0f;
        torpedoes->startAt = 12.0f;
        torpedoes->resetAt = -12.0f;
        torpedoes->spawningRate = 3.0f;
        torpedoes->delayBeforeFirst = 0.5f;
        torpedoes->indicatorTime = 1.0f;
        torpedoes->minPosY = -2.0f;
        torpedoes->maxPosY = 2.0f;

        items = &tw.object("Items").add<PowerupLayer>();
        items->container = &pool("ItemPool", {"Shield", "ExtraSpeed"}, 12.0f).node;
        items->startingSpeed = 3.0f;
        items->startAt = 12.0f;
        items->resetAt = -12.0f;
        items->spawningRate = 4.0f;
        items->delayBeforeFirst = 1.0f;
        items->minDepth = -2.0f;
        items->maxDepth = 2.0f;

        particles = &tw.object("Particles").add<ParticleLayer>();
        // Effects wait at x -12, unlike the other pools. There are three for coins and two for
        // explosions, so a test can have several of one kind playing at once.
        particles->container = &pool("EffectPool",
                                     {"CoinParticle", "CoinParticle", "CoinParticle",
                                      "ExplosionParticle", "ExplosionParticle"},
                                     -12.0f)
                                    .node;
        particles->startingSpeed = kEffectSpeed;

        Object& bg = tw.object("Background");
        backgroundRenderer = &bg.add<SpriteRenderer>();
        background = &bg.add<ScrollingLayer>();
        // The layer scrolls through this renderer's texture offset and the object itself stays
        // put, which is why the background is not part of positions().
        background->mainRenderer = backgroundRenderer;
        background->startingSpeed = kBackgroundSpeed;

        hangar = &tw.object("Hangar");
        // The hangar has no parent, so its local position is also its world position. It must be
        // in place before the scene starts.
        hangar->node.localPosition = Vec3(kHangarX, kHangarY, 0.0f);
        playTriggerer = &tw.object("PlayTrigger");

        levelManager->playerManager = player;
        levelManager->guiManager = gui;
        levelManager->levelGenerator = generator;
        levelManager->missionManager = missions;
        levelManager->powerupManager = powerups;

        generator->guiManager = gui;
        generator->missionManager = missions;
        // Only the obstacle layers go in the list; the torpedo, item and effect layers each have
        // their own slot below.
        generator->movingLayers = obstacles;
        generator->scrollingLayers = {background};
        generator->torpedoLayer = torpedoes;
        generator->powerupLayer = items;
        generator->particleLayer = particles;
        generator->hangar = hangar;
        generator->playTriggerer = playTriggerer;
        generator->speedIncreaseRate = speedIncreaseRate;

        // These two pointers complete the journal. Nothing has been woken yet, so no recorder can
        // have been called before this point.
        journal.generator = generator;
        journal.particles = particles;
    }

    // Wakes the scene and runs its first frame, in which every component starts.
    void start() {
        tw.wake();
        tw.step(1);
    }

    void step(int frames = 1, float dt = TestWorld::kFrame) { tw.step(frames, dt); }

    // The world position of every element the layers own, and of the hangar.
    std::vector<Vec3> positions() const {
        // Lists parked elements as well as those in play, pool by pool in the order they were
        // built, with the hangar last. That makes 6 rocks, 2 torpedoes, 2 signs, 2 items, 5
        // effects and the hangar, 18 entries on each call, so two results can be compared index by
        // index.
        std::vector<Vec3> out;
        for (const Object* c : containers) {
            for (const Node* n : c->node.children()) {
                out.push_back(n->position());
            }
        }
        out.push_back(hangar->node.position());
        return out;
    }

    std::size_t activeObstacles() const {
        std::size_t n = 0;
        for (const MovingLayer* layer : obstacles) {
            // Adds up both layers, so the result lies between 0 and 6.
            n += layer->ActiveElements().size();
        }
        return n;
    }

  private:
    // A container of deactivated elements standing at x, one above the other.
    Object& pool(const std::string& name, const std::vector<std::string>& elements, float x) {
        Object& container = tw.object(name);
        // Heights run -1, 0, 1 and so on, which keeps elements of one pool apart even though they
        // share an x and often a name.
        float y = -1.0f;
        for (const std::string& e : elements) {
            Object& element = tw.object(e, &container);
            element.node.localPosition = Vec3(x, y, 0.0f);
            // Elements are switched off before the scene wakes, so the layers start with full
            // pools and nothing in play.
            element.setActive(false);
            y += 1.0f;
        }
        // Registering the container here puts every pool made by this helper into positions()
        // without further work.
        containers.push_back(&container);
        return container;
    }
};

}  // namespace dd::runtest
