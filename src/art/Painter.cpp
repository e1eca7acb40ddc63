// The painter's shapes and fills. Coverage is taken from the signed distance at the pixel
// centre, which gives edges about one pixel soft at any scale.
#include "art/Painter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define DEEPDASH_PAINT_THREADS 1
#endif

namespace dd::art {

namespace {

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 vmin(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}
Vec2 vmax(Vec2 a, Vec2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

namespace shape {

Shape circle(Vec2 c, float r) {
    return {
        [c, r](Vec2 p) { return length(p - c) - r; }, {c.x - r, c.y - r}, {c.x + r, c.y + r}, 1.0f};
}

Shape ring(Vec2 c, float r, float t) {
    float o = r + t * 0.5f;
    return {[c, r, t](Vec2 p) { return std::abs(length(p - c) - r) - t * 0.5f; },
            {c.x - o, c.y - o},
            {c.x + o, c.y + o},
            1.0f};
}

Shape box(Vec2 c, Vec2 half, float radius) {
    return {
        [c, half, radius](Vec2 p) {
            Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
            Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        },
        c - half, c + half, 1.0f};
}

Shape ellipse(Vec2 c, Vec2 radii) {
    // An approximation good enough for soft edges: the distance scaled by the gradient.
    return {[c, radii](Vec2 p) {
                Vec2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
                float k0 = length(q);
                Vec2 g{q.x / radii.x, q.y / radii.y};
                float k1 = length(g);
                return k1 > 1e-6f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
            },
            c - radii, c + radii};
}

Shape polygon(std::vector<Vec2> v) {
    Vec2 lo = v.front(), hi = v.front();
    for (Vec2 p : v) {
        lo = vmin(lo, p);
        hi = vmax(hi, p);
    }
    return {[v = std::move(v)](Vec2 p) {
                float d = dot(p - v[0], p - v[0]);
                float s = 1.0f;
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    Vec2 e = v[j] - v[i];
                    Vec2 w = p - v[i];
                    float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
                    Vec2 b = w - e * t;
                    d = std::min(d, dot(b, b));
                    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                        s = -s;
                    }
                }
                return s * std::sqrt(d);
            },
            lo, hi, 1.0f};
}

Shape capsule(Vec2 a, Vec2 b, float r) {
    return {[a, b, r](Vec2 p) {
                Vec2 pa = p - a, ba = b - a;
                float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
                return length(pa - ba * h) - r;
            },
            vmin(a, b) - Vec2{r, r}, vmax(a, b) + Vec2{r, r}, 1.0f};
}

// The lesser, the greater or the negation of distances changes no faster than the faster one.
Shape join(Shape a, Shape b) {
    Vec2 lo = vmin(a.min, b.min), hi = vmax(a.max, b.max);
    float slope = std::max(a.slope, b.slope);
    return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); }, lo, hi,
            slope};
}

Shape cut(Shape a, Shape b) {
    Vec2 lo = a.min, hi = a.max;
    float slope = std::max(a.slope, b.slope);
    return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); }, lo, hi,
            slope};
}

Shape meet(Shape a, Shape b) {
    Vec2 lo = vmax(a.min, b.min), hi = vmin(a.max, b.max);
    float slope = std::max(a.slope, b.slope);
    return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); }, lo, hi,
            slope};
}

Shape grow(Shape a, float by) {
    Vec2 lo = a.min - Vec2{by, by}, hi = a.max + Vec2{by, by};
    float slope = a.slope;
    return {[a = std::move(a), by](Vec2 p) { return a(p) - by; }, lo, hi, slope};
}

namespace {

// A curve sampled every half design unit across [0, w], read back by linear interpolation.
struct Curve {
    std::vector<float> y;
    float step = 0.5f;
    float lo = 0.0f, hi = 0.0f;
    float slope = 0.0f;  // the steepest of its pieces
    Curve(const std::function<float(float)>& f, float w) {
        std::size_t n = static_cast<std::size_t>(w / step) + 2;
        y.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            y[i] = f(static_cast<float>(i) * step);
        }
        lo = *std::min_element(y.begin(), y.end());
        hi = *std::max_element(y.begin(), y.end());
        for (std::size_t i = 1; i < n; ++i) {
            slope = std::max(slope, std::abs(y[i] - y[i - 1]) / step);
        }
    }
    float at(float x) const {
        float u = std::clamp(x / step, 0.0f, static_cast<float>(y.size() - 2));
        auto i = static_cast<std::size_t>(u);
        float f = u - static_cast<float>(i);
        return y[i] + (y[i + 1] - y[i]) * f;
    }
};

}  // namespace

Shape below(const std::function<float(float)>& top, float w, float h) {
    auto curve = std::make_shared<Curve>(top, w);
    float lo = curve->lo;
    return {
        [curve](Vec2 p) { return curve->at(p.x) - p.y; }, {0.0f, lo - 1.0f}, {w, h}, curve->slope};
}

