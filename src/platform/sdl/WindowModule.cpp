// The SDL backend's door when it is built as a module of its own: the desktop game loads it only
// when it opens a window, so a headless launch never loads SDL and the score of libraries behind
// it. The engine's symbols are the game program's own (it exports them).
#include "platform/sdl/SdlBackend.h"

extern "C" __attribute__((visibility("default"))) dd::Backend* deepdashOpenWindow(
    const dd::SdlOptions* options, std::string* error) {
    return dd::SdlBackend::create(*options, error).release();
}
