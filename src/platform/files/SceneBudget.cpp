// The budgets of a scene: its colliders' pieces and overlapping pairs, counted on the objects
// built aside, with the work of counting bounded by the budgets themselves; its texts; and what
// its drawing asks of a frame.
#include "platform/files/SceneBudget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files/SceneMessages.h"
#include "platform/media/DrawBudget.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/Screen.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexPieces.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/scene/Object.h"

namespace dd::scene {

namespace {

struct Bounds {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    std::size_t pieces = 1;
    std::size_t object = 0;
    std::size_t component = 0;
};

// Grows bounds to take in a point.
void take(Bounds& b, bool& first, Vec3 w) {
    if (first) {
        b.x0 = b.x1 = w.x;
        b.y0 = b.y1 = w.y;
        first = false;
        return;
    }
    b.x0 = std::min(b.x0, w.x);
    b.x1 = std::max(b.x1, w.x);
    b.y0 = std::min(b.y0, w.y);
    b.y1 = std::max(b.y1, w.y);
}

bool isNumber(const Bounds& b) {
    return !std::isnan(b.x0) && !std::isnan(b.x1) && !std::isnan(b.y0) && !std::isnan(b.y1);
}

// The world bounds of each piece of the collider, as its node places it now, appended to `out`
// (pieces whose bounds are not numbers are left out, as the simulation leaves them out). Returns
// the collider's pieces.
std::size_t piecesWithBounds(const Collider& c, Bounds proto, std::vector<Bounds>& out) {
    const Node& node = c.node();
    auto world = [&](Vec2 local) { return node.toWorld({local.x, local.y, 0.0f}); };
    auto add = [&](const Bounds& b) {
        if (isNumber(b)) {
            out.push_back(b);
        }
    };
    Bounds b = proto;
    bool first = true;
    switch (c.shape) {
        case ColliderShape::Circle: {
            Vec3 s = node.lossyScale();
            take(b, first, world(c.offset));
            float r = c.radius * std::max(std::abs(s.x), std::abs(s.y));
            b.x0 -= r;
            b.x1 += r;
            b.y0 -= r;
            b.y1 += r;
            add(b);
            return 1;
        }
        case ColliderShape::Box: {
            Vec2 h = c.size * 0.5f;
            for (Vec2 corner :
                 {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
                take(b, first, world(c.offset + corner));
            }
            add(b);
            return 1;
        }
        case ColliderShape::Polygon:
            break;
    }
    std::vector<Vec2> outline;
    outline.reserve(c.points.size());
    for (Vec2 p : c.points) {
        outline.push_back(c.offset + p);
    }
    detail::ConvexPieces cutter;
    bool cut = outline.size() > 3;
    if (cut) {
        if (detail::signedArea(outline) < 0.0f) {
            std::reverse(outline.begin(), outline.end());
        }
        cut = cutter.cut(outline, detail::kMinEdge);
    }
    if (!cut || cutter.pieces().empty()) {
        // A triangle or less, or an outline that crosses itself: its bounds hold every piece,
        // at most one a corner.
        for (Vec2 p : outline) {
            take(b, first, world(p));
        }
        if (first) {
            take(b, first, world(c.offset));
        }
        b.pieces = outline.size() > 3 ? outline.size() - 2 : 1;
        add(b);
        return b.pieces;
    }
    for (const detail::ConvexPieces::Piece& piece : cutter.pieces()) {
        Bounds pb = proto;
        bool none = true;
        for (int i = 0; i < piece.count; ++i) {
            take(pb, none,
                 world(
                     outline[static_cast<std::size_t>(piece.corner[static_cast<std::size_t>(i)])]));
        }
        add(pb);
    }
    return cutter.pieces().size();
}

std::string pointerOf(const Plan& plan, const Bounds& b) {
    const PlannedObject& o = plan.objects[b.object];
    return b.component < o.components.size() ? o.components[b.component].entry.pointer
                                             : o.entry.pointer;
}

const Document* documentOf(const Plan& plan, const Bounds& b) {
    const PlannedObject& o = plan.objects[b.object];
    return b.component < o.components.size() ? o.components[b.component].entry.doc : o.entry.doc;
}

// The bounds of the colliders' pieces, gathered until the pieces pass `pieceCap` (the last
// gathered then belongs to the collider that passes it).
std::vector<Bounds> gather(const std::vector<std::unique_ptr<Object>>& objects,
                           std::size_t pieceCap, std::size_t& pieces, std::size_t& colliders) {
    std::vector<Bounds> out;
    pieces = 0;
    colliders = 0;
    for (std::size_t i = 0; i < objects.size() && pieces <= pieceCap; ++i) {
        const auto& components = objects[i]->components();
        for (std::size_t k = 0; k < components.size() && pieces <= pieceCap; ++k) {
            const auto* c = dynamic_cast<const Collider*>(components[k].get());
            if (c == nullptr) {
                continue;
            }
            ++colliders;
            Bounds proto;
            proto.object = i;
            proto.component = k;
            pieces += piecesWithBounds(*c, proto, out);
            if (pieces > pieceCap) {
                out.push_back(proto);
            }
        }
    }
    return out;
}

// Counts overlapping pairs of pieces, sweeping the bounds left to right; stops once past `cap`
// and says at which collider (its index in `boxes`, sorted).
std::size_t countPairs(std::vector<Bounds>& boxes, std::size_t cap, std::size_t& passedAt) {
    std::sort(boxes.begin(), boxes.end(),
              [](const Bounds& a, const Bounds& b) { return a.x0 < b.x0; });
    std::size_t pairs = 0;
    passedAt = boxes.size();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Bounds& a = boxes[i];
        // The pieces of one outline touch each other along their cuts.
        pairs += a.pieces * (a.pieces - 1) / 2;
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].x0 <= a.x1 && pairs <= cap; ++j) {
            const Bounds& b = boxes[j];
            if (b.y0 <= a.y1 && a.y0 <= b.y1) {
                pairs += a.pieces * b.pieces;
            }
        }
        if (pairs > cap) {
            passedAt = i;
            break;
        }
    }
    return pairs;
}

}  // namespace

