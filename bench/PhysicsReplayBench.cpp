// The game's frame against bare Box2D doing the same physics: a minute and a half into a run of
// "GamePlay" (the pilot playing, multiplier about 3.4), every Box2D call the plain physics makes
// in 3000 frames is written down and played into a bare Box2D world of the same bodies, in this
// process. The same frames of the game (the pilot's input recorded, so none of the pilot's work
// is timed) are then measured with the physics' shortcuts and without them. The ratio
// game / replay is below 1 when the whole game frame costs less than Box2D alone did for the
// calls the plain physics made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "FrameTimer.h"
#include "RunLoop.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsImpl.h"

namespace dd {
namespace {

using detail::CallLog;
using Clock = std::chrono::steady_clock;

// The bare world: what a game that calls Box2D directly would have, and nothing else. Its
// listener keeps the trigger contacts that began, as any game must.
class Replay {
  public:
    explicit Replay(const CallLog& log) : log_(log), world_({0.0f, -9.81f}) {
        world_.SetAllowSleeping(false);
        world_.SetContactListener(&listener_);
        bodies_.resize(log.bodies.size(), nullptr);
        fixtures_.reserve(log.calls.size());
        listener_.began.reserve(1024);
    }

    // Plays calls [from, to).
    void play(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            call(log_.calls[i]);
        }
    }
    std::size_t contacts() const { return listener_.count; }
    std::size_t hits() const { return hits_; }

  private:
    struct Listener final : b2ContactListener {
        struct Pair {
            b2Fixture* a;
            b2Fixture* b;
        };
        std::vector<Pair> began;
        std::size_t count = 0;
        void BeginContact(b2Contact* c) override {
            b2Fixture* a = c->GetFixtureA();
            b2Fixture* b = c->GetFixtureB();
            if (a->IsSensor() || b->IsSensor()) {
                if (began.size() == began.capacity()) {
                    began.clear();
                }
                began.push_back({a, b});
                ++count;
            }
        }
    };

    void call(const CallLog::Call& c) {
        using Op = CallLog::Op;
        switch (c.op) {
            case Op::CreateBody:
                bodies_[static_cast<std::size_t>(c.body)] =
                    world_.CreateBody(&log_.bodies[static_cast<std::size_t>(c.index)]);
                break;
            case Op::DestroyBody:
                world_.DestroyBody(body(c));
                break;
            case Op::CreateFixture: {
                b2FixtureDef def;
                def.shape = &log_.shapes[static_cast<std::size_t>(c.index)].get();
                def.density = 0.0f;
                def.friction = 0.0f;
                def.isSensor = c.on;
                def.filter.maskBits = c.mask;
                def.userData.pointer = c.layers;
                if (fixtures_.size() <= static_cast<std::size_t>(c.fixture)) {
                    fixtures_.resize(static_cast<std::size_t>(c.fixture) + 1, nullptr);
                }
                fixtures_[static_cast<std::size_t>(c.fixture)] = body(c)->CreateFixture(&def);
                break;
            }
            case Op::DestroyFixture:
                body(c)->DestroyFixture(fixture(c));
                break;
            case Op::SetShape: {
                const CallLog::Shape& s = log_.shapes[static_cast<std::size_t>(c.index)];
                if (s.circle) {
                    *static_cast<b2CircleShape*>(fixture(c)->GetShape()) = s.c;
                } else {
                    *static_cast<b2PolygonShape*>(fixture(c)->GetShape()) = s.p;
                }
                break;
            }
            case Op::SetTransform:
                body(c)->SetTransform({c.x, c.y}, c.angle);
                break;
            case Op::SetVelocity:
                body(c)->SetLinearVelocity({c.x, c.y});
                break;
            case Op::ApplyForce:
                body(c)->ApplyForceToCenter({c.x, c.y}, true);
                break;
            case Op::SetEnabled:
                body(c)->SetEnabled(c.on);
                break;
            case Op::SetGravityScale:
                body(c)->SetGravityScale(c.x);
                break;
            case Op::SetDamping:
                body(c)->SetLinearDamping(c.x);
                break;
            case Op::SetFixedRotation:
                body(c)->SetFixedRotation(c.on);
                break;
            case Op::SetMass:
                body(c)->SetMassData(&log_.masses[static_cast<std::size_t>(c.index)]);
                break;
            case Op::SetFilter: {
                b2Filter f = fixture(c)->GetFilterData();
                f.maskBits = c.mask;
                fixture(c)->SetFilterData(f);
                break;
            }
            case Op::FindNewContacts:
                const_cast<b2ContactManager&>(world_.GetContactManager()).FindNewContacts();
                break;
            case Op::Step:
                world_.Step(c.x, detail::kVelocityIterations, detail::kPositionIterations);
                break;
            case Op::Query:
                query(c);
                break;
            case Op::Frame:
                break;
        }
    }

