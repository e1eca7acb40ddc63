// Every sprite of the game, painted by code: the palette, the painters and the table by name.
// Helpful things are round and warm, harmful things sharp and hot; shapes differ, not only hues.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "art/Art.h"

namespace dd::art {

namespace {

using namespace shape;
constexpr float kPi = std::numbers::pi_v<float>;

// The palette (Okabe-Ito and the sea's blues).
const Color kSeaTop = rgb(0x0B1E3A);
const Color kSeaBottom = rgb(0x12345C);
const Color kSeaMid = rgb(0x1F4E79);
const Color kSeaNear = rgb(0x2B6A8F);
// Painters that need a see-through version of a palette colour repeat its hex value with their own
// alpha: magnetField repeats the values of kBlue and kSky, shieldBubble that of kGreen, sonicWave
// that of kPurple. A colour changed here does not reach those literals, so search for the hex
// value as well.
const Color kSky = rgb(0x56B4E9);
const Color kSand = rgb(0xC8A86B);
const Color kSandRipple = rgb(0xA88A52);
const Color kRock = rgb(0x3B4A5A);
const Color kRockLight = rgb(0x5D6F82);
const Color kRockEdge = rgb(0x1E2630);
const Color kDanger = rgb(0xD55E00);
const Color kBlack = rgb(0x000000);
const Color kWhite = rgb(0xFFFFFF);
const Color kYellow = rgb(0xF0E442);
const Color kOrange = rgb(0xE69F00);
const Color kGreen = rgb(0x009E73);
const Color kPurple = rgb(0xCC79A7);
const Color kBlue = rgb(0x0072B2);
// The one palette entry with an explicit opacity: at 0.88, what lies under a panel or a round
// button still shows through a little.
const Color kPanel = rgb(0x0B1E3A, 0.88f);
const Color kTextSecondary = rgb(0xB8C7D9);

// Derives the rim from the body colour, so one painter can serve several skins without a second
// colour argument. heart and magnet write the same 0.45 by hand; change them too if the rims
// should stay alike.
Color outlineOf(Color c) {
    return shade(c, 0.45f);
}

// A deterministic hash for texture noise, so every start paints the same pixels.
float noise(int i) {
    // The arithmetic is unsigned on purpose: the multiplications overflow and wrap in a defined
    // way, which signed int would not. The low 16 bits divided by 65535 give 0 to 1 with both ends
    // possible; noise(0), for one, is exactly 0.
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xFFFF) / 65535.0f;
}

// A smooth value noise along x that repeats every `period` design px (for tiling strips).
float wave(float x, float period, int octaves, int seed) {
    // Sums octaves of interpolated noise, each with twice the cells and half the weight of the one
    // before. Dividing by the summed weights (1.875 for four octaves) keeps the result within 0 to
    // 1, which callers rely on to know how high a reef can reach. At least one octave is needed,
    // or this would divide zero by zero.
    float v = 0.0f, amp = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // A whole number of cells fits in the period at each octave (4, 8, 16, 32 and so on). That
        // is what lets the curve close on itself at x = period.
        int cells = (4 << o);
        float u = x / period * static_cast<float>(cells);
        // floor rather than a plain cast, so that a negative x also lands in the cell to its left
        // and f stays within 0 to 1.
        int i0 = static_cast<int>(std::floor(u));
        float f = u - static_cast<float>(i0);
        auto at = [&](int i) {
            // The double remainder wraps negative indices too: with 4 cells, -1 becomes 3 and 4
            // becomes 0, so the last cell blends back into the first and the strip tiles. The
            // offsets give each seed and octave its own stretch of the hash; 131 is more than the
            // 64 cells of a fifth octave, so octaves of one seed do not share values up to there.
            return noise(((i % cells) + cells) % cells + seed * 977 + o * 131);
        };
        // Smoothstep: the slope is zero at both ends of a cell, so neighbouring cells join without
        // a kink.
        float s = f * f * (3.0f - 2.0f * f);
        v += amp * lerp(at(i0), at(i0 + 1), s);
        total += amp;
        amp *= 0.5f;
    }
    return v / total;
}

// ---- vehicles --------------------------------------------------------------------------

void submarine(Painter& p, Color body) {
    // All measures are fractions of the sprite's size, and the painting order is the depth order:
    // propeller, fin and tower go down before the hull, which hides where they join it. The two
    // heights given to fillLit match the top and bottom of the part: the hull is centred at 0.6 h
    // with a radius of 0.3 h, hence 0.3 h and 0.9 h.
    float w = p.width(), h = p.height();
    Color edge = outlineOf(body);
    // Propeller at the back, drawn first so the hull covers its hub.
    p.fillOutlined(ellipse({w * 0.07f, h * 0.58f}, {w * 0.05f, h * 0.3f}), rgb(0xB8C7D9), kSeaTop);
    p.fillOutlined(box({w * 0.14f, h * 0.58f}, {w * 0.06f, h * 0.05f}), kRockLight, kSeaTop);
    // Tail fin and the tower.
    p.fillLit(polygon({{w * 0.16f, h * 0.58f}, {w * 0.3f, h * 0.2f}, {w * 0.38f, h * 0.5f}}), body,
              edge, h * 0.2f, h * 0.6f);
    // The tower spans 0.16 h to 0.44 h, and the hull's top is at 0.3 h, so the hull painted later
    // overlaps the tower's foot.
    p.fillLit(box({w * 0.56f, h * 0.3f}, {w * 0.12f, h * 0.14f}, h * 0.06f), body, edge, h * 0.16f,
              h * 0.44f);
    p.fill(capsule({w * 0.6f, h * 0.06f}, {w * 0.6f, h * 0.18f}, w * 0.015f), edge);
    // Hull.
    p.fillLit(ellipse({w * 0.55f, h * 0.6f}, {w * 0.42f, h * 0.3f}), body, edge, h * 0.3f, h * 0.9f,
              0.4f);
    // A stripe and the porthole.
    p.fill(meet(ellipse({w * 0.55f, h * 0.6f}, {w * 0.4f, h * 0.28f}),
                box({w * 0.55f, h * 0.74f}, {w * 0.5f, h * 0.03f})),
           shade(body, 0.8f));
    // Painted after the stripe, because the porthole's lower edge comes down to 0.7 h, close to
    // the stripe's top at 0.71 h, and its outline should stay whole.
    p.fillOutlined(circle({w * 0.72f, h * 0.56f}, h * 0.14f), kSeaNear, edge, 2.5f);
    p.fill(circle({w * 0.7f, h * 0.52f}, h * 0.05f), rgb(0xFFFFFF, 0.75f));
    // Highlight along the top of the hull.
    p.fill(capsule({w * 0.36f, h * 0.43f}, {w * 0.64f, h * 0.4f}, h * 0.035f),
           rgb(0xFFFFFF, 0.45f));
}

void submarineYellow(Painter& p) {
    submarine(p, kYellow);
}
void submarineOrange(Painter& p) {
    submarine(p, kOrange);
}
void submarinePurple(Painter& p) {
    submarine(p, kPurple);
}

void hoverboard(Painter& p, Color body) {
    float w = p.width(), h = p.height();
    // The glow underneath, soft and wide.
    for (int i = 0; i < 4; ++i) {
        float k = static_cast<float>(i);
        // Four ellipses shrink around one centre, from 0.46 w to 0.22 w across and from 0.26 h to
        // 0.11 h down. The middle lies under all four faint layers and the edge under one, which
        // makes the soft falloff. A seventh layer would get a negative radius (0.26 - 6 * 0.05),
        // so more layers need smaller steps.
        p.fill(ellipse({w * 0.5f, h * 0.72f}, {w * (0.46f - k * 0.08f), h * (0.26f - k * 0.05f)}),
               Color{body.r, body.g, body.b, 0.18f});
    }
    p.fillLit(capsule({w * 0.1f, h * 0.42f}, {w * 0.9f, h * 0.42f}, h * 0.16f), body,
              outlineOf(body), h * 0.26f, h * 0.58f, 0.45f);
    p.fill(capsule({w * 0.22f, h * 0.36f}, {w * 0.78f, h * 0.36f}, h * 0.03f), rgb(0xFFFFFF, 0.5f));
    // The lamps come last because they overlap the board: their tops are at 0.54 h, while the
    // board reaches down to 0.58 h.
    for (float x : {0.3f, 0.7f}) {
        p.fillOutlined(circle({w * x, h * 0.62f}, h * 0.08f), kWhite, outlineOf(body), 1.5f);
    }
}

