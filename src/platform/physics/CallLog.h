// A log of what the physics asks of Box2D, call by call, for the benchmark that plays the same
// calls into a bare Box2D world: bodies and fixtures are named by numbers in the order they
// appear, shapes and weights are copied. Kept only while a benchmark holds one.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dd::detail {

struct CallLog {
    enum class Op : std::uint8_t {
        CreateBody,        // body: bodies[index]
        DestroyBody,       // body
        CreateFixture,     // body, fixture: shapes[index], on (sensor), mask, layers
        DestroyFixture,    // body, fixture
        SetShape,          // fixture: shapes[index], changed in place
        SetTransform,      // body: x, y, angle
        SetVelocity,       // body: x, y
        ApplyForce,        // body: x, y
        SetEnabled,        // body: on
        SetGravityScale,   // body: x
        SetDamping,        // body: x
        SetFixedRotation,  // body: on
        SetMass,           // body: masses[index]
        SetFilter,         // fixture: mask
        FindNewContacts,
        Step,   // x: seconds
        Query,  // x, y: centre, angle: radius, layers: mask
        Frame,  // a frame of the game ended here
    };
    struct Call {
        Op op = Op::Frame;
        bool on = false;
        std::uint16_t mask = 0;
        int body = -1;
        int fixture = -1;
        int index = -1;
        std::uint32_t layers = 0;
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
    };
    struct Shape {
        bool circle = false;
        b2CircleShape c;
        b2PolygonShape p;
        const b2Shape& get() const {
            return circle ? static_cast<const b2Shape&>(c) : static_cast<const b2Shape&>(p);
        }
    };

    std::vector<b2BodyDef> bodies;
    std::vector<Shape> shapes;
    std::vector<b2MassData> masses;
    std::vector<Call> calls;
    std::size_t frames = 0;
    std::size_t taken = 0;  // the calls that made the world as it stood when the log began

    // The calls that make what the world holds now, in the order it was made.
    void takeWorld(const b2World& world, std::uint32_t (*layersOf)(const b2Fixture&));

    void createBody(const b2Body& b);
    void destroyBody(const b2Body& b);
    void createFixture(const b2Fixture& f, std::uint32_t layers);
    void destroyFixture(const b2Fixture& f);
    void setShape(const b2Fixture& f);
    void setTransform(const b2Body& b, b2Vec2 p, float angle);
    void setVelocity(const b2Body& b, b2Vec2 v);
    void applyForce(const b2Body& b, b2Vec2 f);
    void setEnabled(const b2Body& b, bool on);
    void setGravityScale(const b2Body& b, float scale);
    void setDamping(const b2Body& b, float damping);
    void setFixedRotation(const b2Body& b, bool on);
    void setMass(const b2Body& b, const b2MassData& data);
    void setFilter(const b2Fixture& f, std::uint16_t mask);
    void findNewContacts();
    void step(float dt);
    void query(b2Vec2 centre, float radius, std::uint32_t layers);
    void frame();

  private:
    int bodyId(const b2Body& b) const;
    int fixtureId(const b2Fixture& f) const;
    int shapeOf(const b2Fixture& f);

    std::unordered_map<const b2Body*, int> bodyIds_;
    std::unordered_map<const b2Fixture*, int> fixtureIds_;
    int nextFixture_ = 0;
};

}  // namespace dd::detail
