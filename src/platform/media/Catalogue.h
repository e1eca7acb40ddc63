// The pictures and clips a window backend draws and plays, found by name. The app hands one to
// the backend; the engine itself holds no picture or sound of any game, and paints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/media/Particles.h"
#include "platform/media/Picture.h"

namespace dd {

// How a window draws a sprite beyond stretching it over its rectangle.
enum class SpriteMotion {
    None,
    Spin,   // turns about its vertical axis by squashing x
    Pulse,  // breathes in scale a little
};

// A sprite as the window needs to know it before painting it.
struct SpriteInfo {
    std::string_view name;
    // Design size in interface pixels at 1280x720; world sprites use kDesignPixelsPerUnit.
    float width = 0.0f;
    float height = 0.0f;
    // Pixels painted per design pixel at 1280x720 (soft pictures may be painted coarser).
    float density = 1.0f;
    bool opaque = false;  // no transparent pixel: drawn without blending
    SpriteMotion motion = SpriteMotion::None;
    // Panels and buttons keep their corners when stretched: the border in design px.
    float slice = 0.0f;
    // A picture repeated along x: it holds 1/repeat of the width, drawn that many times.
    int repeat = 1;
};

// World units to interface pixels at 1280x720: the camera shows 10 units of height.
inline constexpr float kDesignPixelsPerUnit = 72.0f;

struct ClipInfo {
    std::string_view name;
    bool music = false;  // the looping track: quieter, on a channel of its own
};

class Catalogue {
  public:
    virtual ~Catalogue() = default;

    // Pictures.
    virtual std::optional<SpriteInfo> sprite(std::string_view name) const = 0;
    // Paints a sprite `width` x `height` pixels (its design proportions or not: a background
    // stretched to a window's shape is painted stretched). Empty for a name it lacks.
    virtual Picture paint(std::string_view name, int width, int height) const = 0;
    // What a particle emitter on an object of this name draws.
    virtual ParticleLook particleLook(std::string_view objectName) const = 0;

    // Clips, as 16-bit mono samples at sampleRate().
    virtual int sampleRate() const = 0;
    virtual std::size_t clipCount() const = 0;
    virtual ClipInfo clip(std::size_t index) const = 0;
    virtual std::vector<std::int16_t> synthesize(std::size_t index) const = 0;
};

}  // namespace dd