void hoverboardBlue(Painter& p) {
    hoverboard(p, kSky);
}
void hoverboardGreen(Painter& p) {
    hoverboard(p, kGreen);
}
void hoverboardOrange(Painter& p) {
    hoverboard(p, kOrange);
}
void hoverboardPurple(Painter& p) {
    hoverboard(p, kPurple);
}

void superCar(Painter& p) {
    float w = p.width(), h = p.height();
    Color body = kDanger;
    // A low wedge with a cockpit bubble and two big wheels.
    p.fillLit(polygon({{w * 0.04f, h * 0.72f},
                       {w * 0.08f, h * 0.42f},
                       {w * 0.42f, h * 0.3f},
                       {w * 0.7f, h * 0.36f},
                       {w * 0.97f, h * 0.58f},
                       {w * 0.95f, h * 0.76f}}),
              body, outlineOf(body), h * 0.3f, h * 0.76f);
    p.fillOutlined(ellipse({w * 0.5f, h * 0.34f}, {w * 0.16f, h * 0.14f}), kSky, outlineOf(body));
    p.fill(ellipse({w * 0.46f, h * 0.3f}, {w * 0.06f, h * 0.04f}), rgb(0xFFFFFF, 0.6f));
    p.fill(box({w * 0.5f, h * 0.6f}, {w * 0.4f, h * 0.025f}), kYellow);
    // The wheels go on after the yellow stripe. The stripe runs from 0.1 w to 0.9 w at about 0.6 h
    // and the wheels start at 0.56 h, so painted earlier they would have the stripe across them.
    for (float x : {0.24f, 0.78f}) {
        p.fillOutlined(circle({w * x, h * 0.76f}, h * 0.2f), rgb(0x1E2630), kBlack);
        p.fillOutlined(circle({w * x, h * 0.76f}, h * 0.08f), kTextSecondary, kBlack, 1.5f);
    }
}

// The super car after its crash: dented, sooty, one wheel gone.
void superCarDamaged(Painter& p) {
    float w = p.width(), h = p.height();
    // The same red as superCar, only darker, so the wreck is recognised as the same car; the pure
    // black outline replaces the tinted one.
    Color body = shade(kDanger, 0.6f);
    p.fillLit(polygon({{w * 0.04f, h * 0.74f},
                       {w * 0.1f, h * 0.5f},
                       {w * 0.4f, h * 0.42f},
                       {w * 0.5f, h * 0.5f},
                       {w * 0.72f, h * 0.4f},
                       {w * 0.96f, h * 0.62f},
                       {w * 0.92f, h * 0.78f}}),
              body, kBlack, h * 0.4f, h * 0.78f, 0.1f);
    p.fillOutlined(ellipse({w * 0.46f, h * 0.42f}, {w * 0.12f, h * 0.1f}), rgb(0x3B4A5A), kBlack);
    p.fill(capsule({w * 0.4f, h * 0.36f}, {w * 0.52f, h * 0.46f}, h * 0.015f), kWhite);
    p.fillOutlined(circle({w * 0.78f, h * 0.78f}, h * 0.18f), rgb(0x1E2630), kBlack);
    for (int i = 0; i < 3; ++i) {
        float k = static_cast<float>(i);
        // Three puffs drift up and to the right while they grow and thin out: heights 0.3 h, 0.2 h
        // and 0.1 h, radii 0.08 h, 0.11 h and 0.14 h, opacities 0.6, 0.45 and 0.3.
        p.fill(circle({w * (0.3f + 0.08f * k), h * (0.3f - 0.1f * k)}, h * (0.08f + 0.03f * k)),
               rgb(0x5D6F82, 0.6f - 0.15f * k));
    }
}

// The magnet's pull around the vehicle: a soft blue field with a dashed rim.
void magnetField(Painter& p) {
    float w = p.width();
    // Both coordinates come from the width, so this painter and the others that do the same need a
    // square entry in the table.
    Vec2 c{w * 0.5f, w * 0.5f};
    p.fill(circle(c, w * 0.48f), rgb(0x0072B2, 0.12f));
    for (int i = 0; i < 12; ++i) {
        // Twelve dashes start 30 degrees apart and are 18 degrees long each, which leaves gaps of
        // 12 degrees.
        float a = static_cast<float>(i) * kPi / 6.0f;
        p.fill(arc(c, w * 0.45f, w * 0.03f, a, a + kPi / 10.0f), rgb(0x56B4E9, 0.75f));
    }
}

// ---- obstacles and dangers ---------------------------------------------------------------

void rock(Painter& p) {
    float w = p.width(), h = p.height();
    // A hard, angular column of stone with a lit top facet.
    std::vector<Vec2> pts = {{w * 0.12f, h * 0.02f}, {w * 0.5f, h * 0.0f},   {w * 0.9f, h * 0.05f},
                             {w * 0.98f, h * 0.3f},  {w * 0.86f, h * 0.52f}, {w * 0.99f, h * 0.78f},
                             {w * 0.88f, h * 0.99f}, {w * 0.3f, h * 1.0f},   {w * 0.04f, h * 0.9f},
                             {w * 0.14f, h * 0.62f}, {w * 0.01f, h * 0.4f}};
    // The outline is concave (the points at 0.86 w and 0.14 w are pulled in between wider
    // neighbours) and its points nearly reach all four sides, so the stone fills its sprite's box
    // with little empty margin.
    p.fillLit(polygon(pts), kRock, kRockEdge, 0.0f, h, 0.15f, 3.0f);
    p.fill(polygon({{w * 0.16f, h * 0.05f},
                    {w * 0.5f, h * 0.03f},
                    {w * 0.86f, h * 0.08f},
                    {w * 0.6f, h * 0.16f},
                    {w * 0.3f, h * 0.14f}}),
           kRockLight);
    // Cracks: darker facets.
    p.fill(polygon({{w * 0.55f, h * 0.3f}, {w * 0.86f, h * 0.52f}, {w * 0.6f, h * 0.5f}}),
           shade(kRock, 0.75f));
    p.fill(polygon({{w * 0.2f, h * 0.66f}, {w * 0.5f, h * 0.8f}, {w * 0.26f, h * 0.86f}}),
           shade(kRock, 0.75f));
    p.fill(polygon({{w * 0.14f, h * 0.4f}, {w * 0.4f, h * 0.36f}, {w * 0.2f, h * 0.5f}}),
           kRockLight);
}

void mine(Painter& p) {
    float w = p.width(), h = p.height();
    Vec2 c{w * 0.5f, h * 0.5f};
    // Spikes all round: sharp and hot.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4.0f;
        // d points outward along the spike and n lies at a right angle to it, so one formula
        // builds all eight. For i = 0, d is (1, 0) and n is (0, 1): the tip is at 0.99 w and the
        // base corners lie 0.07 w above and below the centre line.
        Vec2 d{std::cos(a), std::sin(a)};
        Vec2 n{-d.y, d.x};
        // The base corners are about 0.308 w from the centre, just inside the body's radius of
        // 0.32 w, so the body painted next hides the spikes' feet. The tip at 0.49 w stays within
        // the half width of the sprite.
        float r0 = w * 0.3f, r1 = w * 0.49f, s = w * 0.07f;
        p.fillOutlined(polygon({c + d * r0 + n * s, c + d * r1, c + d * r0 - n * s}), kDanger,
                       kBlack, 2.0f);
    }
    p.fillLit(circle(c, w * 0.32f), kRock, kBlack, h * 0.18f, h * 0.82f, 0.3f, 2.5f);
    p.fill(circle(c, w * 0.1f), kDanger);
}

void torpedo(Painter& p) {
    float w = p.width(), h = p.height();
    // Pointing left: it comes in from the right.
    p.fillOutlined(polygon({{w * 0.8f, h * 0.5f}, {w * 0.98f, h * 0.08f}, {w * 0.98f, h * 0.92f}}),
                   kDanger, kBlack);
    // Kept as a shape of its own because it is used three times: for the fill, and as the mask
    // that keeps the red nose and the bands on the hull.
    Shape body = join(capsule({w * 0.16f, h * 0.5f}, {w * 0.84f, h * 0.5f}, h * 0.3f),
                      circle({w * 0.12f, h * 0.5f}, h * 0.3f));
    p.fillLit(body, rgb(0x8C9BAA), kBlack, h * 0.2f, h * 0.8f, 0.4f);
    p.fill(meet(body, box({w * 0.1f, h * 0.5f}, {w * 0.12f, h * 0.5f})), kDanger);
    for (float x : {0.46f, 0.56f}) {
        // The mask is shrunk by 2 pixels here, so the bands stop short of the black outline
        // instead of painting over it.
        p.fill(meet(grow(body, -2.0f), box({w * x, h * 0.5f}, {w * 0.02f, h * 0.5f})), kDanger);
    }
    p.fill(capsule({w * 0.2f, h * 0.34f}, {w * 0.7f, h * 0.34f}, h * 0.05f), rgb(0xFFFFFF, 0.5f));
}

