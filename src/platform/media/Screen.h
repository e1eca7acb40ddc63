// The screen as the game sees it: its size in pixels, the main camera's aspect ratio, the aspect
// a scene was fitted to (and the letterbox that keeps it), and a capture of the drawn pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace dd {

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 24-bit RGB, rows from the lower left
};

// Where the picture goes in the window, in pixels from the lower-left corner.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Viewport a, Viewport b) = default;
};

class Screen {
  public:
    // The window's size in pixels (headless: the canvas size unless a test or flag sets it).
    int width = 1280;
    int height = 720;
    float windowAspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }

    // The aspect the loaded scene laid itself out for (0: none, the picture fills the window).
    // A scene fits once when it starts; when the window changes afterwards, the picture keeps the
    // fitted aspect with bars (letterbox or pillarbox) until the next scene fits the new one.
    float fittedAspect = 0.0f;
    // The main camera's aspect: the fitted one while there is one, else the window's.
    float cameraAspect() const { return fittedAspect > 0.0f ? fittedAspect : windowAspect(); }
    // The part of the window the picture is drawn in: all of it, or the largest centred
    // rectangle of the fitted aspect.
    Viewport viewport() const {
        if (fittedAspect <= 0.0f || width <= 0 || height <= 0) {
            return {0, 0, width, height};
        }
        int w = width;
        int h = static_cast<int>(static_cast<float>(width) / fittedAspect + 0.5f);
        if (h > height) {
            h = height;
            w = static_cast<int>(static_cast<float>(height) * fittedAspect + 0.5f);
        }
        return {(width - w) / 2, (height - h) / 2, w, h};
    }
    // The reference size of the interface canvas.
    static constexpr float kCanvasWidth = 1280.0f;
    static constexpr float kCanvasHeight = 720.0f;
    // How far the window reaches past the reference canvas on each side, in canvas units. The
    // canvas is scaled to fit the window and centred, so a wider window has room left and right
    // of it and a taller one above and below; anchored widgets move out into that room.
    Vec2 canvasMargin() const {
        if (width <= 0 || height <= 0) {
            return {};
        }
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float scale =
            w / kCanvasWidth < h / kCanvasHeight ? w / kCanvasWidth : h / kCanvasHeight;
        return {(w / scale - kCanvasWidth) * 0.5f, (h / scale - kCanvasHeight) * 0.5f};
    }
    // The window seen on the canvas: its lower-left corner and its size, in canvas units.
    Vec2 canvasLowerLeft() const { return Vec2{} - canvasMargin(); }
    Vec2 canvasSize() const {
        const Vec2 m = canvasMargin();
        return {kCanvasWidth + 2.0f * m.x, kCanvasHeight + 2.0f * m.y};
    }
};

}  // namespace dd
