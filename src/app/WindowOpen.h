// Opens the desktop window's backend: from the window module beside the game program (so a
// headless launch loads no SDL), or linked in where there are no modules (the browser build).
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace dd {

// Null with the reason in `error` when the module or the window cannot be opened.
std::unique_ptr<Backend> openWindow(const SdlOptions& options, std::string* error);

}  // namespace dd