void torpedoFlame(Painter& p) {
    float w = p.width(), h = p.height();
    // From the red outside to the white core the centres move left, from 0.5 w to 0.38 w to 0.28
    // w. The hottest part therefore sits at the left end, the side towards a torpedo that flies
    // left.
    p.fill(ellipse({w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.42f}), rgb(0xD55E00, 0.85f));
    p.fill(ellipse({w * 0.38f, h * 0.5f}, {w * 0.34f, h * 0.26f}), kYellow);
    p.fill(ellipse({w * 0.28f, h * 0.5f}, {w * 0.2f, h * 0.13f}), kWhite);
}

void warning(Painter& p) {
    float w = p.width(), h = p.height();
    Shape tri = polygon({{w * 0.5f, h * 0.02f}, {w * 0.98f, h * 0.96f}, {w * 0.02f, h * 0.96f}});
    // No outline call is used: a black triangle grown by 1 pixel lies under a red one shrunk by 4,
    // which leaves a black border 5 pixels wide.
    p.fill(grow(tri, 1.0f), kBlack);
    p.fill(grow(tri, -4.0f), kDanger);
    p.fill(grow(tri, -7.0f), kDanger);
    // The exclamation mark is laid down twice, first thick in black and then thinner in white, so
    // the white has a dark rim and reads well on the red.
    p.fill(capsule({w * 0.5f, h * 0.34f}, {w * 0.5f, h * 0.64f}, w * 0.055f), kBlack);
    p.fill(circle({w * 0.5f, h * 0.8f}, w * 0.06f), kBlack);
    p.fill(capsule({w * 0.5f, h * 0.34f}, {w * 0.5f, h * 0.64f}, w * 0.03f), kWhite);
    p.fill(circle({w * 0.5f, h * 0.8f}, w * 0.035f), kWhite);
}

// The best distance's marker: a buoy riding at the top of a dashed line that reaches the sand,
// so it reads as a finishing line across the whole sea.
void bestMarker(Painter& p) {
    float w = p.width(), h = p.height();
    // Dashes repeat every 0.06 h and are 0.036 h tall (box takes half sizes), so the gaps are
    // 0.024 h. The first begins just under the buoy's lower edge at 0.16 h, and the buoy is
    // painted afterwards to cover the joint.
    for (float y = h * 0.16f; y < h; y += h * 0.06f) {
        p.fill(box({w * 0.5f, y + h * 0.015f}, {w * 0.06f, h * 0.018f}), rgb(0xFFFFFF, 0.75f));
    }
    Shape buoy = ellipse({w * 0.5f, h * 0.09f}, {w * 0.42f, h * 0.07f});
    p.fillOutlined(buoy, kOrange, outlineOf(kOrange), 2.0f);
    p.fill(box({w * 0.5f, h * 0.09f}, {w * 0.42f, h * 0.018f}), kWhite);
}

// Seven-segment digits for numbers painted into the world (the best marker's distance): segments
// a to g, the usual order, lit per digit.
constexpr std::array<std::uint8_t, 10> kSegments = {
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F,
};
void segments(Painter& p, std::uint8_t lit) {
    float w = p.width(), h = p.height();
    float t = w * 0.11f;
    float l = w * 0.2f, r = w * 0.8f, top = h * 0.1f, mid = h * 0.5f, bottom = h * 0.9f;
    std::array<std::array<Vec2, 2>, 7> ends = {{{{{l, top}, {r, top}}},
                                                {{{r, top}, {r, mid}}},
                                                {{{r, mid}, {r, bottom}}},
                                                {{{l, bottom}, {r, bottom}}},
                                                {{{l, mid}, {l, bottom}}},
                                                {{{l, top}, {l, mid}}},
                                                {{{l, mid}, {r, mid}}}}};
    // Bit i of lit switches on the stroke ends[i]; a value of 3, for example, would light the top
    // stroke and the upper right one. The dark rims of all lit strokes go down in this first pass
    // and the white strokes in the second. In a single pass, the rim of a later stroke would cut
    // across the white of its neighbour at the corners.
    for (int i = 0; i < 7; ++i) {
        if ((lit >> i) & 1) {
            p.fill(capsule(ends[i][0], ends[i][1], t + 1.5f), rgb(0x000000, 0.6f));
        }
    }
    for (int i = 0; i < 7; ++i) {
        if ((lit >> i) & 1) {
            p.fill(capsule(ends[i][0], ends[i][1], t), kWhite);
        }
    }
}
// A sprite's painter is called with the Painter and nothing else, so the digit has to be part of
// the function itself: each N gives a separate function for the table. N must be 0 to 9, the range
// of kSegments.
template <int N>
void digit(Painter& p) {
    segments(p, kSegments[N]);
}
// The metre sign after the number: a small "m" of the digits' stroke, two arches on three stems.
void metreSign(Painter& p) {
    float w = p.width(), h = p.height();
    float t = w * 0.1f;
    float l = w * 0.18f, m = w * 0.5f, r = w * 0.82f, top = h * 0.48f, bottom = h * 0.9f;
    std::array<std::array<Vec2, 2>, 5> strokes = {{{{{l, top}, {l, bottom}}},
                                                   {{{m, top}, {m, bottom}}},
                                                   {{{r, top}, {r, bottom}}},
                                                   {{{l, top}, {m, top}}},
                                                   {{{m, top}, {r, top}}}}};
    // Two passes for the same reason as in segments: every rim first, then the white, so the stems
    // and arches merge without dark lines where they meet. The stems end at 0.9 h, the digits' own
    // base line.
    for (const auto& s : strokes) {
        p.fill(capsule(s[0], s[1], t + 1.5f), rgb(0x000000, 0.6f));
    }
    for (const auto& s : strokes) {
        p.fill(capsule(s[0], s[1], t), kWhite);
    }
}

// ---- coins and items: round and warm --------------------------------------------------------

void coin(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    p.fill(circle(c, w * 0.48f), shade(kOrange, 0.6f));
    p.fill(circle(c, w * 0.44f), kOrange);
    // The gradient runs from 0.16 w to 0.84 w, exactly the top and bottom of this disc (0.5 w plus
    // and minus 0.34 w), so its full colour range is visible.
    p.fill(circle(c, w * 0.34f),
           vertical(mix(kYellow, kWhite, 0.35f), kYellow, w * 0.16f, w * 0.84f));
    p.fill(box(c, {w * 0.06f, w * 0.2f}, w * 0.03f), kOrange);
    p.fill(arc(c, w * 0.39f, w * 0.05f, kPi * 0.55f, kPi * 0.95f), rgb(0xFFFFFF, 0.8f));
}

// An item: a round token of its colour with its symbol in white.
void token(Painter& p, Color c) {
    float w = p.width();
    Vec2 m{w * 0.5f, w * 0.5f};
    // The dark disc is the rim: 0.04 w of it stays visible around the lighter disc. Item painters
    // call token first and then add their symbol, since these discs would cover anything painted
    // earlier.
    p.fill(circle(m, w * 0.49f), outlineOf(c));
    p.fill(circle(m, w * 0.45f), vertical(mix(c, kWhite, 0.3f), shade(c, 0.85f), 0.0f, w));
    p.fill(ring(m, w * 0.38f, w * 0.03f), rgb(0xFFFFFF, 0.35f));
}

void speedItem(Painter& p) {
    float w = p.width();
    token(p, kSky);
    // Double chevron.
    for (float x : {0.34f, 0.58f}) {
        // A chevron is one concave polygon with arms 0.12 w wide. The two are 0.24 w apart, so the
        // gap between them is as wide as an arm.
        p.fill(polygon({{w * x, w * 0.22f},
                        {w * (x + 0.2f), w * 0.5f},
                        {w * x, w * 0.78f},
                        {w * (x - 0.12f), w * 0.78f},
                        {w * (x + 0.08f), w * 0.5f},
                        {w * (x - 0.12f), w * 0.22f}}),
               kWhite);
    }
}

void shieldItem(Painter& p) {
    float w = p.width();
    token(p, kGreen);
    p.fill(ring({w * 0.5f, w * 0.5f}, w * 0.22f, w * 0.08f), kWhite);
    p.fill(circle({w * 0.44f, w * 0.42f}, w * 0.05f), rgb(0xFFFFFF, 0.8f));
}

