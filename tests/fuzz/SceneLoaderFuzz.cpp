// A libFuzzer target for scene files: any bytes are checked as a scene, then loaded into a world
// whose frames run for half a second, physics and all. Checking and loading must report
// problems rather than crash, hang, leak or abort in Box2D. Built only in the clang fuzz
// configuration (see CMakeLists.txt); seeds in tests/fuzz/corpus, words in tests/fuzz/scene.dict.
#ifdef DEEPDASH_FUZZ

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Log.h"
#include "platform/files/SceneLoader.h"
#include "platform/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        dd::Log::setEchoLevel(dd::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A base path in the input resolves against a directory with no scene files.
    constexpr const char* kPath = "/nonexistent/fuzz/scene.json";
    (void)dd::SceneLoader::checkText(text, kPath);

    dd::World world;
    dd::SceneLoadResult loaded = dd::SceneLoader::loadText(world, text, kPath);
    if (loaded.ok) {
        for (int i = 0; i < 30; ++i) {
            world.frame(1.0f / 60.0f);
        }
    }
    return 0;
}

#endif
