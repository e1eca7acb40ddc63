// A libFuzzer target for scene files: any bytes are loaded as a scene into a world with every game
// component type registered and the game's art for sprite names, whose frames run with physics,
// the game's components and drawing on a small offscreen canvas (the SDL software renderer, no
// display). Loading and playing must report problems rather than crash, hang, leak or abort in
// Box2D, and the checker must pass every file that loads. The input stands in the game's scenes
// folder, so a base such as "GamePlayBase.json" and scene changes the game asks for find the
// game's own files. Built only in the clang fuzz configuration (see CMakeLists.txt); seeds in
// tests/fuzz/corpus and from tests/fuzz/make_seeds.py, words in tests/fuzz/scene.dict.
#ifdef DEEPDASH_FUZZ

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Registration.h"
#include "art/Art.h"
#include "art/Sounds.h"
#include "platform/Log.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneRegistry.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/PreferenceStore.h"

#ifndef DEEPDASH_SOURCE_DIR
#define DEEPDASH_SOURCE_DIR "."
#endif

namespace {

// Frames each loaded input plays: enough for every component to start, a few physics steps and
// contacts, sequences to resume and a scene change the game asks for to happen.
constexpr int kFrames = 8;
constexpr float kFrame = 1.0f / 60.0f;

struct Harness {
    std::filesystem::path scenes = std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes";
    std::filesystem::path dataDir;
    std::unique_ptr<dd::SdlBackend> backend;
    std::unique_ptr<dd::PreferenceStore> store;
};

Harness* harness = nullptr;

// A file the game loads is one the checker passes (a load checks the file first, as the checker
// does, so a file the load refuses has been checked already), but for a scene the window draws
// cut short, which only a check lists.
void checkerPasses(std::string_view text, const std::filesystem::path& file) {
    std::vector<dd::SceneProblem> problems = dd::SceneLoader::checkText(text, file);
    std::erase_if(problems, [](const dd::SceneProblem& p) { return p.drawnCutShort; });
    if (problems.empty()) {
        return;
    }
    std::fprintf(stderr, "scene fuzz: the file loaded, yet the checker found problems:\n");
    for (const dd::SceneProblem& p : problems) {
        std::fprintf(stderr, "  %s\n", p.text().c_str());
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    dd::Log::setEchoLevel(dd::LogLevel::Error);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // SIGINT and SIGTERM stay libFuzzer's, which stops with its figures, not a quit event.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    harness = new Harness();
    dd::registerGameTypes();
    dd::SceneLoader::setSpriteCheck(&dd::art::hasSprite);
    dd::SceneLoader::setClipCheck(&dd::art::hasSound);
    dd::SdlOptions options;
    options.width = 320;
    options.height = 180;
    options.mute = true;
    options.vsync = false;
    options.offscreen = true;
    options.catalogue = &dd::art::catalogue();
    std::string why;
    harness->backend = dd::SdlBackend::create(options, &why);
    if (!harness->backend) {
        std::fprintf(stderr, "scene fuzz: no offscreen canvas: %s\n", why.c_str());
        std::abort();
    }
    harness->dataDir = std::filesystem::temp_directory_path() /
                       ("deepdash-scene-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(harness->dataDir);
    harness->store = std::make_unique<dd::PreferenceStore>(harness->dataDir / "save.db");
    dd::PreferenceStore::setShared(harness->store.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Never written: the text stands for a file of the scenes folder.
    const std::filesystem::path file = harness->scenes / "fuzz-input.json";

    // Each input starts from the game's first state, as a launch does.
    dd::resetClassWideState();
    {
        dd::World world;
        world.setBackend(harness->backend.get());
        dd::SceneRegistry::installLoader(world, harness->scenes);
        dd::SceneLoadResult loaded = dd::SceneLoader::loadText(world, text, file);
        if (loaded.ok) {
            checkerPasses(text, file);
            for (int i = 0; i < kFrames && !world.quitRequested(); ++i) {
                world.frame(kFrame);
                harness->backend->finishDrawing();
            }
        }
        world.unloadScene();
    }
    dd::resetClassWideState();
    return 0;
}

#endif
