// A libFuzzer target for scene files: any bytes are checked as a scene, and the checker must
// report problems rather than crash, hang or leak. Built only in the clang fuzz configuration.
#ifdef DEEPDASH_FUZZ

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A base path in the input resolves against a directory with no scene files.
    (void)dd::SceneLoader::checkText(text, "/nonexistent/fuzz/scene.json");
    return 0;
}

#endif