void sonicItem(Painter& p) {
    float w = p.width();
    token(p, kPurple);
    for (int i = 0; i < 3; ++i) {
        // The radii are 0.1 w, 0.23 w and 0.36 w. The step of 0.13 w must stay larger than the
        // stroke of 0.085 w, or the arcs would run into one another.
        float r = w * (0.1f + 0.13f * static_cast<float>(i));
        p.fill(arc({w * 0.26f, w * 0.5f}, r, w * 0.085f, -kPi * 0.32f, kPi * 0.32f), kWhite);
    }
}

// Everything is a fraction of s, the outline's width included, so the heart keeps its look at any
// size. It reaches 0.4 s above c and 0.5 s below it. The triangle's upper corners at 0.51 s lie
// just inside the lobes' edge at that height (about 0.518 s), so the sides join without a step.
void heartShape(Painter& p, Vec2 c, float s, Color fill, Color edge) {
    Shape heart = join(join(circle({c.x - s * 0.25f, c.y - s * 0.12f}, s * 0.28f),
                            circle({c.x + s * 0.25f, c.y - s * 0.12f}, s * 0.28f)),
                       polygon({{c.x - s * 0.51f, c.y - s * 0.04f},
                                {c.x + s * 0.51f, c.y - s * 0.04f},
                                {c.x, c.y + s * 0.5f}}));
    p.fillOutlined(heart, fill, edge, s * 0.05f);
}

void reviveItem(Painter& p) {
    float w = p.width();
    token(p, kPurple);
    heartShape(p, {w * 0.5f, w * 0.5f}, w * 0.56f, kWhite, outlineOf(kPurple));
    p.fill(box({w * 0.5f, w * 0.46f}, {w * 0.035f, w * 0.11f}), kPurple);
    p.fill(box({w * 0.5f, w * 0.46f}, {w * 0.11f, w * 0.035f}), kPurple);
}

void heart(Painter& p) {
    float w = p.width();
    heartShape(p, {w * 0.5f, w * 0.52f}, w * 0.96f, kDanger, shade(kDanger, 0.45f));
    p.fill(ellipse({w * 0.3f, w * 0.32f}, {w * 0.09f, w * 0.06f}), rgb(0xFFFFFF, 0.85f));
}

void magnet(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.42f};
    // The bend's centre line has a radius of 0.26 w, so its ends meet the legs centred at 0.24 w
    // and 0.76 w, and its stroke of 0.18 w equals the width of a leg. Joined into one shape, the
    // parts share a single outline with no line across the joints.
    Shape u = join(arc(c, w * 0.26f, w * 0.18f, kPi, 2.0f * kPi),
                   join(box({w * 0.24f, w * 0.3f}, {w * 0.09f, w * 0.14f}),
                        box({w * 0.76f, w * 0.3f}, {w * 0.09f, w * 0.14f})));
    p.fillLit(u, kBlue, shade(kBlue, 0.45f), w * 0.1f, w * 0.8f);
    for (float x : {0.24f, 0.76f}) {
        p.fillOutlined(box({x * w, w * 0.2f}, {w * 0.09f, w * 0.06f}), kDanger, kBlack, 1.5f);
        p.fill(box({x * w, w * 0.27f}, {w * 0.09f, w * 0.012f}), kWhite);
    }
}

void shieldBubble(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    p.fill(circle(c, w * 0.47f), rgb(0x009E73, 0.16f));
    p.fill(ring(c, w * 0.45f, w * 0.05f), rgb(0x009E73, 0.8f));
    p.fill(arc(c, w * 0.38f, w * 0.03f, kPi * 0.55f, kPi * 0.9f), rgb(0xFFFFFF, 0.6f));
}

void speedTrail(Painter& p) {
    float w = p.width(), h = p.height();
    for (int i = 0; i < 3; ++i) {
        float y = h * (0.25f + 0.25f * static_cast<float>(i));
        float len = w * (0.6f + 0.2f * static_cast<float>(i % 2));
        // Opacity climbs from 0 at the streak's left end to 1 at its right: the middle streak
        // starts at 0.2 w and is half opaque at 0.6 w. The clamp is needed because the capsule's
        // round cap reaches left of w - len, where the ratio turns negative.
        p.fill(capsule({w - len, y}, {w * 0.96f, y}, h * 0.08f), [w, len](Vec2 q) {
            return rgb(0x56B4E9, std::clamp((q.x - (w - len)) / len, 0.0f, 1.0f));
        });
    }
}

void sonicWave(Painter& p) {
    float w = p.width(), h = p.height();
    // The sweeping wave: the item's arcs, tall.
    for (int i = 0; i < 3; ++i) {
        float r = h * 0.55f + w * 0.22f * static_cast<float>(i);
        // The angle is chosen so that every arc ends 0.48 h above and below the middle, whatever
        // its radius. The ratio is largest for the smallest radius, 0.48 / 0.55 or about 0.873;
        // the limit of 0.98 keeps asin within its domain if these proportions change.
        float a = std::asin(std::min(0.98f, h * 0.48f / r));
        // Placing the centre at 0.9 w - r makes all three arcs touch the same point at 0.9 w in
        // the middle. Larger arcs are flatter and fainter, so they fan out from there.
        p.fill(arc({w * 0.9f - r, h * 0.5f}, r, w * 0.12f, -a, a),
               rgb(0xCC79A7, 0.85f - 0.22f * static_cast<float>(i)));
    }
}

// ---- particles ------------------------------------------------------------------------

void bubble(Painter& p) {
    float w = p.width();
    p.fill(circle({w * 0.5f, w * 0.5f}, w * 0.45f), rgb(0x56B4E9, 0.12f));
    p.fill(ring({w * 0.5f, w * 0.5f}, w * 0.42f, w * 0.1f), rgb(0xFFFFFF, 0.7f));
    p.fill(circle({w * 0.36f, w * 0.36f}, w * 0.1f), rgb(0xFFFFFF, 0.9f));
}

void softDisc(Painter& p, Color c) {
    float w = p.width();
    for (int i = 0; i < 6; ++i) {
        // Six equal layers shrink from a radius of 0.5 w to about 0.17 w. Each is faint, and their
        // overlap builds the soft centre; smoke and spark differ in colour only.
        float k = static_cast<float>(i) / 6.0f;
        p.fill(circle({w * 0.5f, w * 0.5f}, w * (0.5f - k * 0.4f)),
               Color{c.r, c.g, c.b, c.a * 0.22f});
    }
}

void smoke(Painter& p) {
    softDisc(p, rgb(0x8C96A0));
}
void spark(Painter& p) {
    softDisc(p, rgb(0xFFFFFF));
}

void flame(Painter& p) {
    float w = p.width();
    p.fill(circle({w * 0.5f, w * 0.5f}, w * 0.46f), rgb(0xD55E00, 0.7f));
    p.fill(circle({w * 0.5f, w * 0.5f}, w * 0.28f), kYellow);
}

void debris(Painter& p) {
    float w = p.width();
    p.fillOutlined(polygon({{w * 0.1f, w * 0.3f},
                            {w * 0.7f, w * 0.05f},
                            {w * 0.95f, w * 0.7f},
                            {w * 0.35f, w * 0.95f}}),
                   kRockLight, kRockEdge, 1.0f);
}

void sparkle(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    // The star's tips touch the four sides, and the inner corners sit only 0.12 w from the centre
    // on the diagonals. A smaller value makes the rays thinner.
    p.fill(polygon({{c.x, 0},
                    {c.x + w * 0.12f, c.y - w * 0.12f},
                    {w, c.y},
                    {c.x + w * 0.12f, c.y + w * 0.12f},
                    {c.x, w},
                    {c.x - w * 0.12f, c.y + w * 0.12f},
                    {0, c.y},
                    {c.x - w * 0.12f, c.y - w * 0.12f}}),
           kWhite);
}

// ---- backgrounds: tiling strips --------------------------------------------------------------

