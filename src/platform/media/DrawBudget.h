// What one frame may draw: pixels, as a multiple of the window's area, and copies of a texture.
// The game's own frames draw a few window areas in a few hundred copies; a scene that asks for
// far more (thousands of window-sized sprites, say) would take seconds a frame. Drawing goes in
// one fixed order each frame (the world by layer and order, its particles, then the canvas), so
// the copies that pass the budget are always the last ones: the same ones, frame after frame.
// Plain arithmetic, so the scene checker and tests use the same figures as the window.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dd {

class DrawBudget {
  public:
    // The world units the window shows from its bottom to its top, whatever its shape.
    static constexpr float kWorldViewHeight = 10.0f;
    // Window areas of pixels a frame draws at most. The game's busiest frames draw about 2.7 (the
    // sea and its layers, the run's objects, particles, the dims of open panels and text), and
    // such a frame takes about 4 times as long as one of the game's.
    static constexpr double kMaxScreens = 12.0;
    // Copies a frame makes at most (sprites, pieces of tiled layers, particles, glyphs): room for
    // the glyph budget's two passes. The game's frames make fewer than 400.
    static constexpr int kMaxCopies = 16384;

    void start(int windowWidth, int windowHeight) {
        width_ = static_cast<float>(std::max(1, windowWidth));
        height_ = static_cast<float>(std::max(1, windowHeight));
        screen_ = static_cast<double>(width_) * static_cast<double>(height_);
        drawn_ = 0.0;
        copies_ = 0;
        skipped_ = 0;
        full_ = false;
    }

    // A copy to the window rectangle x, y, w, h (pixels, top left origin): true when it is
    // drawn, its pixels inside the window counted. A scaled copy that crosses the window's edge
    // counts whole: the software renderer scales all of it into a picture of its own before it
    // clips. Once one copy does not fit, no later copy of the frame does.
    bool take(float x, float y, float w, float h, bool scaled = false) {
        if (scaled && crossesEdge(x, y, w, h)) {
            return takeArea(static_cast<double>(w) * static_cast<double>(h));
        }
        float x0 = std::max(0.0f, x), x1 = std::min(width_, x + w);
        float y0 = std::max(0.0f, y), y1 = std::min(height_, y + h);
        double area = x1 > x0 && y1 > y0 ? static_cast<double>(x1 - x0) * (y1 - y0) : 0.0;
        return takeArea(area);
    }
    // A copy that costs `area` pixels wherever it lands (a rotated copy: the software renderer
    // turns the whole picture before it clips).
    bool takeArea(double area) {
        if (!full_ && (copies_ >= kMaxCopies || drawn_ + area > kMaxScreens * screen_)) {
            full_ = true;
        }
        if (full_) {
            ++skipped_;
            return false;
        }
        drawn_ += area;
        ++copies_;
        return true;
    }

    // A picture to be drawn scaled to x, y, w, h (w, h not negative) before its texture is
    // painted: true when it crosses the window's edge, so counts whole, and that is more than is
    // left. It is then counted as left out, and nothing need be painted for it.
    bool leavesOutWhole(float x, float y, float w, float h) {
        const double whole = static_cast<double>(w) * static_cast<double>(h);
        if (fits(whole) || !crossesEdge(x, y, w, h)) {
            return false;
        }
        takeArea(whole);
        return true;
    }

    // The frame so far: window areas drawn, copies made and copies left out.
    double screens() const { return drawn_ / screen_; }
    int copies() const { return copies_; }
    int skipped() const { return skipped_; }
    bool full() const { return full_; }

  private:
    // Whether a copy of `area` pixels would still be drawn.
    bool fits(double area) const {
        return !full_ && copies_ < kMaxCopies && drawn_ + area <= kMaxScreens * screen_;
    }
    bool crossesEdge(float x, float y, float w, float h) const {
        return x < 0.0f || y < 0.0f || x + w > width_ || y + h > height_;
    }

    float width_ = 1.0f;
    float height_ = 1.0f;
    double screen_ = 1.0;
    double drawn_ = 0.0;
    int copies_ = 0;
    int skipped_ = 0;
    bool full_ = false;
};

}  // namespace dd