Shape along(const std::function<float(float)>& f, float w, float h, float t) {
    auto curve = std::make_shared<Curve>(f, w);
    float lo = std::max(0.0f, curve->lo - t - 1.0f), hi = std::min(h, curve->hi + t + 1.0f);
    return {[curve, t](Vec2 p) { return std::abs(p.y - curve->at(p.x)) - t; },
            {0.0f, lo},
            {w, hi},
            curve->slope};
}

Shape arc(Vec2 c, float r, float t, float from, float to) {
    float mid = (from + to) * 0.5f;
    float half = (to - from) * 0.5f;
    Shape band = ring(c, r, t);
    // Points whose angle from the middle direction is within half the span (y grows down, so
    // the angle is measured against -y).
    return {[band, c, r, t, mid, half](Vec2 p) {
                float ang = std::atan2(-(p.y - c.y), p.x - c.x) - mid;
                while (ang > std::numbers::pi_v<float>) {
                    ang -= 2.0f * std::numbers::pi_v<float>;
                }
                while (ang < -std::numbers::pi_v<float>) {
                    ang += 2.0f * std::numbers::pi_v<float>;
                }
                float over = std::abs(ang) - half;
                float d = band(p);
                if (over <= 0.0f) {
                    return d;
                }
                // Beyond the ends: rounded caps.
                float a1 = mid + (ang > 0 ? half : -half);
                Vec2 end = c + Vec2{std::cos(a1) * r, -std::sin(a1) * r};
                return length(p - end) - t * 0.5f;
            },
            band.min, band.max, 1.0f};
}

}  // namespace shape

Painter::Painter(float designWidth, float designHeight, float scale)
    : Painter(designWidth, designHeight,
              std::max(1, static_cast<int>(std::lround(designWidth * scale))),
              std::max(1, static_cast<int>(std::lround(designHeight * scale)))) {
    scaleX_ = scaleY_ = scale_ = scale;
}

Painter::Painter(float designWidth, float designHeight, int pixelWidth, int pixelHeight)
    : w_(designWidth),
      h_(designHeight),
      iw_(designWidth),
      ih_(designHeight),
      pw_(std::max(1, pixelWidth)),
      ph_(std::max(1, pixelHeight)) {
    scaleX_ = static_cast<float>(pw_) / std::max(designWidth, 1e-6f);
    scaleY_ = static_cast<float>(ph_) / std::max(designHeight, 1e-6f);
    // Edges stay about a pixel soft along the axis that is drawn finer.
    scale_ = std::min(scaleX_, scaleY_);
}

namespace {

[[gnu::always_inline]] inline void blend(Color& d, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0.0f) {
        return;
    }
    if (a >= 1.0f) {
        d = {c.r, c.g, c.b, 1.0f};
        return;
    }
    float out = a + d.a * (1.0f - a);
    if (out <= 0.0f) {
        return;
    }
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
    d.a = out;
}

}  // namespace

void Painter::fill(const Shape& s, const Paint& paint) {
    fills_.push_back({s, paint, {}, off_, k_});
}

void Painter::fill(const Shape& s, Color c) {
    fills_.push_back({s, nullptr, c, off_, k_});
}

void Painter::fillOutlined(const Shape& s, Color body, Color outline, float outlineWidth) {
    fill(s, outline);
    fill(shape::grow(s, -outlineWidth), body);
}

void Painter::fillLit(const Shape& s, Color body, Color outline, float top, float bottom,
                      float light, float outlineWidth) {
    fill(s, outline);
    Color lit = mix(body, Color{1, 1, 1, body.a}, light);
    Color dark = shade(body, 0.85f);
    fill(shape::grow(s, -outlineWidth), vertical(lit, dark, top, bottom));
}

void Painter::flood(const Paint& paint) {
    fills_.push_back({Shape{}, paint, {}, {}, 1.0f});
}

void Painter::floodRows(const Paint& paint) {
    fills_.push_back({Shape{}, paint, {}, {}, 1.0f, true});
}