void seaFar(Painter& p) {
    float w = p.width(), h = p.height();
    // The water goes down first because the rays and reefs are painted over it. Here w is the
    // width of one tile, not of the whole strip: paintSprite divides the table's width by the
    // repeat count.
    p.floodRows(vertical(kSeaTop, kSeaBottom, 0.0f, h));
    // Light rays from the top, faint.
    for (int i = 0; i < 7; ++i) {
        // The jitter keeps a ray's top between 0.3 and 0.7 of its own seventh of the tile, so the
        // rays look uneven but never bunch up.
        float x = w * (static_cast<float>(i) + 0.3f + 0.4f * noise(i)) / 7.0f;
        float spread = w * 0.012f;
        // The offset of 11 takes hash values that the positions (0 to 6) do not use, so a ray's
        // brightness is not tied to its place.
        float alpha = 0.05f + 0.04f * noise(i + 11);
        p.fill(polygon({{x - spread, 0},
                        {x + spread, 0},
                        {x + spread * 4.0f - w * 0.04f, h * 0.8f},
                        {x - spread * 2.0f - w * 0.04f, h * 0.8f}}),
               [alpha, h](Vec2 q) {
                   // The light fades to nothing at 0.8 h, exactly where the polygon ends, so the
                   // ray has no visible lower edge.
                   return rgb(0x56B4E9, alpha * std::clamp(1.0f - q.y / (h * 0.8f), 0.0f, 1.0f));
               });
    }
    // Far reef silhouettes, the darkest, then nearer and lighter ones.
    struct Band {
        Color c;
        float base, amp;
        int seed;
    };
    // The order is back to front, since nearer bands must cover farther ones. As wave gives 0 to
    // 1, a band's top lies between base - amp and base: 0.40 h to 0.62 h for the first, 0.56 h to
    // 0.74 h for the second and 0.74 h to 0.86 h for the third. The seeds differ so that the
    // ridges do not line up.
    for (const Band& b : {Band{rgb(0x163E63), 0.62f, 0.22f, 1}, Band{kSeaMid, 0.74f, 0.18f, 2},
                          Band{kSeaNear, 0.86f, 0.12f, 3}}) {
        p.fill(below([b, w, h](float x) { return h * (b.base - b.amp * wave(x, w, 4, b.seed)); }, w,
                     h),
               b.c);
    }
}

void seaMid(Painter& p) {
    float w = p.width(), h = p.height();
    // The period is the tile's own width, so the right edge continues into the left one. The
    // reef's top varies between 0.05 h and 0.45 h, so it never touches the upper edge, where a
    // peak would be cut off flat.
    p.fill(below([w, h](float x) { return h * (0.45f - 0.4f * wave(x, w, 4, 5)); }, w, h), kSeaMid);
}

void seaNear(Painter& p) {
    float w = p.width(), h = p.height();
    // One octave more than seaMid gives this closer reef finer detail, and a different seed keeps
    // it from repeating the same outline.
    p.fill(below([w, h](float x) { return h * (0.5f - 0.45f * wave(x, w, 5, 7)); }, w, h),
           kSeaNear);
}

void seaFloor(Painter& p) {
    float w = p.width(), h = p.height();
    // The sand's edge lies between 0.12 h and 0.20 h; above it the strip stays unpainted and shows
    // whatever is behind.
    auto top = [w, h](float x) { return h * (0.12f + 0.08f * wave(x, w, 3, 9)); };
    p.fill(below(top, w, h), vertical(mix(kSand, kWhite, 0.1f), shade(kSand, 0.8f), 0.0f, h));
    // Ripples: soft darker waves across the strip.
    for (int i = 0; i < 4; ++i) {
        float y0 = h * (0.35f + 0.15f * static_cast<float>(i));
        int seed = 20 + i;
        p.fill(along(
                   [w, h, y0, seed](float x) {
                       // The sine must make a whole number of turns across the tile (24 here), or
                       // the ripples would break at the seam; wave closes by itself. The seed also
                       // shifts the phase, so the four lines do not run parallel. The highest
                       // ripple reaches 0.31 h, well below the sand's lowest edge at 0.20 h.
                       return y0 +
                              h * 0.04f *
                                  std::sin(x / w * 2.0f * kPi * 24.0f + static_cast<float>(seed)) +
                              h * 0.05f * wave(x, w, 3, seed);
                   },
                   w, h, h * 0.012f),
               kSandRipple);
    }
}

void hangar(Painter& p) {
    float w = p.width(), h = p.height();
    // The dock the run starts in: a rounded bay open to the right, lamps along its roof.
    Color wall = rgb(0x2B3A4A);
    p.fillOutlined(box({w * 0.5f, h * 0.08f}, {w * 0.5f, h * 0.08f}, h * 0.02f), wall, kRockEdge,
                   3.0f);
    p.fillOutlined(box({w * 0.5f, h * 0.92f}, {w * 0.5f, h * 0.08f}, h * 0.02f), wall, kRockEdge,
                   3.0f);
    p.fillOutlined(box({w * 0.05f, h * 0.5f}, {w * 0.05f, h * 0.42f}), wall, kRockEdge, 3.0f);
    // A translucent dark fill for the bay's inside, laid before the loop so that the ribs, lamps
    // and light cones appear on top of it.
    p.fill(box({w * 0.52f, h * 0.5f}, {w * 0.42f, h * 0.34f}), rgb(0x0B1E3A, 0.55f));
    for (int i = 0; i < 6; ++i) {
        float x = w * (0.15f + 0.14f * static_cast<float>(i));
        p.fill(box({x, h * 0.5f}, {w * 0.008f, h * 0.34f}), rgb(0x1E2630, 0.8f));
        p.fillOutlined(circle({x, h * 0.18f}, h * 0.025f), kYellow, kBlack, 2.0f);
        p.fill(polygon({{x - w * 0.01f, h * 0.19f},
                        {x + w * 0.01f, h * 0.19f},
                        {x + w * 0.05f, h * 0.6f},
                        {x - w * 0.05f, h * 0.6f}}),
               rgb(0xF0E442, 0.07f));
    }
    // Hazard stripes on the floor edge.
    for (int i = 0; i < 20; ++i) {
        // Stripes start every 0.05 w and are 0.025 w wide, so yellow and wall alternate evenly.
        // They lean 0.015 w to the left, and meet trims the first one at the sprite's left edge.
        float x = w * static_cast<float>(i) / 20.0f;
        p.fill(meet(polygon({{x, h * 0.84f},
                             {x + w * 0.025f, h * 0.84f},
                             {x + w * 0.01f, h * 0.88f},
                             {x - w * 0.015f, h * 0.88f}}),
                    box({w * 0.5f, h * 0.86f}, {w * 0.5f, h * 0.02f})),
               kYellow);
    }
}

// ---- interface --------------------------------------------------------------------------

void white(Painter& p) {
    // box takes half sizes, so this one is twice as large as the sprite. Its edges fall well
    // outside, and the picture is solid white right up to its border.
    p.fill(box({p.width() * 0.5f, p.height() * 0.5f}, {p.width(), p.height()}), kWhite);
}

