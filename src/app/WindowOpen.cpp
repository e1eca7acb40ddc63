// Finding the window module: beside the program (a build folder) or in the installed library
// folder (<prefix>/bin/deepdash and <prefix>/<libdir>/deepdash/deepdash_window.so).
#include "app/WindowOpen.h"

#if defined(DEEPDASH_WINDOW_MODULE)
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>
#endif

namespace dd {

#if defined(DEEPDASH_WINDOW_MODULE)

std::unique_ptr<Backend> openWindow(const SdlOptions& options, std::string* error) {
    using Open = Backend* (*)(const SdlOptions*, std::string*);
    // Kept across calls, so the search runs until it succeeds once; after a failure it is still
    // null and the next call searches again.
    static Open open = nullptr;
    if (open == nullptr) {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
        // For /opt/dd/bin/deepdash the first place is /opt/dd/bin and the second starts from
        // /opt/dd. If the link can't be read, both are relative to the working directory.
        const std::vector<std::filesystem::path> places = {
            dir / "deepdash_window.so",
            dir.parent_path() / DEEPDASH_WINDOW_MODULE_DIR / "deepdash_window.so"};
        std::string why;
        for (const std::filesystem::path& place : places) {
            // The handle is deliberately never closed: dlclose could unmap the code that open and
            // the returned backend run.
            if (void* module = dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
                open = reinterpret_cast<Open>(dlsym(module, "deepdashOpenWindow"));
                break;
            }
            // Only a file that exists but won't load leaves a reason, so the message below can
            // tell it from an absent one.
            if (std::filesystem::exists(place, ec)) {
                const char* said = dlerror();
                why = said != nullptr ? said : place.string();
            }
        }
        if (open == nullptr) {
            if (error != nullptr) {
                *error = why.empty() ? "the window module deepdash_window.so is not beside the "
                                       "game nor in its library folder"
                                     : "cannot load the window module (" + why + ")";
            }
            return nullptr;
        }
    }
    // The caller owns the result; a null from the module becomes an empty pointer.
    return std::unique_ptr<Backend>(open(&options, error));
}

#else

std::unique_ptr<Backend> openWindow(const SdlOptions& options, std::string* error) {
    return SdlBackend::create(options, error);
}

#endif

}  // namespace dd
