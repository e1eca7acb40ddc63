// The Box2D shapes of a collider: circles, boxes and polygons placed in their body's frame,
// concave or many-sided outlines cut into convex pieces, and fixtures rebuilt only when they
// change.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/scene/Object.h"

namespace dd::detail {

// Fills the scratch shapes for a collider in its host body's frame; false when it has no
// extent (scaled to nothing, or too few points).
bool PhysicsImpl::buildShapes(const Collider& c, const Collider::Built& w) {
    scratchPolygons.clear();
    scratchIsCircle = false;
    scratchOutOfReach = false;
    auto place = [&](Vec2 local) {
        Vec2 s{local.x * w.scale.x, local.y * w.scale.y};
        return w.placement + rotate(s, w.angle);
    };
    switch (c.shape) {
        case ColliderShape::Circle: {
            float r = c.radius * std::max(std::abs(w.scale.x), std::abs(w.scale.y));
            if (!(r >= kMinEdge)) {
                return false;
            }
            Vec2 centre = place(c.offset);
            if (!(r <= kMaxCoordinate) || !reachable(centre)) {
                scratchOutOfReach = true;
                return false;
            }
            scratchCircle.m_p = toB2(centre);
            scratchCircle.m_radius = r;
            scratchIsCircle = true;
            return true;
        }
        case ColliderShape::Box: {
            Vec2 h = c.size * 0.5f;
            scratchPoints.clear();
            for (Vec2 corner :
                 {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
                scratchPoints.push_back(place(c.offset + corner));
            }
            break;
        }
        case ColliderShape::Polygon: {
            scratchPoints.clear();
            for (Vec2 p : c.points) {
                scratchPoints.push_back(place(c.offset + p));
            }
            break;
        }
    }
    for (Vec2 p : scratchPoints) {
        if (!reachable(p)) {
            scratchOutOfReach = true;
            return false;
        }
    }
    return buildPolygons(c);
}

bool PhysicsImpl::buildPolygons(const Collider& c) {
    std::vector<Vec2>& p = scratchPoints;
    // Points closer than Box2D would weld are one point.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (kept == 0 || lengthSquared(p[i] - p[kept - 1]) > kMinEdge * kMinEdge) {
            p[kept++] = p[i];
        }
    }
    p.resize(kept);
    while (p.size() > 1 && lengthSquared(p.back() - p.front()) <= kMinEdge * kMinEdge) {
        p.pop_back();
    }
    if (p.size() < 3) {
        if (c.shape == ColliderShape::Polygon && c.points.size() < 3) {
            Log::error("polygon collider on '%s' has %zu points; it needs at least 3",
                       c.object().name.c_str(), c.points.size());
        }
        return false;
    }
    float area = signedArea(p);
    if (std::abs(area) < kMinArea) {
        return false;
    }
    if (area < 0.0f) {
        std::reverse(p.begin(), p.end());  // a mirroring scale turns the outline around
    }
    // A convex outline of up to eight corners is one piece; any other is cut into the fewest
    // convex pieces the cutter finds, so overlapping outlines make few pairs for Box2D.
    if (!scratchPieces.cut(p, kMinEdge)) {
        Log::warning("polygon collider on '%s' crosses itself; part of it is left out",
                     c.object().name.c_str());
    }
    for (const ConvexPieces::Piece& piece : scratchPieces.pieces()) {
        Vec2 corners[ConvexPieces::kMaxCorners];
        for (int i = 0; i < piece.count; ++i) {
            corners[i] = p[static_cast<std::size_t>(piece.corner[static_cast<std::size_t>(i)])];
        }
        addPolygon(corners, piece.count);
    }
    return !scratchPolygons.empty();
}