void panel(Painter& p) {
    float w = p.width(), h = p.height();
    p.fill(box({w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, 16.0f), kSky);
    // Inset by 2 pixels with a corner radius smaller by the same 2 (14 against 16), so the border
    // keeps its width round the corners. The fill is see-through and the blue lies under all of
    // it, so it tints the panel slightly.
    p.fill(box({w * 0.5f, h * 0.5f}, {w * 0.5f - 2.0f, h * 0.5f - 2.0f}, 14.0f), kPanel);
}

void button(Painter& p) {
    float w = p.width(), h = p.height();
    p.fill(box({w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, 20.0f), rgb(0x0B1E3A));
    // As in panel, the radius drops from 20 to 18 with the 2 pixel inset, to keep the rim even at
    // the corners.
    p.fill(box({w * 0.5f, h * 0.5f}, {w * 0.5f - 2.0f, h * 0.5f - 2.0f}, 18.0f),
           vertical(mix(kBlue, kSky, 0.5f), kBlue, 0.0f, h));
    p.fill(box({w * 0.5f, h * 0.3f}, {w * 0.5f - 12.0f, 4.0f}, 4.0f), rgb(0xFFFFFF, 0.25f));
}

void buttonRound(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    p.fill(circle(c, w * 0.5f), kPanel);
    // The ring's radius is that of its centre line: 1.5 pixels less than the disc's, with a stroke
    // of 3, puts its outer edge exactly on the disc's edge.
    p.fill(ring(c, w * 0.5f - 1.5f, 3.0f), kSky);
}

void iconPause(Painter& p) {
    float w = p.width();
    p.fill(box({w * 0.36f, w * 0.5f}, {w * 0.09f, w * 0.28f}, w * 0.03f), kWhite);
    p.fill(box({w * 0.64f, w * 0.5f}, {w * 0.09f, w * 0.28f}, w * 0.03f), kWhite);
}

void iconPlay(Painter& p) {
    float w = p.width();
    p.fill(grow(polygon({{w * 0.34f, w * 0.24f}, {w * 0.78f, w * 0.5f}, {w * 0.34f, w * 0.76f}}),
                w * 0.02f),
           kWhite);
}

void speaker(Painter& p) {
    // Shared by the two sound icons. It ends at about the middle of the icon and leaves the right
    // half for the waves or the cross.
    float w = p.width();
    p.fill(grow(polygon({{w * 0.14f, w * 0.38f},
                         {w * 0.3f, w * 0.38f},
                         {w * 0.5f, w * 0.2f},
                         {w * 0.5f, w * 0.8f},
                         {w * 0.3f, w * 0.62f},
                         {w * 0.14f, w * 0.62f}}),
                w * 0.02f),
           kWhite);
}

void iconSoundOn(Painter& p) {
    float w = p.width();
    speaker(p);
    p.fill(arc({w * 0.5f, w * 0.5f}, w * 0.16f, w * 0.06f, -kPi * 0.3f, kPi * 0.3f), kWhite);
    p.fill(arc({w * 0.5f, w * 0.5f}, w * 0.3f, w * 0.06f, -kPi * 0.3f, kPi * 0.3f), kWhite);
}

void iconSoundOff(Painter& p) {
    float w = p.width();
    speaker(p);
    p.fill(capsule({w * 0.6f, w * 0.38f}, {w * 0.84f, w * 0.62f}, w * 0.04f), kWhite);
    p.fill(capsule({w * 0.6f, w * 0.62f}, {w * 0.84f, w * 0.38f}, w * 0.04f), kWhite);
}

void iconArrow(Painter& p) {
    float w = p.width();
    p.fill(join(polygon({{w * 0.18f, w * 0.5f}, {w * 0.5f, w * 0.2f}, {w * 0.5f, w * 0.8f}}),
                box({w * 0.62f, w * 0.5f}, {w * 0.2f, w * 0.1f})),
           kWhite);
}

void iconShop(Painter& p) {
    float w = p.width();
    p.fill(grow(polygon({{w * 0.16f, w * 0.3f},
                         {w * 0.84f, w * 0.3f},
                         {w * 0.76f, w * 0.7f},
                         {w * 0.26f, w * 0.7f}}),
                w * 0.02f),
           kWhite);
    p.fill(arc({w * 0.5f, w * 0.32f}, w * 0.16f, w * 0.05f, 0.0f, kPi), kWhite);
    p.fill(circle({w * 0.34f, w * 0.82f}, w * 0.07f), kWhite);
    p.fill(circle({w * 0.68f, w * 0.82f}, w * 0.07f), kWhite);
}

void iconMissions(Painter& p) {
    float w = p.width();
    for (int i = 0; i < 3; ++i) {
        float y = w * (0.28f + 0.22f * static_cast<float>(i));
        p.fill(circle({w * 0.24f, y}, w * 0.07f), kWhite);
        p.fill(box({w * 0.58f, y}, {w * 0.24f, w * 0.05f}, w * 0.03f), kWhite);
    }
}

void coinIcon(Painter& p) {
    coin(p);
}

void iconClose(Painter& p) {
    float w = p.width();
    p.fill(capsule({w * 0.26f, w * 0.26f}, {w * 0.74f, w * 0.74f}, w * 0.07f), kWhite);
    p.fill(capsule({w * 0.26f, w * 0.74f}, {w * 0.74f, w * 0.26f}, w * 0.07f), kWhite);
}

// A round interface button with an icon on it (the icon painted in the middle 60 %).
void roundWith(Painter& p, void (*icon)(Painter&)) {
    // The button is painted in the full sprite before the painter is narrowed to the icon's area;
    // whole() then ends that narrowing, so every within needs its whole.
    buttonRound(p);
    float w = p.width();
    // Gives the icon a 64 by 64 space of its own, the size of the plain icon sprites, so one icon
    // function serves both. On a 96 pixel button the scale is 0.9 and the icon covers 57.6 pixels
    // from 19.2 on. This works because icons measure themselves by p.width() and not in fixed
    // pixels.
    p.within({w * 0.2f, w * 0.2f}, w * 0.6f / 64.0f, 64.0f, 64.0f);
    icon(p);
    p.whole();
}

// A wide button with an icon at its left and room for a label.
void wideWith(Painter& p, void (*icon)(Painter&)) {
    button(p);
    float h = p.height();
    float k = h * 0.7f / 64.0f;
    // The icon takes 0.7 of the height and is centred across the button. For 240 by 90, k is 63 /
    // 64 and the icon's corner lies at 88.5, 13.5.
    p.within({p.width() * 0.5f - 32.0f * k, h * 0.15f}, k, 64.0f, 64.0f);
    icon(p);
    p.whole();
}

// This and the small functions like it bind one icon to one kind of button, because the table's
// painters get no argument besides the Painter.
void roundPause(Painter& p) {
    roundWith(p, iconPause);
}
void roundSoundOn(Painter& p) {
    roundWith(p, iconSoundOn);
}
void roundSoundOff(Painter& p) {
    roundWith(p, iconSoundOff);
}
void roundArrow(Painter& p) {
    roundWith(p, iconArrow);
}
void roundMissions(Painter& p) {
    roundWith(p, iconMissions);
}
void roundClose(Painter& p) {
    roundWith(p, iconClose);
}
void roundShop(Painter& p) {
    roundWith(p, iconShop);
}
void widePlay(Painter& p) {
    wideWith(p, iconPlay);
}
void wideShop(Painter& p) {
    wideWith(p, iconShop);
}

void iconShare(Painter& p) {
    float w = p.width();
    Vec2 a{w * 0.3f, w * 0.5f}, b{w * 0.7f, w * 0.28f}, c{w * 0.7f, w * 0.72f};
    p.fill(capsule(a, b, w * 0.04f), kWhite);
    p.fill(capsule(a, c, w * 0.04f), kWhite);
    // The discs come after the lines, so they cover the lines' ends at the three points.
    for (Vec2 v : {a, b, c}) {
        p.fill(circle(v, w * 0.11f), kWhite);
    }
}
void roundShare(Painter& p) {
    roundWith(p, iconShare);
}

// The records screen's button: a cup on a stand.
void iconTrophy(Painter& p) {
    float w = p.width();
    p.fill(polygon({{w * 0.24f, w * 0.18f},
                    {w * 0.76f, w * 0.18f},
                    {w * 0.66f, w * 0.5f},
                    {w * 0.34f, w * 0.5f}}),
           kYellow);
    p.fill(ring({w * 0.24f, w * 0.3f}, w * 0.1f, w * 0.05f), kYellow);
    p.fill(ring({w * 0.76f, w * 0.3f}, w * 0.1f, w * 0.05f), kYellow);
    p.fill(box({w * 0.5f, w * 0.6f}, {w * 0.05f, w * 0.1f}), kYellow);
    p.fill(box({w * 0.5f, w * 0.76f}, {w * 0.2f, w * 0.06f}, w * 0.02f), kYellow);
}
void roundTrophy(Painter& p) {
    roundWith(p, iconTrophy);
}

// The settings panel's button: a cog.
void iconGear(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    // Builds the cog as one shape: a disc, then eight teeth joined to it. The teeth start at 0.2
    // w, inside the disc's radius of 0.27 w, so no gap can open between them.
    Shape teeth = circle(c, w * 0.27f);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4.0f;
        Vec2 d{std::cos(a), std::sin(a)};
        teeth = join(teeth, capsule({c.x + d.x * w * 0.2f, c.y + d.y * w * 0.2f},
                                    {c.x + d.x * w * 0.34f, c.y + d.y * w * 0.34f}, w * 0.06f));
    }
    // The hole is cut after the last join; cut earlier, a later join could fill it again. The
    // teeth's inner ends stay 0.14 w from the centre, clear of the hole's 0.12 w.
    p.fill(cut(teeth, circle(c, w * 0.12f)), kWhite);
}
void roundGear(Painter& p) {
    roundWith(p, iconGear);
}

void iconQuit(Painter& p) {
    float w = p.width();
    // The arc covers 1.76 pi and leaves a gap of 0.24 pi, centred on the quarter turn, through
    // which the bar painted next passes.
    p.fill(arc({w * 0.5f, w * 0.54f}, w * 0.26f, w * 0.08f, kPi * 0.62f, kPi * 2.38f), kWhite);
    p.fill(capsule({w * 0.5f, w * 0.18f}, {w * 0.5f, w * 0.5f}, w * 0.045f), kWhite);
}
void roundQuit(Painter& p) {
    roundWith(p, iconQuit);
}

void iconLock(Painter& p) {
    float w = p.width();
    // A half circle of radius 0.17 w ends at 0.33 w and 0.67 w, where the two straight legs
    // continue it down into the lock's body.
    p.fill(arc({w * 0.5f, w * 0.42f}, w * 0.17f, w * 0.07f, 0.0f, kPi), kWhite);
    p.fill(box({w * 0.33f, w * 0.5f}, {w * 0.035f, w * 0.08f}), kWhite);
    p.fill(box({w * 0.67f, w * 0.5f}, {w * 0.035f, w * 0.08f}), kWhite);
    p.fill(cut(box({w * 0.5f, w * 0.66f}, {w * 0.26f, w * 0.18f}, w * 0.04f),
               circle({w * 0.5f, w * 0.64f}, w * 0.05f)),
           kWhite);
}

void iconCheck(Painter& p) {
    float w = p.width();
    // Both strokes share the point 0.42 w, 0.7 w, and their round ends make the corner of the
    // tick.
    p.fill(capsule({w * 0.24f, w * 0.52f}, {w * 0.42f, w * 0.7f}, w * 0.06f), kWhite);
    p.fill(capsule({w * 0.42f, w * 0.7f}, {w * 0.78f, w * 0.3f}, w * 0.06f), kWhite);
}

// The shop's skin buttons: locked (a padlock), owned (a tick) and in use (a tick on green).
// The skin buttons carry the skin's picture in their middle, so what they say (locked, owned,
// in use) is a small icon at their foot, below the picture.
void roundWithFootIcon(Painter& p, void (*icon)(Painter&)) {
    buttonRound(p);
    float w = p.width();
    // The icon gets a square of 0.3 w whose top is at 0.63 w, so it ends at 0.93 w. The disc is
    // still about 0.51 w wide at that height, so the icon's corners stay on the button.
    p.within({w * 0.35f, w * 0.63f}, w * 0.3f / 64.0f, 64.0f, 64.0f);
    icon(p);
    p.whole();
}
void skinLocked(Painter& p) {
    roundWithFootIcon(p, iconLock);
}
void skinOwned(Painter& p) {
    roundWithFootIcon(p, iconCheck);
}
void skinInUse(Painter& p) {
    float w = p.width();
    p.fill(circle({w * 0.5f, w * 0.5f}, w * 0.5f), kGreen);
    p.fill(ring({w * 0.5f, w * 0.5f}, w * 0.5f - 1.5f, 3.0f), kWhite);
    // The same placement as in roundWithFootIcon, repeated because the disc here is green. Change
    // both together, or the tick will jump when a skin goes from owned to in use.
    p.within({w * 0.35f, w * 0.63f}, w * 0.3f / 64.0f, 64.0f, 64.0f);
    iconCheck(p);
    p.whole();
}
// A check on a green disc: the mark of a choice.
void badgeCheck(Painter& p) {
    float w = p.width();
    p.fill(circle({w * 0.5f, w * 0.5f}, w * 0.5f), kGreen);
    p.fill(ring({w * 0.5f, w * 0.5f}, w * 0.5f - 1.5f, 3.0f), kWhite);
    p.within({w * 0.2f, w * 0.2f}, w * 0.6f / 64.0f, 64.0f, 64.0f);
    iconCheck(p);
    p.whole();
}

// A buy button: the coin at its left, the middle left free for the price label.
void buyButton(Painter& p) {
    button(p);
    float h = p.height();
    float k = h * 0.6f / 64.0f;
    // On a button 60 pixels high the scale is 0.5625: the coin is 36 pixels wide, starts 15 pixels
    // from the left and has 12 pixels above and below it. All of it follows from the height, so a
    // wider button only gains room for the label.
    p.within({h * 0.25f, h * 0.2f}, k, 64.0f, 64.0f);
    coinIcon(p);
    p.whole();
}

void appIcon(Painter& p) {
    float w = p.width();
    Vec2 c{w * 0.5f, w * 0.5f};
    p.fill(box(c, {w * 0.48f, w * 0.48f}, w * 0.2f), vertical(kSeaNear, kSeaTop, 0.0f, w));
    // The sea bed is the top of a large circle centred below the icon, with its crest at 1.35 w -
    // 0.6 w = 0.75 w. Repeating the tile's rounded box in meet keeps the sand inside the tile's
    // corners.
    p.fill(meet(box(c, {w * 0.48f, w * 0.48f}, w * 0.2f), circle({w * 0.5f, w * 1.35f}, w * 0.6f)),
           kSand);
    for (int i = 0; i < 3; ++i) {
        float k = static_cast<float>(i);
        // Three bubbles rise to the right and shrink: heights 0.32 w, 0.23 w and 0.14 w, radii
        // 0.035 w, 0.028 w and 0.021 w.
        p.fill(ring({w * (0.7f + 0.05f * k), w * (0.32f - 0.09f * k)}, w * (0.035f - 0.007f * k),
                    w * 0.012f),
               rgb(0xFFFFFF, 0.8f));
    }
    // The submarine, drawn in place at icon scale.
    float s = w / 128.0f;
    Vec2 o{w * 0.12f, w * 0.36f};
    // Maps the submarine's own coordinates into the icon. For a width of 256, s is 2 and o is
    // 30.72, 92.16, so the hull's centre (62, 38) lands at 154.72, 168.16. Lengths that do not
    // pass through this function must be multiplied by s themselves, the hull's outline width
    // included.
    auto at = [o, s](float x, float y) { return Vec2{o.x + x * s, o.y + y * s}; };
    p.fillLit(polygon({at(18, 37), at(34, 13), at(43, 32)}), kYellow, outlineOf(kYellow), o.y,
              o.y + 40 * s);
    p.fillLit(box(at(63, 19), {13 * s, 9 * s}, 4 * s), kYellow, outlineOf(kYellow), o.y + 10 * s,
              o.y + 28 * s);
    p.fillLit(ellipse(at(62, 38), {47 * s, 19 * s}), kYellow, outlineOf(kYellow), o.y + 19 * s,
              o.y + 58 * s, 0.4f, 2.0f * s);
    p.fillOutlined(circle(at(80, 36), 9 * s), kSeaNear, outlineOf(kYellow), 2.0f * s);
}

// The table: names as the scenes use them. Sizes are design pixels (72 per world unit).
constexpr float U = kDesignPixelsPerUnit;
// Names must be unique, since findSprite stops at the first match. Sizes for the world are
// multiples of U, those of the interface plain pixels. Several names may share a painter, as
// submarine and submarine-1 do. The last number of the sea strips is the repeat count: sea-far is
// 2880 pixels wide but is painted as one tile of 960, so its painter must close on itself at that
// width.
const std::array kSprites = {
    // Vehicles: three submarine skins, four hoverboards, the super car.
    SpriteArt{"submarine-1", 1.6f * U, 0.9f * U, submarineYellow},
    SpriteArt{"submarine-2", 1.6f * U, 0.9f * U, submarineOrange},
    SpriteArt{"submarine-3", 1.6f * U, 0.9f * U, submarinePurple},
    SpriteArt{"hoverboard-1", 1.6f * U, 0.6f * U, hoverboardBlue},
    SpriteArt{"hoverboard-2", 1.6f * U, 0.6f * U, hoverboardGreen},
    SpriteArt{"hoverboard-3", 1.6f * U, 0.6f * U, hoverboardOrange},
    SpriteArt{"hoverboard-4", 1.6f * U, 0.6f * U, hoverboardPurple},
    SpriteArt{"supercar", 2.0f * U, 0.9f * U, superCar},
    SpriteArt{"supercar-damaged", 2.0f * U, 0.9f * U, superCarDamaged},
    // The first skins under plain names, for scenes that name the vehicle without its skin.
    SpriteArt{"submarine", 1.6f * U, 0.9f * U, submarineYellow},
    SpriteArt{"hoverboard", 1.6f * U, 0.6f * U, hoverboardBlue},
    SpriteArt{"magnet-field", 2.0f * U, 2.0f * U, magnetField, 1.0f, false, Motion::Pulse},
    // Obstacles and dangers.
    SpriteArt{"rock", 1.2f * U, 2.4f * U, rock},
    SpriteArt{"mine", 1.0f * U, 1.0f * U, mine},
    SpriteArt{"torpedo", 1.6f * U, 0.5f * U, torpedo},
    SpriteArt{"torpedo-flame", 0.6f * U, 0.36f * U, torpedoFlame},
    SpriteArt{"warning", 0.9f * U, 0.8f * U, warning},
    // Coins, power-up items and helpers.
    SpriteArt{"coin", 0.5f * U, 0.5f * U, coin, 1.0f, false, Motion::Spin},
    SpriteArt{"speed", 0.9f * U, 0.9f * U, speedItem, 1.0f, false, Motion::Pulse},
    SpriteArt{"shield", 0.9f * U, 0.9f * U, shieldItem, 1.0f, false, Motion::Pulse},
    SpriteArt{"sonic", 0.9f * U, 0.9f * U, sonicItem, 1.0f, false, Motion::Pulse},
    SpriteArt{"revive", 0.9f * U, 0.9f * U, reviveItem, 1.0f, false, Motion::Pulse},
    SpriteArt{"heart", 0.8f * U, 0.8f * U, heart, 1.0f, false, Motion::Pulse},
    SpriteArt{"magnet", 0.9f * U, 0.9f * U, magnet, 1.0f, false, Motion::Pulse},
    SpriteArt{"shield-bubble", 2.0f * U, 2.0f * U, shieldBubble, 1.0f, false, Motion::Pulse},
    SpriteArt{"speed-trail", 2.0f * U, 0.5f * U, speedTrail},
    SpriteArt{"sonic-wave", 2.0f * U, 10.0f * U, sonicWave, 0.5f},
    // Particles.
    SpriteArt{"bubble", 0.3f * U, 0.3f * U, bubble},
    SpriteArt{"smoke", 0.6f * U, 0.6f * U, smoke},
    SpriteArt{"spark", 0.4f * U, 0.4f * U, spark},
    SpriteArt{"flame", 0.3f * U, 0.3f * U, flame},
    SpriteArt{"debris", 0.25f * U, 0.25f * U, debris},
    SpriteArt{"sparkle", 0.4f * U, 0.4f * U, sparkle},
    // The best distance's marker and the digits of its number.
    SpriteArt{"best-marker", 0.5f * U, 9.0f * U, bestMarker},
    SpriteArt{"digit-0", 0.4f * U, 0.6f * U, digit<0>},
    SpriteArt{"digit-1", 0.4f * U, 0.6f * U, digit<1>},
    SpriteArt{"digit-2", 0.4f * U, 0.6f * U, digit<2>},
    SpriteArt{"digit-3", 0.4f * U, 0.6f * U, digit<3>},
    SpriteArt{"digit-4", 0.4f * U, 0.6f * U, digit<4>},
    SpriteArt{"digit-5", 0.4f * U, 0.6f * U, digit<5>},
    SpriteArt{"digit-6", 0.4f * U, 0.6f * U, digit<6>},
    SpriteArt{"digit-7", 0.4f * U, 0.6f * U, digit<7>},
    SpriteArt{"digit-8", 0.4f * U, 0.6f * U, digit<8>},
    SpriteArt{"digit-9", 0.4f * U, 0.6f * U, digit<9>},
    SpriteArt{"digit-m", 0.4f * U, 0.6f * U, metreSign},
    // Backgrounds: far sea, reef bands and the sand strip, all tiling along x; the hangar.
    SpriteArt{"sea-far", 40.0f * U, 12.0f * U, seaFar, 1.0f, true, Motion::None, 0.0f, 3},
    SpriteArt{"sea-mid", 40.0f * U, 4.0f * U, seaMid, 1.0f, false, Motion::None, 0.0f, 4},
    SpriteArt{"sea-near", 40.0f * U, 4.0f * U, seaNear, 1.0f, false, Motion::None, 0.0f, 4},
    SpriteArt{"sea-floor", 40.0f * U, 3.0f * U, seaFloor, 1.0f, false, Motion::None, 0.0f, 4},
    SpriteArt{"hangar", 12.0f * U, 8.0f * U, hangar, 0.5f},
    // Interface: panels, buttons and icons (canvas pixels).
    SpriteArt{"white", 8.0f, 8.0f, white},
    SpriteArt{"panel", 96.0f, 96.0f, panel, 1.0f, false, Motion::None, 24.0f},
    SpriteArt{"button", 96.0f, 88.0f, button, 1.0f, false, Motion::None, 28.0f},
    SpriteArt{"button-round", 96.0f, 96.0f, buttonRound},
    SpriteArt{"icon-pause", 64.0f, 64.0f, iconPause},
    SpriteArt{"icon-play", 64.0f, 64.0f, iconPlay},
    SpriteArt{"icon-sound-on", 64.0f, 64.0f, iconSoundOn},
    SpriteArt{"icon-sound-off", 64.0f, 64.0f, iconSoundOff},
    SpriteArt{"icon-arrow", 64.0f, 64.0f, iconArrow},
    SpriteArt{"icon-shop", 64.0f, 64.0f, iconShop},
    SpriteArt{"icon-missions", 64.0f, 64.0f, iconMissions},
    SpriteArt{"icon-close", 64.0f, 64.0f, iconClose},
    SpriteArt{"icon-coin", 48.0f, 48.0f, coin},
    SpriteArt{"icon-share", 64.0f, 64.0f, iconShare},
    SpriteArt{"icon-quit", 64.0f, 64.0f, iconQuit},
    SpriteArt{"icon-lock", 64.0f, 64.0f, iconLock},
    // Buttons with their icon: round ones (96 px, the touch size) and wide ones for labels.
    SpriteArt{"pause", 96.0f, 96.0f, roundPause},
    SpriteArt{"sound-on", 96.0f, 96.0f, roundSoundOn},
    SpriteArt{"sound-off", 96.0f, 96.0f, roundSoundOff},
    SpriteArt{"back", 96.0f, 96.0f, roundArrow},
    SpriteArt{"missions", 96.0f, 96.0f, roundMissions},
    SpriteArt{"close", 96.0f, 96.0f, roundClose},
    SpriteArt{"shop-round", 96.0f, 96.0f, roundShop},
    SpriteArt{"share", 96.0f, 96.0f, roundShare},
    SpriteArt{"quit", 96.0f, 96.0f, roundQuit},
    SpriteArt{"records", 96.0f, 96.0f, roundTrophy},
    SpriteArt{"settings", 96.0f, 96.0f, roundGear},
    SpriteArt{"play", 240.0f, 90.0f, widePlay},
    SpriteArt{"shop", 240.0f, 90.0f, wideShop},
    SpriteArt{"buy", 160.0f, 60.0f, buyButton},
    SpriteArt{"skin-locked", 96.0f, 96.0f, skinLocked},
    SpriteArt{"skin-owned", 96.0f, 96.0f, skinOwned},
    SpriteArt{"skin-in-use", 96.0f, 96.0f, skinInUse},
    SpriteArt{"badge-check", 48.0f, 48.0f, badgeCheck},
    SpriteArt{"icon-heart", 48.0f, 48.0f, heart},
    SpriteArt{"app-icon", 256.0f, 256.0f, appIcon},
};

}  // namespace

