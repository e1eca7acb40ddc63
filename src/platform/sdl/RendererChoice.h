// Which of SDL's renderers draws the window. With a GPU the accelerated one (OpenGL, Direct3D,
// Metal, OpenGL ES on a phone) is fast and keeps its textures on the card. With no GPU, SDL's
// accelerated renderer on Linux is Mesa's software GL (llvmpipe): the GL libraries and their
// shader compiler cost some 90 MB of memory, and it takes twice the CPU time per frame of SDL's
// own software renderer drawing straight into the window. Plain logic, no SDL, so tests can check
// every case.
#pragma once

#include <string_view>

namespace dd {

enum class WindowRenderer { Software, Gpu };

// What the machine and the player say.
struct RendererFacts {
    std::string_view asked;         // DEEPDASH_RENDERER: "auto" (or unset), "software" or "gpu"
    bool sdlDriverAsked = false;    // SDL_RENDER_DRIVER is set: SDL's own choice is left to SDL
    bool gpuDevice = true;          // the system has a GPU device its GL could draw with
    bool glForcedSoftware = false;  // LIBGL_ALWAYS_SOFTWARE asks Mesa for its software GL
};

struct RendererChoice {
    WindowRenderer renderer = WindowRenderer::Gpu;
    // A GL renderer made on the guess that there is a GPU is replaced by the software one when the
    // GL turns out to be a software rasteriser (a virtual machine's display, a remote X server).
    bool checkGl = false;
    bool knownAsk = true;  // false: DEEPDASH_RENDERER held something else (then "auto")
};

inline RendererChoice chooseRenderer(const RendererFacts& f) {
    RendererChoice c;
    if (f.asked == "software") {
        c.renderer = WindowRenderer::Software;
        return c;
    }
    if (f.asked == "gpu") {
        return c;
    }
    c.knownAsk = f.asked.empty() || f.asked == "auto";
    if (f.sdlDriverAsked) {
        return c;
    }
    if (f.glForcedSoftware || !f.gpuDevice) {
        c.renderer = WindowRenderer::Software;
        return c;
    }
    c.checkGl = true;
    return c;
}

// True for the GL_RENDERER text of a GL that draws on the CPU.
inline bool isSoftwareGl(std::string_view glRenderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"}) {
        if (glRenderer.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Mesa's reading of LIBGL_ALWAYS_SOFTWARE: set and not a "no".
inline bool asksSoftwareGl(const char* value) {
    if (value == nullptr || *value == '\0') {
        return false;
    }
    std::string_view v(value);
    return !(v == "0" || v == "false" || v == "no" || v == "n");
}

}  // namespace dd