std::string tooManyPieces() {
    return "the scene's colliders make more than " + std::to_string(kMaxColliderPieces) +
           " pieces for the simulation (a box or circle is one, a polygon one per convex part); "
           "this collider passes that";
}

std::size_t piecesOf(const Collider& c) {
    std::vector<Bounds> scratch;
    return piecesWithBounds(c, Bounds{}, scratch);
}

PhysicsLoad measurePhysics(const std::vector<std::unique_ptr<Object>>& objects,
                           std::size_t pairCap) {
    PhysicsLoad load;
    std::vector<Bounds> boxes =
        gather(objects, static_cast<std::size_t>(-1) / 2, load.pieces, load.colliders);
    std::size_t passedAt = 0;
    load.pairs = countPairs(boxes, pairCap, passedAt);
    return load;
}

void checkPhysicsBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                        std::vector<SceneProblem>& problems) {
    std::size_t pieces = 0;
    std::size_t colliders = 0;
    std::vector<Bounds> boxes = gather(objects, kMaxColliderPieces, pieces, colliders);
    if (pieces > kMaxColliderPieces) {
        const Bounds& last = boxes.back();
        report(problems, documentOf(plan, last), pointerOf(plan, last), tooManyPieces());
        return;
    }
    std::size_t passedAt = 0;
    std::size_t pairs = countPairs(boxes, kMaxOverlappingPairs, passedAt);
    if (pairs > kMaxOverlappingPairs) {
        const Bounds& at = boxes[passedAt];
        report(problems, documentOf(plan, at), pointerOf(plan, at),
               "the scene's colliders overlap in more than " +
                   std::to_string(kMaxOverlappingPairs) +
                   " pairs of pieces where they stand (a pile the simulation would crawl "
                   "through); this collider passes that");
    }
}

