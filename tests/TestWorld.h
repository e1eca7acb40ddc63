// The headless test fixture: a world with a store in a temporary directory, scenes built in
// code or loaded from files, frames stepped with a given dt, and scripted input.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/media/Animator.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"

namespace dd {

class TestWorld {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World world;
    HeadlessBackend backend;

    Object& object(std::string name, Object* parent = nullptr);
    template <class T>
    T& add(Object& o) {
        return o.add<T>();
    }
    // Wakes what was built since the last call (onAwake, then onActivate of live objects).
    void wake() { world.wake(); }

    // Frames: each runs the whole frame order with this dt.
    void step(int frames = 1, float dt = kFrame);
    // Steps frames of dt until at least this much game time has passed; returns the frames run.
    int stepSeconds(float seconds, float dt = kFrame);

    void holdFire1() { world.input.setFire1(true); }
    void releaseFire1() { world.input.setFire1(false); }
    void releaseBack() { world.input.releaseBack(); }

    // The store the game's saved data uses; reopen() closes it (flushing) and opens it again.
    PreferenceStore& store() { return *store_; }
    void reopenStore();
    const std::filesystem::path& dataDir() const { return dir_; }

    static bool flag(const Object& o, const std::string& name) {
        const auto* a = o.get<Animator>();
        return a != nullptr && a->getBool(name);
    }
    const std::vector<std::string>& playedClips() const { return world.playedClips(); }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace dd
