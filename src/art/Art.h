// The game's art as a registry by name: every sprite the scenes can name, with its design size
// and the code that paints it. Add a sprite by adding one entry to the table in Sprites.cpp.
#pragma once

#include <span>
#include <string_view>

#include "art/Painter.h"
#include "platform/media/Catalogue.h"

namespace dd::art {

// How the window draws a sprite beyond stretching it over its rectangle: spin (coins), pulse
// (items, the shield bubble).
using Motion = SpriteMotion;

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

using dd::kDesignPixelsPerUnit;

std::span<const SpriteArt> sprites();
const SpriteArt* findSprite(std::string_view name);
bool hasSprite(std::string_view name);
// Paints one sprite at `scale` times its design size (times its density).
Picture paintSprite(const SpriteArt& art, float scale);
// Paints one sprite into exactly width x height pixels (one repeat of a repeating one); with
// `shortcuts` off every pixel of each shape's box is measured (the same picture, slower).
Picture paintSprite(const SpriteArt& art, int width, int height, bool shortcuts = true);

// The sprite a particle emitter draws, chosen by its object's name (the scenes name effects
// "ExplosionParticle", "CoinParticle", "TorpedoFire", "Trail" ...); bubbles when none matches.
ParticleLook particleLook(std::string_view objectName);

// All of the above as the catalogue a window backend draws and plays from (sounds included).
const Catalogue& catalogue();

}  // namespace dd::art
