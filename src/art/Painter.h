// A small software painter for the game's art: shapes given as signed distances, filled with
// anti-aliased edges (coverage per pixel), outlines and soft gradients, into an RGBA picture.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/media/Picture.h"

namespace dd::art {

using Picture = dd::Picture;

// A colour from "#RRGGBB" written as 0xRRGGBB, with an alpha.
constexpr Color rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            alpha};
}
constexpr Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
constexpr Color mix(Color a, Color b, float t) {
    return lerp(a, b, t);
}

// A shape: the signed distance from a point to its edge, negative inside, in design units, and
// the box outside which it is surely empty (so a fill touches only the pixels it may cover).
struct Shape {
    std::function<float(Vec2)> distance;
    Vec2 min;
    Vec2 max;
    // How fast the distance can change along x, at most (1 for a true distance; unknown unless
    // given). A fill steps over the pixels that this proves wholly outside or wholly inside.
    float slope = std::numeric_limits<float>::infinity();
    float operator()(Vec2 p) const { return distance(p); }
};
// A paint: the colour at a point (design units, y down).
using Paint = std::function<Color(Vec2)>;

namespace shape {
Shape circle(Vec2 c, float r);
Shape ring(Vec2 c, float r, float thickness);
Shape box(Vec2 c, Vec2 half, float radius = 0.0f);
Shape polygon(std::vector<Vec2> points);
Shape capsule(Vec2 a, Vec2 b, float r);
Shape ellipse(Vec2 c, Vec2 radii);
Shape join(Shape a, Shape b);
Shape cut(Shape a, Shape b);  // a without b
Shape meet(Shape a, Shape b);
Shape grow(Shape a, float by);  // negative shrinks
// Everything below a curve y = top(x) across the width w (y grows down). The curve is sampled
// once into a table, so wide backgrounds cost a lookup per pixel.
Shape below(const std::function<float(float)>& top, float w, float h);
// A band of half-thickness t around a curve y = f(x), sampled the same way.
Shape along(const std::function<float(float)>& f, float w, float h, float t);
// An arc of a ring between two angles (radians, 0 = +x, counter-clockwise in y-up terms).
Shape arc(Vec2 c, float r, float thickness, float from, float to);
}  // namespace shape

class Painter {
  public:
    // A picture of design size w x h drawn at `scale` pixels per design unit.
    Painter(float designWidth, float designHeight, float scale);
    // The same design filling a picture of exactly pixelWidth x pixelHeight (stretched when
    // their proportions differ).
    Painter(float designWidth, float designHeight, int pixelWidth, int pixelHeight);

    float width() const { return iw_; }
    float height() const { return ih_; }
    // Draws what follows into a part of the picture: a design space of w x h, shrunk by k, with
    // its top left at `offset`. Icons painted onto buttons use it.
    void within(Vec2 offset, float k, float w, float h) {
        off_ = offset;
        k_ = k;
        iw_ = w;
        ih_ = h;
    }
    void whole() { within({}, 1.0f, w_, h_); }

    void fill(const Shape& s, Color c);
    void fill(const Shape& s, const Paint& p);
    // The shape filled, with an outline of `outline` design units inside its edge.
    void fillOutlined(const Shape& s, Color body, Color outline, float outlineWidth = 2.0f);
    // Body with a soft highlight from the top (lighter by `light` at the top edge).
    void fillLit(const Shape& s, Color body, Color outline, float top, float bottom,
                 float light = 0.35f, float outlineWidth = 2.0f);
    // Every pixel, by a paint (backgrounds).
    void flood(const Paint& p);
    // Every pixel, by a paint that changes only down the picture (a vertical gradient): taken
    // once a row.
    void floodRows(const Paint& p);

    // The picture: the fills so far, in order, painted a band of rows at a time (a band of
    // float pixels, not a whole picture of them). `shortcuts` off evaluates every pixel of each
    // fill's box (the same picture, slower: the tests compare the two).
    Picture finish(bool shortcuts = true) const;

  private:
    struct Fill {
        Shape shape;  // no distance: every pixel (a flood)
        Paint paint;  // none: `color` everywhere
        Color color;
        Vec2 offset;
        float k;
        bool rows = false;  // a flood whose paint changes only down the picture
    };
    void paintBand(const Fill& f, int y0, int y1, bool shortcuts, Color* band) const;
    float w_, h_;
    float scale_ = 1.0f;  // the finer of the two axes' pixels per design unit
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    Vec2 off_{};
    float k_ = 1.0f;
    float iw_, ih_;
    int pw_, ph_;
    std::vector<Fill> fills_;
};

// A vertical gradient paint between two y values.
Paint vertical(Color top, Color bottom, float y0, float y1);

}  // namespace dd::art