namespace {

// A share of the window from 0 to 1 (a size that is no number draws nothing).
double share(double part, double whole) {
    const double k = part / whole;
    return k > 1.0 ? 1.0 : (k >= 0.0 ? k : 0.0);
}

// Window areas of a picture counted whole (a size that is no number draws nothing).
double whole(double area, double window) {
    const double k = area / window;
    return k >= 0.0 ? k : 0.0;
}

std::size_t count(double copies) {
    const double cap = static_cast<double>(DrawBudget::kMaxCopies) + 1.0;
    return copies >= 1.0 ? static_cast<std::size_t>(std::min(copies, cap)) : 1;
}

// What one component draws in a frame, in window areas and copies, as authored.
DrawLoad drawingOf(const Component& c) {
    if (!c.enabled || !c.object().activeInHierarchy()) {
        return {};
    }
    constexpr double viewHeight = DrawBudget::kWorldViewHeight;
    constexpr double viewWidth = viewHeight * Screen::kCanvasWidth / Screen::kCanvasHeight;
    const Vec3 s = c.node().lossyScale();
    DrawLoad d;
    if (const auto* r = dynamic_cast<const SpriteRenderer*>(&c)) {
        const double w = std::abs(static_cast<double>(r->size.x) * s.x);
        const double h = std::abs(static_cast<double>(r->size.y) * s.y);
        // One larger than the window counts whole (scaled past the window's edge, the software
        // renderer scales all of it); a tiled one is cut into repeats, clipped each.
        const bool tiled = r->textureScale != Vec2{1.0f, 1.0f} || r->textureOffset != Vec2{};
        d.screens = tiled ? share(w, viewWidth) * share(h, viewHeight)
                          : whole(w * h, viewWidth * viewHeight);
        // A tiled material is cut where its texture repeats, inside the window.
        const double across = std::abs(r->textureScale.x) * std::min(1.0, viewWidth / w);
        const double down = std::abs(r->textureScale.y) * std::min(1.0, viewHeight / h);
        d.copies = count(std::ceil(across) * std::ceil(down));
    } else if (const auto* e = dynamic_cast<const ParticleEmitter*>(&c);
               e != nullptr && e->playOnAwake) {
        const double alive = std::ceil(static_cast<double>(e->rate) * e->lifetime) + e->burst;
        const double n =
            std::clamp(alive, 0.0, static_cast<double>(ParticleEmitter::kMaxParticles));
        d.screens = n * share(e->size, viewWidth) * share(e->size, viewHeight);
        d.copies = static_cast<std::size_t>(n);
    } else if (const auto* t = dynamic_cast<const Text*>(&c)) {
        // A line of glyphs about half as wide as high, drawn twice (outline and fill).
        const double px = t->fontSize * std::abs(s.y);
        const double chars = static_cast<double>(t->text.size());
        d.screens = 2.0 * share(chars * px * 0.55, Screen::kCanvasWidth) *
                    share(px * 1.2, Screen::kCanvasHeight);
        d.copies = 2 * t->text.size();
    } else if (const auto* w = dynamic_cast<const Widget*>(&c)) {
        const bool drawn =
            dynamic_cast<const Image*>(w) != nullptr ||
            (dynamic_cast<const Button*>(w) != nullptr && c.object().get<Image>() == nullptr);
        if (drawn) {
            // As a sprite's: one larger than the window counts whole.
            d.screens = whole(std::abs(static_cast<double>(w->size.x) * s.x) *
                                  std::abs(static_cast<double>(w->size.y) * s.y),
                              static_cast<double>(Screen::kCanvasWidth) * Screen::kCanvasHeight);
            d.copies = 1;
        }
    }
    return d;
}

}  // namespace

DrawLoad measureDrawing(const std::vector<std::unique_ptr<Object>>& objects) {
    DrawLoad all;
    for (const auto& o : objects) {
        for (const auto& c : o->components()) {
            const DrawLoad d = drawingOf(*c);
            all.screens += d.screens;
            all.copies += d.copies;
        }
    }
    return all;
}

void checkDrawBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                     std::vector<SceneProblem>& problems) {
    DrawLoad all;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& components = objects[i]->components();
        for (std::size_t k = 0; k < components.size(); ++k) {
            const DrawLoad d = drawingOf(*components[k]);
            all.screens += d.screens;
            all.copies += d.copies;
            const bool pixels = all.screens > DrawBudget::kMaxScreens;
            if (!pixels && all.copies <= static_cast<std::size_t>(DrawBudget::kMaxCopies)) {
                continue;
            }
            Bounds at;
            at.object = i;
            at.component = k;
            const std::string what =
                pixels ? "more than " + std::to_string(static_cast<int>(DrawBudget::kMaxScreens)) +
                             " times the window's pixels"
                       : "more than " + std::to_string(DrawBudget::kMaxCopies) +
                             " copies (sprites, pieces of tiled sprites, particles, glyphs)";
            report(problems, documentOf(plan, at), pointerOf(plan, at),
                   "the scene draws " + what +
                       " a frame at its authored sizes and scales, more than the window draws "
                       "(it leaves out the rest); this one passes that");
            if (!problems.empty()) {
                problems.back().drawnCutShort = true;
            }
            return;
        }
    }
}

std::size_t textBytes(const std::vector<std::unique_ptr<Object>>& objects) {
    std::size_t bytes = 0;
    for (const auto& o : objects) {
        for (const auto& c : o->components()) {
            if (const auto* t = dynamic_cast<const Text*>(c.get())) {
                bytes += t->text.size();
            }
        }
    }
    return bytes;
}

void checkTextBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                     std::vector<SceneProblem>& problems) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& components = objects[i]->components();
        for (std::size_t k = 0; k < components.size(); ++k) {
            const auto* t = dynamic_cast<const Text*>(components[k].get());
            if (t == nullptr) {
                continue;
            }
            bytes += t->text.size();
            if (bytes > kMaxSceneTextBytes) {
                Bounds at;
                at.object = i;
                at.component = k;
                report(problems, documentOf(plan, at), pointerOf(plan, at),
                       "the scene's texts hold more than " + std::to_string(kMaxSceneTextBytes) +
                           " characters in all, more than the window draws; this text passes "
                           "that");
                return;
            }
        }
    }
}

}  // namespace dd::scene
