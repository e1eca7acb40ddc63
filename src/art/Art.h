// The game's art as a registry by name: every sprite the scenes can name, with its design size
// and the code that paints it. Add a sprite by adding one entry to the table in Sprites.cpp.
#pragma once

#include <span>
#include <string_view>

#include "art/Painter.h"

namespace dd::art {

// How the window draws a sprite beyond stretching it over its rectangle.
enum class Motion {
    None,
    Spin,   // turns about its vertical axis by squashing x (coins)
    Pulse,  // breathes in scale a little (items, the shield bubble)
};

struct SpriteArt {
    std::string_view name;
    // Design size in interface pixels at 1280x720; world sprites use 72 pixels per world unit,
    // the camera's scale at that size.
    float width;
    float height;
    void (*paint)(Painter& p);
    // Pixels painted per design pixel at 1280x720 (soft backgrounds are painted coarser).
    float density = 1.0f;
    bool opaque = false;  // no transparent pixel: drawn without blending
    Motion motion = Motion::None;
    // Interface panels and buttons keep their corners when stretched: the border in design px.
    float slice = 0.0f;
    // Backgrounds repeat along x: the picture holds 1/repeat of the width and the window draws
    // it that many times, at its own pixel size (a wide strip costs a small texture).
    int repeat = 1;
};

// World units to interface pixels at 1280x720: the camera shows 10 units of height.
inline constexpr float kDesignPixelsPerUnit = 72.0f;

std::span<const SpriteArt> sprites();
const SpriteArt* findSprite(std::string_view name);
bool hasSprite(std::string_view name);
// Paints one sprite at `scale` times its design size (times its density).
Picture paintSprite(const SpriteArt& art, float scale);

// The sprite a particle emitter draws, chosen by its object's name (the scenes name effects
// "ExplosionParticle", "CoinParticle", "TorpedoFire", "Trail" ...); bubbles when none matches.
struct ParticleLook {
    std::string_view sprite;
    float growth;  // size at the end of a particle's life, as a multiple of its start
    float wobble;  // sideways sway, world units
    float rise;    // upward drift, world units per second
    bool tinted;   // drawn in the emitter's colour
};
ParticleLook particleLook(std::string_view objectName);

}  // namespace dd::art