// A view of the table itself, nothing is copied; the table is static and constant, so the view
// stays valid while the program runs.
std::span<const SpriteArt> sprites() {
    return kSprites;
}

// Walks the table in order and compares whole names, upper and lower case being different. The
// pointer leads into the static table, so callers do not own it; it is null when no entry matches.
const SpriteArt* findSprite(std::string_view name) {
    for (const SpriteArt& s : kSprites) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

bool hasSprite(std::string_view name) {
    return findSprite(name) != nullptr;
}

Picture paintSprite(const SpriteArt& art, float scale) {
    // Only one tile is painted, so whoever shows the picture has to lay it out repeat times;
    // repeat must not be zero. density scales the detail for single sprites: hangar and sonic-wave
    // have 0.5 and are painted at half the requested scale.
    Painter p(art.width / static_cast<float>(art.repeat), art.height, scale * art.density);
    art.paint(p);
    return p.finish();
}

// The variant for a fixed size in pixels. The caller's width and height decide the resolution, so
// density plays no part, and width stands for one tile of a repeating strip.
Picture paintSprite(const SpriteArt& art, int width, int height, bool shortcuts) {
    Painter p(art.width / static_cast<float>(art.repeat), art.height, width, height);
    art.paint(p);
    return p.finish(shortcuts);
}

// Chooses a look by words within the effect's name, and the first match wins, so the order of the
// tests counts: a name with both Coin and Explosion gets the spark. The tests are case sensitive.
// The sprite names returned here must exist in kSprites.
ParticleLook particleLook(std::string_view name) {
    if (name.find("Explosion") != std::string_view::npos) {
        // The one look that sets the sixth value; the others leave it at its default.
        return {"spark", 2.5f, 0.0f, 0.0f, true, true};
    }
    if (name.find("Coin") != std::string_view::npos) {
        return {"sparkle", 0.3f, 0.0f, 0.0f, true};
    }
    if (name.find("Fire") != std::string_view::npos ||
        name.find("Flame") != std::string_view::npos) {
        return {"flame", 0.2f, 0.0f, 0.0f, false};
    }
    if (name.find("Smoke") != std::string_view::npos) {
        return {"smoke", 3.0f, 0.1f, 0.6f, false};
    }
    // Any other name ends here, an empty one too, so an unknown effect still gets a usable look,
    // the bubbles.
    return {"bubble", 1.3f, 0.15f, 1.2f, false};
}

}  // namespace dd::art
