// Overlap queries: which collider in play on some layers a circle touches.
#include "platform/physics/PhysicsImpl.h"

#include "platform/scene/Object.h"

namespace dd::detail {

// Finds one collider that a circle touches. It syncs the scene into Box2D unless stepSynced is
// set, asks the world for fixtures whose bounds meet the circle's box, and lets the callback
// narrow them by play state, layer and shape.
Collider* PhysicsImpl::findOverlap(Vec2 point, float radius, std::uint32_t layerMask) {
    if (!stepSynced) {
        sync();
    }
    struct Query final : b2QueryCallback {
        b2CircleShape circle;
        b2Transform at;
        std::uint32_t mask = 0;
        Collider* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = colliderOf(f);
            if (c == nullptr || !c->inPlay()) {
                return true;
            }
            int layer = c->object().layer;
            if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) {
                return true;
            }
            // The world's query compares only padded bounding boxes, so a corner near the circle
            // could pass without this test of the shapes themselves.
            if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())) {
                return true;
            }
            found = c;
            // False ends the query: the first match wins.
            return false;
        }
    } q;
    q.circle.m_radius = radius;
    q.at.Set(toB2(point), 0.0f);
    q.mask = layerMask;
    b2AABB box;
    box.lowerBound = {point.x - radius, point.y - radius};
    box.upperBound = {point.x + radius, point.y + radius};
    releaseHeld(box);
    if (log != nullptr) {
        log->query(toB2(point), radius, layerMask);
    }
    world.QueryAABB(&q, box);
    return q.found;
}

}  // namespace dd::detail
