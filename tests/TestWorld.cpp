// The headless test fixture: a fresh world, a store in its own temporary directory, and the
// game's class-wide state reset, for every test.
#include "TestWorld.h"

#include <unistd.h>
#include <atomic>

namespace dd {

namespace {
// Sets up and tears down what one test runs in: a directory named from the process id and a
// running counter, a store file inside it that is published as the shared store, and a world
// stepped by hand. Class-wide state is reset both before the store opens and after it closes, so
// that one test's values do not reach the next. The destructor unloads the scene first, while the
// shared store still exists.
std::filesystem::path freshDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TestWorld::TestWorld() : dir_(freshDir()) {
    registerGameTypes();
    resetClassWideState();
    store_ = std::make_unique<PreferenceStore>(dir_ / "save.db");
    PreferenceStore::setShared(store_.get());
    world.setBackend(&backend);
}

TestWorld::~TestWorld() {
    world.unloadScene();
    PreferenceStore::setShared(nullptr);
    store_.reset();
    resetClassWideState();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

Object& TestWorld::object(std::string name, Object* parent) {
    return world.create(std::move(name), parent != nullptr ? &parent->node : nullptr);
}

void TestWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        world.frame(dt);
    }
}

int TestWorld::stepSeconds(float seconds, float dt) {
    int frames = 0;
    // The microsecond taken off absorbs rounding in the summed frames, which could otherwise cost
    // one frame more.
    double target = world.time.clock() + static_cast<double>(seconds) - 1e-6;
    while (world.time.clock() < target) {
        world.frame(dt);
        ++frames;
    }
    return frames;
}

void TestWorld::reopenStore() {
    // The shared pointer is cleared before the store it points to is destroyed.
    PreferenceStore::setShared(nullptr);
    store_.reset();
    store_ = std::make_unique<PreferenceStore>(dir_ / "save.db");
    PreferenceStore::setShared(store_.get());
}

}  // namespace dd