    // The circle against the fixtures switched on in the layers asked for.
    void query(const CallLog::Call& c) {
        struct Query final : b2QueryCallback {
            b2CircleShape circle;
            b2Transform at;
            std::uint32_t mask = 0;
            bool found = false;
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetFilterData().maskBits == 0 || (f->GetUserData().pointer & mask) == 0) {
                    return true;
                }
                found =
                    b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform());
                return !found;
            }
        } q;
        q.circle.m_radius = c.angle;
        q.at.Set({c.x, c.y}, 0.0f);
        q.mask = c.layers;
        b2AABB box;
        box.lowerBound = {c.x - c.angle, c.y - c.angle};
        box.upperBound = {c.x + c.angle, c.y + c.angle};
        world_.QueryAABB(&q, box);
        hits_ += q.found ? 1 : 0;
    }

    b2Body* body(const CallLog::Call& c) const { return bodies_[static_cast<std::size_t>(c.body)]; }
    b2Fixture* fixture(const CallLog::Call& c) const {
        return fixtures_[static_cast<std::size_t>(c.fixture)];
    }

    const CallLog& log_;
    b2World world_;
    Listener listener_;
    std::vector<b2Body*> bodies_;
    std::vector<b2Fixture*> fixtures_;
    std::size_t hits_ = 0;
};

struct Measured {
    double seconds = 0.0;  // the measured frames, all together
    std::size_t staticMoves = 0;
    std::size_t syncs = 0;
    bool sameRun = false;
};

// The recorded frames in a game of its own, the physics with its shortcuts or without them;
// with a log given, the calls of those frames are written to it (and the time means nothing).
Measured playRecorded(const bench::PilotRecording& recorded, bool shortcuts, CallLog* log) {
    PhysicsWorld::useShortcuts(shortcuts);
    Measured m;
    {
        bench::PilotGame game(shortcuts ? "quick" : "plain", 1);
        Autoplay pilot(1000000);
        game.fly(pilot, bench::kIntoTheRun);
        World& world = *game.world;
        detail::PhysicsImpl& physics = PhysicsWorld::of(world).impl();
        physics.startLog(log);
        const std::size_t moves = physics.staticMoves;
        const std::size_t syncs = physics.syncs;
        for (const Input& input : recorded.inputs) {
            world.input = input;
            game.keepHearts();
            const auto start = Clock::now();
            if (log == nullptr) {
                bench::Counted counted;
                world.frame(bench::kFrame);
            } else {
                world.frame(bench::kFrame);
            }
            m.seconds += std::chrono::duration<double>(Clock::now() - start).count();
            if (log != nullptr) {
                log->frame();
            }
        }
        physics.startLog(nullptr);
        m.staticMoves = physics.staticMoves - moves;
        m.syncs = physics.syncs - syncs;
        m.sameRun = game.state() == recorded.end;
    }
    PhysicsWorld::useShortcuts(true);
    return m;
}

void BM_PhysicsReplay(benchmark::State& state) {
    const bench::PilotRecording recorded = bench::recordPilot(1);
    if (!recorded.inRun) {
        state.SkipWithError("the pilot did not reach a run of GamePlay");
        return;
    }
    CallLog log;
    const Measured logged = playRecorded(recorded, false, &log);
    // The calls that made the world as it stood when the log began are played untimed.
    const std::size_t first = log.taken;
    const double frames = static_cast<double>(recorded.inputs.size());
    Measured plain;
    Measured quick;
    double replay = 0.0;
    std::size_t contacts = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        plain = playRecorded(recorded, false, nullptr);
        bench::dumpCounts("BM_PhysicsReplay plain game");
        quick = playRecorded(recorded, true, nullptr);
        bench::dumpCounts("BM_PhysicsReplay game");
        Replay bare(log);
        bare.play(0, first);
        const auto start = Clock::now();
        {
            bench::Counted counted;
            bare.play(first, log.calls.size());
        }
        replay = std::chrono::duration<double>(Clock::now() - start).count();
        bench::dumpCounts("BM_PhysicsReplay replay");
        contacts = bare.contacts();
        hits = bare.hits();
        state.SetIterationTime(quick.seconds / frames);
    }
    if (!logged.sameRun || !plain.sameRun || !quick.sameRun) {
        state.SkipWithError("the recorded input no longer plays the same run");
        return;
    }
    const double us = 1e6 / frames;
    state.counters["game_us"] = quick.seconds * us;
    state.counters["plain_game_us"] = plain.seconds * us;
    state.counters["replay_us"] = replay * us;
    state.counters["game_per_replay"] = quick.seconds / replay;
    state.counters["plain_per_replay"] = plain.seconds / replay;
    state.counters["calls_per_frame"] = static_cast<double>(log.calls.size() - first) / frames;
    state.counters["static_moves_per_frame"] = static_cast<double>(quick.staticMoves) / frames;
    state.counters["plain_static_moves_per_frame"] =
        static_cast<double>(plain.staticMoves) / frames;
    state.counters["syncs_per_frame"] = static_cast<double>(quick.syncs) / frames;
    state.counters["plain_syncs_per_frame"] = static_cast<double>(plain.syncs) / frames;
    state.counters["replay_contacts"] = static_cast<double>(contacts);
    state.counters["replay_query_hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_PhysicsReplay)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