void PhysicsImpl::addPolygon(const Vec2* pts, int n) {
    b2Vec2 v[b2_maxPolygonVertices];
    // Worked out exactly (in double, from the first point), as Box2D will work from it in float.
    double area = 0.0;
    double extent = 0.0;
    for (int i = 0; i < n; ++i) {
        v[i] = toB2(pts[i]);
        double ax = static_cast<double>(pts[i].x) - pts[0].x;
        double ay = static_cast<double>(pts[i].y) - pts[0].y;
        double bx = static_cast<double>(pts[(i + 1) % n].x) - pts[0].x;
        double by = static_cast<double>(pts[(i + 1) % n].y) - pts[0].y;
        area += ax * by - ay * bx;
        extent = std::max(extent, ax * ax + ay * ay);
        // Box2D welds points closer than its tolerance, whichever two they are.
        for (int k = i + 1; k < n; ++k) {
            if (lengthSquared(pts[k] - pts[i]) <= kMinEdge * kMinEdge) {
                return;
            }
        }
    }
    area *= 0.5;
    // A sliver (collinear corner), or one so thin beside its length that Box2D's float
    // arithmetic could not tell its area from nothing.
    if (area < kMinArea || area < 1e-5 * extent) {
        return;
    }
    b2PolygonShape shape;
    shape.Set(v, n);
    scratchPolygons.push_back(shape);
}

void PhysicsImpl::rebuild(Collider& c, b2Body& host, const Collider::Built& want) {
    bool any = buildShapes(c, want);
    if (scratchOutOfReach && !c.shapeOutOfReach_) {
        Log::warning(
            "collider on '%s' is scaled or placed out of the simulation's reach; it is "
            "left out until it is shaped again",
            c.object().name.c_str());
    }
    c.shapeOutOfReach_ = scratchOutOfReach;
    std::size_t count = !any ? 0 : scratchIsCircle ? 1 : scratchPolygons.size();
    b2Shape::Type type = scratchIsCircle ? b2Shape::e_circle : b2Shape::e_polygon;
    bool sameLayout = count > 0 && c.fixtures_.size() == count;
    for (std::size_t i = 0; sameLayout && i < count; ++i) {
        sameLayout =
            c.fixtures_[i]->GetType() == type && c.fixtures_[i]->IsSensor() == want.isTrigger;
    }
    if (sameLayout) {
        // Same pieces, new sizes: the shapes change in place, so contacts that go on
        // overlapping are not begun again (a collider whose node scales keeps its contacts).
        for (std::size_t i = 0; i < count; ++i) {
            b2Shape* s = c.fixtures_[i]->GetShape();
            if (scratchIsCircle) {
                *static_cast<b2CircleShape*>(s) = scratchCircle;
            } else {
                *static_cast<b2PolygonShape*>(s) = scratchPolygons[i];
            }
        }
        if (log != nullptr) {
            for (std::size_t i = 0; i < count; ++i) {
                log->setShape(*c.fixtures_[i]);
            }
            log->setTransform(host, host.GetPosition(), host.GetAngle());
        }
        host.SetTransform(host.GetPosition(), host.GetAngle());  // refreshes the bounds
    } else {
        for (b2Fixture* f : c.fixtures_) {
            if (log != nullptr) {
                log->destroyFixture(*f);
            }
            host.DestroyFixture(f);
        }
        c.fixtures_.clear();
        b2FixtureDef def;
        // The body's mass is worked out by the physics itself (applyMass): Box2D's own weighing
        // aborts on shapes small beside their distance from the body.
        def.density = 0.0f;
        def.friction = 0.0f;
        def.restitution = 0.0f;
        def.isSensor = want.isTrigger;
        def.filter.categoryBits = kCategory;
        def.filter.maskBits = kMaskOn;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        for (std::size_t i = 0; i < count; ++i) {
            def.shape =
                scratchIsCircle ? static_cast<const b2Shape*>(&scratchCircle) : &scratchPolygons[i];
            c.fixtures_.push_back(host.CreateFixture(&def));
            if (log != nullptr) {
                int layer = c.object().layer;
                log->createFixture(*c.fixtures_.back(),
                                   layer >= 0 && layer <= 31 ? 1u << layer : 0u);
            }
        }
        c.on_ = true;
    }
    if (c.owner_ != nullptr) {
        c.owner_->massDirty_ = true;
    }
    c.built_ = want;
    c.builtPoints_ = c.points;
    c.shaped_ = true;
}

}  // namespace dd::detail
