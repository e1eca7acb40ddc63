// Tests of an object's live state: active itself and through every parent, kept by the object
// through switches and moves, and already settled for the whole subtree when a hook runs.
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/scene/Component.h"
#include "platform/sequence/Random.h"

namespace dd {
namespace {

// What the live state means, walked up the tree.
bool liveByWalk(const Object& o) {
    for (const Node* n = &o.node; n != nullptr; n = n->parent()) {
        if (!n->object().activeSelf()) {
            return false;
        }
    }
    return true;
}

// Checks, each time its object comes alive, that every object of the world reports the state
// the walk gives; and may switch an object from there, as game hooks do. The sequence it starts
// lives exactly as long as the world believes the object live.
class LiveProbe : public Component {
    DD_COMPONENT(LiveProbe)
  public:
    std::vector<std::string>* wrong = nullptr;
    Object* toggle = nullptr;
    void onActivate() override {
        run(Forever(), "Forever");
        for (const auto& o : world().objects()) {
            if (o->activeInHierarchy() != liveByWalk(*o)) {
                wrong->push_back(object().name + " saw " + o->name);
            }
        }
        if (toggle != nullptr) {
            toggle->setActive(!toggle->activeSelf());
        }
    }

  private:
    Sequence Forever() {
        for (;;) {
            co_await nextFrame();
        }
    }
};

TEST(ObjectLive, FollowsEverySwitchAndMoveAndIsSettledBeforeHooksRun) {
    // A tree of twelve objects, each with a probe; a seeded script switches objects, moves them
    // under other parents and lets some probes switch objects from inside their hook.
    TestWorld tw;
    std::vector<std::string> wrong;
    std::vector<Object*> objects;
    for (int i = 0; i < 12; ++i) {
        Object* parent = i == 0 ? nullptr : objects[static_cast<std::size_t>((i - 1) / 2)];
        Object& o = tw.object("o" + std::to_string(i), parent);
        o.add<LiveProbe>().wrong = &wrong;
        objects.push_back(&o);
    }
    tw.wake();
    Random random;
    random.setSeed(7);
    auto pick = [&] { return objects[static_cast<std::size_t>(random.range(0, 12))]; };
    for (int step = 0; step < 400; ++step) {
        Object* o = pick();
        int what = random.range(0, 4);
        if (what == 0) {
            Object* parent = pick();
            if (parent != o && !o->node.isAncestorOf(parent->node)) {
                o->node.setParent(random.range(0, 4) == 0 ? nullptr : &parent->node);
            }
        } else if (what == 1) {
            o->get<LiveProbe>()->toggle = random.range(0, 2) == 0 ? nullptr : pick();
        } else {
            o->setActive(!o->activeSelf());
        }
        for (const Object* each : objects) {
            ASSERT_EQ(each->activeInHierarchy(), liveByWalk(*each))
                << each->name << " after step " << step;
            // The world was told of every change once: one sequence while live, none while not.
            ASSERT_EQ(each->get<LiveProbe>()->runningSequences(),
                      each->activeInHierarchy() ? 1u : 0u)
                << each->name << " after step " << step;
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
}

}  // namespace
}  // namespace dd
