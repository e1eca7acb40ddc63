// The log of Box2D calls: numbers for bodies and fixtures, copies of shapes, one entry a call.
#include "platform/physics/CallLog.h"

#include <cassert>

namespace dd::detail {

// The body must be between its createBody and destroyBody entries, the time its address is in the
// map; fixtureId asks the same of a fixture.
int CallLog::bodyId(const b2Body& b) const {
    auto it = bodyIds_.find(&b);
    assert(it != bodyIds_.end());
    return it->second;
}

int CallLog::fixtureId(const b2Fixture& f) const {
    auto it = fixtureIds_.find(&f);
    assert(it != fixtureIds_.end());
    return it->second;
}

// Stores a copy and returns its index, so a later change to the live shape leaves earlier entries
// as they were. Whatever is not a circle is read as a polygon, so fixtures of other shape types
// must not be logged.
int CallLog::shapeOf(const b2Fixture& f) {
    Shape s;
    if (f.GetType() == b2Shape::e_circle) {
        s.circle = true;
        s.c = *static_cast<const b2CircleShape*>(f.GetShape());
    } else {
        s.p = *static_cast<const b2PolygonShape*>(f.GetShape());
    }
    shapes.push_back(s);
    return static_cast<int>(shapes.size()) - 1;
}

void CallLog::takeWorld(const b2World& world, std::uint32_t (*layersOf)(const b2Fixture&)) {
    // Box2D puts what is made first last in its lists.
    std::vector<const b2Body*> made;
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        // Inserting at the front turns the list round, so bodies get their numbers in the order
        // they were made; the fixtures below are treated alike.
        made.insert(made.begin(), b);
    }
    for (const b2Body* b : made) {
        createBody(*b);
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            fixtures.insert(fixtures.begin(), f);
        }
        for (const b2Fixture* f : fixtures) {
            createFixture(*f, layersOf(*f));
        }
        // Comes after the fixtures because adding one with a density makes Box2D work out the
        // body's mass anew, which would replace the mass set here.
        if (b->GetType() == b2_dynamicBody) {
            b2MassData data;
            b->GetMassData(&data);
            setMass(*b, data);
        }
        // A b2BodyDef starts enabled and createBody does not copy that state, so a disabled body
        // needs a call of its own.
        if (!b->IsEnabled()) {
            setEnabled(*b, false);
        }
    }
    findNewContacts();
    // Marks the end of the setup: calls[taken] will be the first call made after the snapshot.
    taken = calls.size();
}

// The definition is read back from the live body, so it holds the state at this moment. What is
// not copied here keeps the b2BodyDef default.
void CallLog::createBody(const b2Body& b) {
    b2BodyDef def;
    def.type = b.GetType();
    def.position = b.GetPosition();
    def.angle = b.GetAngle();
    def.linearVelocity = b.GetLinearVelocity();
    def.angularVelocity = b.GetAngularVelocity();
    def.allowSleep = false;
    def.fixedRotation = b.IsFixedRotation();
    def.gravityScale = b.GetGravityScale();
    def.linearDamping = b.GetLinearDamping();
    // Bodies are only appended, so the number is also the index of the definition and is not given
    // again after a destroyBody.
    int id = static_cast<int>(bodies.size());
    bodies.push_back(def);
    // Assignment replaces an old entry, should a new body stand at an address used before.
    bodyIds_[&b] = id;
    calls.push_back({.op = Op::CreateBody, .body = id, .index = id});
}

// Call this while the body still exists, since its fixture list is walked. Its fixtures get no
// DestroyFixture entries: Box2D destroys them with the body.
void CallLog::destroyBody(const b2Body& b) {
    calls.push_back({.op = Op::DestroyBody, .body = bodyId(b)});
    for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        fixtureIds_.erase(f);
    }
    bodyIds_.erase(&b);
}

void CallLog::createFixture(const b2Fixture& f, std::uint32_t layers) {
    // A counter rather than the map's size, which shrinks on erase: after fixtures 0, 1 and 2,
    // with 1 destroyed, the size is 2 but the next number must be 3.
    int id = nextFixture_++;
    fixtureIds_[&f] = id;
    calls.push_back({.op = Op::CreateFixture,
                     .on = f.IsSensor(),
                     .mask = f.GetFilterData().maskBits,
                     .body = bodyId(*f.GetBody()),
                     .fixture = id,
                     .index = shapeOf(f),
                     .layers = layers});
}

// Both numbers are looked up before the erase, and the fixture must still be attached to its body.
void CallLog::destroyFixture(const b2Fixture& f) {
    calls.push_back(
        {.op = Op::DestroyFixture, .body = bodyId(*f.GetBody()), .fixture = fixtureId(f)});
    fixtureIds_.erase(&f);
}

// Appends a new shape instead of changing the stored one, so fixture numbers and shape indexes
// drift apart: after fixtures 0 and 1, a setShape takes shape 2, and the next fixture is number 2
// with shape 3.
void CallLog::setShape(const b2Fixture& f) {
    calls.push_back({.op = Op::SetShape, .fixture = fixtureId(f), .index = shapeOf(f)});
}

void CallLog::setTransform(const b2Body& b, b2Vec2 p, float angle) {
    calls.push_back(
        {.op = Op::SetTransform, .body = bodyId(b), .x = p.x, .y = p.y, .angle = angle});
}

void CallLog::setVelocity(const b2Body& b, b2Vec2 v) {
    calls.push_back({.op = Op::SetVelocity, .body = bodyId(b), .x = v.x, .y = v.y});
}

void CallLog::applyForce(const b2Body& b, b2Vec2 f) {
    calls.push_back({.op = Op::ApplyForce, .body = bodyId(b), .x = f.x, .y = f.y});
}

void CallLog::setEnabled(const b2Body& b, bool on) {
    calls.push_back({.op = Op::SetEnabled, .on = on, .body = bodyId(b)});
}

void CallLog::setGravityScale(const b2Body& b, float scale) {
    calls.push_back({.op = Op::SetGravityScale, .body = bodyId(b), .x = scale});
}

void CallLog::setDamping(const b2Body& b, float damping) {
    calls.push_back({.op = Op::SetDamping, .body = bodyId(b), .x = damping});
}

void CallLog::setFixedRotation(const b2Body& b, bool on) {
    calls.push_back({.op = Op::SetFixedRotation, .on = on, .body = bodyId(b)});
}

// The mass data does not fit in a Call, so it goes to its own list and the entry carries the
// index.
void CallLog::setMass(const b2Body& b, const b2MassData& data) {
    masses.push_back(data);
    calls.push_back(
        {.op = Op::SetMass, .body = bodyId(b), .index = static_cast<int>(masses.size()) - 1});
}

void CallLog::setFilter(const b2Fixture& f, std::uint16_t mask) {
    calls.push_back({.op = Op::SetFilter, .mask = mask, .fixture = fixtureId(f)});
}

void CallLog::findNewContacts() {
    calls.push_back({.op = Op::FindNewContacts});
}

void CallLog::step(float dt) {
    calls.push_back({.op = Op::Step, .x = dt});
}

void CallLog::query(b2Vec2 centre, float radius, std::uint32_t layers) {
    calls.push_back(
        {.op = Op::Query, .layers = layers, .x = centre.x, .y = centre.y, .angle = radius});
}

// The entry marks the boundary between the calls of two frames; the counter gives their number
// without a search through the log.
void CallLog::frame() {
    calls.push_back({.op = Op::Frame});
    ++frames;
}

}  // namespace dd::detail