// One fill over the rows y0..y1 of the picture, held in `band` from row y0. A pixel's coverage
// comes from the distance at its centre; where one distance shows the next pixels along the row
// wholly outside (nothing to do) or wholly inside (coverage 1), they are not measured.
void Painter::paintBand(const Fill& f, int y0, int y1, bool shortcuts, Color* band) const {
    auto at = [&](int x, int y) -> Color& {
        return band[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(pw_) +
                    static_cast<std::size_t>(x)];
    };
    if (!f.shape.distance && f.rows && shortcuts) {
        for (int y = y0; y <= y1; ++y) {
            const Color c = f.paint({0.5f / scaleX_, (static_cast<float>(y) + 0.5f) / scaleY_});
            for (int x = 0; x < pw_; ++x) {
                blend(at(x, y), c, 1.0f);
            }
        }
        return;
    }
    if (!f.shape.distance) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < pw_; ++x) {
                Vec2 p{(static_cast<float>(x) + 0.5f) / scaleX_,
                       (static_cast<float>(y) + 0.5f) / scaleY_};
                blend(at(x, y), f.paint(p), 1.0f);
            }
        }
        return;
    }
    const Shape& s = f.shape;
    const Vec2 off = f.offset;
    const float k = f.k;
    Vec2 lo = off + s.min * k, hi = off + s.max * k;
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * scaleX_)) - 1);
    const int x1 = std::min(pw_ - 1, static_cast<int>(std::ceil(hi.x * scaleX_)) + 1);
    const int fy0 = std::max(y0, static_cast<int>(std::floor(lo.y * scaleY_)) - 1);
    const int fy1 = std::min(y1, static_cast<int>(std::ceil(hi.y * scaleY_)) + 1);
    // Pixels' distances change by at most this much from one pixel to the next along a row; a
    // skip keeps a quarter pixel and a percent to spare for rounding.
    const float perPixel = s.slope * scale_ / scaleX_ * 1.01f;
    const bool skip = shortcuts && perPixel < 1e6f;
    auto pixelsSure = [&](float margin, int left) {
        float n = (margin - 0.75f) / perPixel;
        return n <= 0.0f ? 0 : (n >= static_cast<float>(left) ? left : static_cast<int>(n));
    };
    auto point = [&](int x, int y) {
        Vec2 p{(static_cast<float>(x) + 0.5f) / scaleX_, (static_cast<float>(y) + 0.5f) / scaleY_};
        return (p - off) * (1.0f / k);
    };
    const bool solid = !f.paint;
    for (int y = fy0; y <= fy1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Vec2 q = point(x, y);
            float d = s(q) * k * scale_;
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blend(at(x, y), solid ? f.color : f.paint(q), coverage);
            }
            if (!skip) {
                continue;
            }
            if (d > 0.5f) {
                x += pixelsSure(d, x1 - x);
            } else if (d < -0.5f) {
                const int n = pixelsSure(-d, x1 - x);
                if (solid) {
                    for (int i = 1; i <= n; ++i) {
                        blend(at(x + i, y), f.color, 1.0f);
                    }
                } else {
                    for (int i = 1; i <= n; ++i) {
                        blend(at(x + i, y), f.paint(point(x + i, y)), 1.0f);
                    }
                }
                x += n;
            }
        }
    }
}

Picture Painter::finish(bool shortcuts) const {
    Picture out;
    out.width = pw_;
    out.height = ph_;
    out.pixels.resize(static_cast<std::size_t>(pw_) * static_cast<std::size_t>(ph_));
    // Bands of about 32k pixels (half a megabyte of float pixels), whatever the picture's size.
    const int rows = std::clamp(32768 / pw_, 1, ph_);
    const int bands = (ph_ + rows - 1) / rows;
    int helpers = 0;
#if defined(DEEPDASH_PAINT_THREADS)
    // A large picture (a background, the first frame waits for) is painted by up to four
    // threads, a band each in turn; the fills only read what they hold, so they share them.
    if (bands >= 8) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        helpers = std::clamp(std::min(cores, bands / 4) - 1, 0, 3);
    }
#endif
    // Every thread's band is taken here: a thread that allocated its own would leave the C
    // library an arena of its own, holding the freed band after the thread is gone.
    const std::size_t bandSize = static_cast<std::size_t>(pw_) * static_cast<std::size_t>(rows);
    std::vector<Color> bandPixels(bandSize * static_cast<std::size_t>(helpers + 1));
    auto paintBands = [&](int first, int every) {
        auto byte = [](float v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        Color* band = bandPixels.data() + bandSize * static_cast<std::size_t>(first);
        for (int b = first; b < bands; b += every) {
            const int y0 = b * rows;
            const int y1 = std::min(ph_, y0 + rows) - 1;
            const std::size_t n =
                static_cast<std::size_t>(y1 - y0 + 1) * static_cast<std::size_t>(pw_);
            std::fill_n(band, n, Color{0, 0, 0, 0});
            for (const Fill& f : fills_) {
                paintBand(f, y0, y1, shortcuts, band);
            }
            std::uint32_t* px =
                out.pixels.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(pw_);
            for (std::size_t i = 0; i < n; ++i) {
                const Color& c = band[i];
                px[i] = byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
            }
        }
    };
#if defined(DEEPDASH_PAINT_THREADS)
    std::vector<std::thread> threads;
    for (int t = 1; t <= helpers; ++t) {
        threads.emplace_back(paintBands, t, helpers + 1);
    }
#endif
    paintBands(0, helpers + 1);
#if defined(DEEPDASH_PAINT_THREADS)
    for (std::thread& t : threads) {
        t.join();
    }
#endif
    return out;
}

Paint vertical(Color top, Color bottom, float y0, float y1) {
    return [top, bottom, y0, y1](Vec2 p) {
        float t = y1 > y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return mix(top, bottom, t);
    };
}

}  // namespace dd::art
