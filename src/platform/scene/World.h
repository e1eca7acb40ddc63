// The world: the loaded scene's objects, the engine's services, and the one function that runs
// a frame. Everything runs on one thread; the game reaches the world through its components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/media/Input.h"
#include "platform/media/Screen.h"
#include "platform/scene/Object.h"
#include "platform/scene/Simulation.h"
#include "platform/sequence/Random.h"
#include "platform/sequence/Sequence.h"
#include "platform/sequence/Time.h"

namespace dd {

class Backend;
class Button;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects, in scene order. Creation does not wake components; wake() does (the loader calls
    // it once a whole scene is built, so references are wired before onAwake).
    Object& create(std::string name, Node* parent = nullptr);
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    Object* find(std::string_view name) const;
    // A copy of an object and its subtree, with components copied field by field; references that
    // pointed inside the original subtree point inside the copy. The copy is awake.
    Object& instantiate(const Object& original, Node* parent = nullptr);
    // The first component of a class in the loaded scene (live or not), or null.
    template <class T>
    T* findObjectOfType() const {
        for (const auto& o : objects_) {
            if (T* t = o->get<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    // Runs onAwake of every component not yet awake, then onActivate of the live ones.
    void wake();

    // One frame of dt seconds, in the order written at its definition.
    void frame(float dt);

    // Services.
    Time time;
    Random random;
    Input input;
    Screen screen;
    Scheduler& scheduler() { return scheduler_; }
    // What steps at each fixed step (the physics, which hands itself to the world at its first
    // use: PhysicsWorld::of). Null until then; a world without one steps nothing.
    Simulation* simulation() const { return simulation_.get(); }
    void setSimulation(std::unique_ptr<Simulation> simulation) {
        simulation_ = std::move(simulation);
    }
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }

    // Scenes: loads between frames, through the loader the app installed.
    using SceneLoader = std::function<bool(World& world, const std::string& name)>;
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    void loadScene(std::string name) { pendingScene_ = std::move(name); }
    const std::string& currentScene() const { return currentScene_; }
    void setCurrentScene(std::string name) { currentScene_ = std::move(name); }
    // Removes every object not kept across scenes (between frames only).
    void unloadScene();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    std::uint64_t sceneLoads() const { return sceneLoads_; }

    // The interface button a pointer is holding down, if any (drawn pressed).
    const Button* pressedButton() const { return pressedButton_; }

    // Screen capture: the pixels of the frame that is drawing (valid in an end-of-frame step).
    ScreenImage capturePixels();

    // Sound, as recorded for headless runs and tests: every clip that started playing.
    // The record keeps the latest kRecordedClips clips, oldest first; clipsPlayed() counts all.
    static constexpr std::size_t kRecordedClips = 256;
    void recordClip(std::string_view clip);
    const std::vector<std::string>& playedClips() const { return playedClips_; }
    std::size_t clipsPlayed() const { return clipsPlayed_; }
    void clearPlayedClips();

    // Engine bookkeeping.
    std::uint64_t walkId() const { return walkId_; }
    void queueStart(Component& c);
    void objectBecameLive(Object& o);
    void objectBecameDead(Object& o);

  private:
    void dispatchPointer();
    void runStarts();
    void runPhysics(float dt);
    void runFrameHooks();
    // Calls the hook of every live component of the objects live when the walk starts, from the
    // hook's list, and drops from it the components found not to override the hook.
    template <void (Component::*Hook)(), std::uint8_t Lacks>
    void callLiveComponents(std::vector<Component*>& list);
    // A component that has started joins the hooks' lists, in scene order.
    void listHooks(Component& c);

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> pendingStarts_;
    // The started components each walk calls, in scene order (objects in the order of objects_,
    // each object's components in its order): the components that override the hook and those
    // not yet found not to.
    std::vector<Component*> physicsStepHooks_;
    std::vector<Component*> frameHooks_;
    std::uint64_t nextSerial_ = 0;
    Scheduler scheduler_;
    std::unique_ptr<Simulation> simulation_;
    Backend* backend_ = nullptr;
    SceneLoader sceneLoader_;
    std::string pendingScene_;
    std::string currentScene_;
    std::vector<std::string> playedClips_;
    std::vector<std::string> spareClipNames_;  // made at construction, taken by the record
    std::size_t clipsPlayed_ = 0;
    Button* pressedButton_ = nullptr;
    int pressedPointer_ = -1;
    std::uint32_t thrustPointers_ = 0;  // pointers held down off every button
    double physicsAccumulator_ = 0.0;
    std::uint64_t walkId_ = 1;
    std::uint64_t sceneLoads_ = 0;
    bool quitRequested_ = false;
};

}  // namespace dd
