// Where the 1280x720 interface canvas and the world camera land in a window of any pixel size:
// the canvas is scaled to fit and letterboxed; the camera shows a fixed height of world units.
// Plain arithmetic, no SDL, so tests can check every aspect ratio.
#pragma once

#include <algorithm>

#include "platform/Math.h"
#include "platform/media/DrawBudget.h"
#include "platform/media/Screen.h"

namespace dd {

struct CanvasFit {
    float scale = 1.0f;    // window pixels per canvas unit
    float offsetX = 0.0f;  // left bar width in pixels
    float offsetY = 0.0f;  // top bar height in pixels
    int windowWidth = 1280;
    int windowHeight = 720;

    static CanvasFit of(int width, int height) {
        CanvasFit f;
        f.windowWidth = std::max(1, width);
        f.windowHeight = std::max(1, height);
        f.scale = std::min(static_cast<float>(f.windowWidth) / Screen::kCanvasWidth,
                           static_cast<float>(f.windowHeight) / Screen::kCanvasHeight);
        f.offsetX = (static_cast<float>(f.windowWidth) - Screen::kCanvasWidth * f.scale) * 0.5f;
        f.offsetY = (static_cast<float>(f.windowHeight) - Screen::kCanvasHeight * f.scale) * 0.5f;
        return f;
    }
    // A window pixel (origin top left) to canvas units (origin lower left).
    Vec2 toCanvas(float px, float py) const {
        return {(px - offsetX) / scale, Screen::kCanvasHeight - (py - offsetY) / scale};
    }
    // A canvas point to window pixels.
    Vec2 toWindow(Vec2 c) const {
        return {offsetX + c.x * scale, offsetY + (Screen::kCanvasHeight - c.y) * scale};
    }
};

// The world camera: centred on `centre`, showing `viewHeight` world units from the bottom of the
// window to its top, whatever the window's shape (a wider window sees more to the sides).
struct Camera {
    Vec2 centre{};
    float viewHeight = DrawBudget::kWorldViewHeight;

    float pixelsPerUnit(int windowHeight) const {
        return static_cast<float>(windowHeight) / viewHeight;
    }
    Vec2 toWindow(Vec2 world, int windowWidth, int windowHeight) const {
        float k = pixelsPerUnit(windowHeight);
        return {static_cast<float>(windowWidth) * 0.5f + (world.x - centre.x) * k,
                static_cast<float>(windowHeight) * 0.5f - (world.y - centre.y) * k};
    }
};

}  // namespace dd
