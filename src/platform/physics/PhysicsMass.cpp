// Weighing a body: the amount of mass is the body's field, its centre and spread come from the
// shapes of its colliders. Worked out here in double precision, because Box2D's own weighing (in
// float, about the body's origin) aborts when a shape is small beside its distance from the body.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/scene/Object.h"

namespace dd::detail {

namespace {

// Area, centroid and second moment about the centroid of a body's shapes (density 1).
struct Spread {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double inertia = 0.0;  // about (cx, cy)
};

struct Piece {
    double area;
    double cx;
    double cy;
    double inertia;  // about its own centroid
};

Piece polygonPiece(const b2PolygonShape& shape) {
    // Triangles fanned from the first point, the coordinates taken relative to it.
    const b2Vec2 s = shape.m_vertices[0];
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double inertia = 0.0;  // about the first point
    for (int i = 1; i + 1 < shape.m_count; ++i) {
        double e1x = static_cast<double>(shape.m_vertices[i].x) - s.x;
        double e1y = static_cast<double>(shape.m_vertices[i].y) - s.y;
        double e2x = static_cast<double>(shape.m_vertices[i + 1].x) - s.x;
        double e2y = static_cast<double>(shape.m_vertices[i + 1].y) - s.y;
        double d = e1x * e2y - e1y * e2x;
        double tri = 0.5 * d;
        area += tri;
        cx += tri * (e1x + e2x) / 3.0;
        cy += tri * (e1y + e2y) / 3.0;
        double intx2 = e1x * e1x + e2x * e1x + e2x * e2x;
        double inty2 = e1y * e1y + e2y * e1y + e2y * e2y;
        inertia += (0.25 / 3.0 * d) * (intx2 + inty2);
    }
    if (!(area > 0.0)) {
        return {0.0, s.x, s.y, 0.0};
    }
    cx /= area;
    cy /= area;
    return {area, s.x + cx, s.y + cy, inertia - area * (cx * cx + cy * cy)};
}

Piece circlePiece(const b2CircleShape& shape) {
    double r = shape.m_radius;
    double area = b2_pi * r * r;
    return {area, shape.m_p.x, shape.m_p.y, area * 0.5 * r * r};
}

Spread spreadOf(b2Body& body) {
    Spread out;
    double sumX = 0.0;
    double sumY = 0.0;
    std::size_t count = 0;
    // Two passes over the fixtures: the centroid first, then the spread about it.
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        Piece p = shape->GetType() == b2Shape::e_circle
                      ? circlePiece(*static_cast<const b2CircleShape*>(shape))
                      : polygonPiece(*static_cast<const b2PolygonShape*>(shape));
        out.area += p.area;
        sumX += p.area * p.cx;
        sumY += p.area * p.cy;
        ++count;
    }
    if (count == 0 || !(out.area > 0.0)) {
        return {};
    }
    out.cx = sumX / out.area;
    out.cy = sumY / out.area;
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        Piece p = shape->GetType() == b2Shape::e_circle
                      ? circlePiece(*static_cast<const b2CircleShape*>(shape))
                      : polygonPiece(*static_cast<const b2PolygonShape*>(shape));
        double dx = p.cx - out.cx;
        double dy = p.cy - out.cy;
        out.inertia += p.inertia + p.area * (dx * dx + dy * dy);
    }
    return out;
}

}  // namespace

void PhysicsImpl::applyMass(Body& b) {
    float m = b.mass;
    constexpr auto kMax = static_cast<float>(Body::kMaxMass);
    if (!(m >= kMinMass) || !(m <= kMax)) {
        float use = m > kMax ? kMax : kMinMass;
        Log::warning("body on '%s' has mass %g; using %g", b.object().name.c_str(),
                     static_cast<double>(m), static_cast<double>(use));
        m = use;
    }
    Spread spread = spreadOf(*b.body_);
    b2MassData data;
    data.mass = m;
    data.center = {0.0f, 0.0f};
    double inertia = m * 0.1;  // a body without shapes turns like a small disc
    if (spread.area > 0.0 && std::isfinite(spread.inertia)) {
        data.center = {static_cast<float>(spread.cx), static_cast<float>(spread.cy)};
        inertia = spread.inertia * (m / spread.area);
    }
    // Box2D keeps the inertia about the origin and takes m * |centre|^2 back off in float. When
    // that would lose what is left (a small shape far from the body), the body does not turn.
    float aboutOrigin =
        static_cast<float>(inertia + m * (static_cast<double>(data.center.x) * data.center.x +
                                          static_cast<double>(data.center.y) * data.center.y));
    float left = aboutOrigin - m * b2Dot(data.center, data.center);
    bool keeps = std::isfinite(aboutOrigin) && inertia > 0.0 &&
                 left >= 0.5f * static_cast<float>(inertia) &&
                 left <= 2.0f * static_cast<float>(inertia);
    data.I = keeps ? aboutOrigin : 0.0f;
    if (log != nullptr) {
        log->setMass(*b.body_, data);
    }
    b.body_->SetMassData(&data);
    b.appliedMass_ = b.mass;
    b.massDirty_ = false;
}

}  // namespace dd::detail
