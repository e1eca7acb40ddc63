// The world calls onPhysicsStep and onFrame from a list per hook of the components that override
// it: in scene order whatever order they started in, and as a walk over every component would
// when a hook adds, switches on or off, or disables others mid-walk, or a scene is unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace dd {
namespace {

using Log = std::vector<std::string>;

// Notes "label:hook@frame" for both walked hooks, and runs `act` in its onFrame when set.
class Note : public Component {
    DD_COMPONENT(Note)
  public:
    Log* log = nullptr;
    std::string label;
    std::function<void(Note&)> act;
    void onPhysicsStep() override { note("physics"); }
    void onFrame() override {
        note("frame");
        if (act) {
            act(*this);
        }
    }
    void note(const char* hook) {
        log->push_back(label + ":" + hook + "@" + std::to_string(world().time.frameCount()));
    }
};

// Overrides one walked hook only.
class FrameOnly : public Component {
    DD_COMPONENT(FrameOnly)
  public:
    int frames = 0;
    void onFrame() override { ++frames; }
};
class PhysicsOnly : public Component {
    DD_COMPONENT(PhysicsOnly)
  public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};
// Overrides neither, through a class that overrides onFrame.
class Ticker : public FrameOnly {
    DD_COMPONENT(Ticker)
};

Note& note(Object& o, Log& log, std::string label) {
    Note& n = o.add<Note>();
    n.log = &log;
    n.label = std::move(label);
    return n;
}

// The log's entries of one frame and hook, in order.
std::vector<std::string> calls(const Log& log, const std::string& hookAtFrame) {
    std::vector<std::string> out;
    for (const std::string& e : log) {
        if (e.size() > hookAtFrame.size() &&
            e.compare(e.size() - hookAtFrame.size(), hookAtFrame.size(), hookAtFrame) == 0 &&
            e[e.size() - hookAtFrame.size() - 1] == ':') {
            out.push_back(e.substr(0, e.size() - hookAtFrame.size() - 1));
        }
    }
    return out;
}

TEST(HookLists, CallInSceneOrderWhateverOrderTheComponentsStartedIn) {
    TestWorld tw;
    Log log;
    Object& a = tw.object("A");
    Object& b = tw.object("B");
    Object& c = tw.object("C");
    note(a, log, "a1");
    note(c, log, "c1");
    tw.wake();
    tw.step(1, 0.02f);
    // Later: a second component on the first object, one on the middle one, and a third object
    // whose component starts first of all in this frame.
    Object& d = tw.object("D");
    note(d, log, "d1");
    tw.wake();
    note(b, log, "b1");
    note(a, log, "a2");
    tw.wake();
    tw.step(1, 0.02f);
    EXPECT_EQ(calls(log, "frame@2"), (std::vector<std::string>{"a1", "a2", "b1", "c1", "d1"}));
    EXPECT_EQ(calls(log, "physics@2"), (std::vector<std::string>{"a1", "a2", "b1", "c1", "d1"}));
}

TEST(HookLists, EachHookCallsTheComponentsThatOverrideIt) {
    TestWorld tw;
    Object& o = tw.object("O");
    auto& frameOnly = o.add<FrameOnly>();
    auto& physicsOnly = o.add<PhysicsOnly>();
    auto& ticker = tw.object("T").add<Ticker>();
    tw.wake();
    tw.step(5, 0.02f);  // one physics step a frame
    EXPECT_EQ(frameOnly.frames, 5);
    EXPECT_EQ(ticker.frames, 5);
    EXPECT_EQ(physicsOnly.steps, 5);
}

TEST(HookLists, AComponentChangedDuringAWalkIsCalledAsAWalkOverAllWouldCallIt) {
    struct Case {
        const char* what;
        // Done by "first" in its onFrame of frame 3 to the object or component named.
        std::function<void(Object& first, Object& later, Note& laterNote)> act;
        bool laterCalledInFrame3;
        bool laterCalledInFrame4;
    };
    const Case cases[] = {
        {"a later component disabled", [](Object&, Object&, Note& n) { n.enabled = false; }, false,
         false},
        {"a later component disabled and enabled again",
         [](Object&, Object&, Note& n) {
             n.enabled = false;
             n.enabled = true;
         },
         true, true},
        {"a later object switched off", [](Object&, Object& o, Note&) { o.setActive(false); },
         false, false},
        {"a later object switched off and on: it waits for the next walk",
         [](Object&, Object& o, Note&) {
             o.setActive(false);
             o.setActive(true);
         },
         false, true},
        {"the calling object switched off", [](Object& o, Object&, Note&) { o.setActive(false); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Log log;
        Object& first = tw.object("First");
        Object& later = tw.object("Later");
        Note& firstNote = note(first, log, "first");
        Note& laterNote = note(later, log, "later");
        firstNote.act = [&](Note& self) {
            if (self.world().time.frameCount() == 3) {
                c.act(first, later, laterNote);
            }
        };
        tw.wake();
        tw.step(4, 0.02f);
        auto called = [&](const char* at) {
            std::vector<std::string> names = calls(log, at);
            return std::find(names.begin(), names.end(), "later") != names.end();
        };
        EXPECT_TRUE(called("frame@2"));
        EXPECT_EQ(called("frame@3"), c.laterCalledInFrame3);
        EXPECT_EQ(called("frame@4"), c.laterCalledInFrame4);
    }
}

TEST(HookLists, AnObjectSwitchedOffAndOnByItsOwnComponentFinishesItsTurn) {
    // Whether an object runs is settled when the walk reaches it: its later components are
    // called even though it came alive again in this walk.
    TestWorld tw;
    Log log;
    Object& o = tw.object("O");
    Note& first = note(o, log, "first");
    note(o, log, "second");
    note(tw.object("P"), log, "p");
    first.act = [&](Note& self) {
        if (self.world().time.frameCount() == 2) {
            o.setActive(false);
            o.setActive(true);
        }
    };
    tw.wake();
    tw.step(3, 0.02f);
    EXPECT_EQ(calls(log, "frame@2"), (std::vector<std::string>{"first", "second", "p"}));
    EXPECT_EQ(calls(log, "frame@3"), (std::vector<std::string>{"first", "second", "p"}));
}

TEST(HookLists, ADisabledComponentIsCalledAgainOnceEnabled) {
    TestWorld tw;
    Log log;
    Note& n = note(tw.object("O"), log, "n");
    tw.wake();
    tw.step(2, 0.02f);
    n.enabled = false;
    tw.step(3, 0.02f);
    n.enabled = true;
    tw.step(1, 0.02f);
    EXPECT_EQ(calls(log, "frame@5"), std::vector<std::string>{});
    EXPECT_EQ(calls(log, "frame@6"), std::vector<std::string>{"n"});
    EXPECT_EQ(calls(log, "physics@6"), std::vector<std::string>{"n"});
}

TEST(HookLists, AComponentAddedDuringAWalkJoinsInItsPlaceOnceStarted) {
    TestWorld tw;
    Log log;
    Object& a = tw.object("A");
    Object& b = tw.object("B");
    Object& c = tw.object("C");
    note(b, log, "b1");
    note(c, log, "c1");
    Note& first = note(a, log, "a1");
    first.act = [&](Note& self) {
        if (self.world().time.frameCount() == 2) {
            note(b, log, "b2");
            note(tw.object("D"), log, "d1");
            self.world().wake();
        }
    };
    tw.wake();
    tw.step(3, 0.02f);
    // Waking a component marks its object as come alive in the walk: the object waits for the
    // next walk, as one switched on does.
    EXPECT_EQ(calls(log, "frame@2"), (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(calls(log, "frame@3"), (std::vector<std::string>{"a1", "b1", "b2", "c1", "d1"}));
}

TEST(HookLists, AnUnloadedSceneLeavesTheListsAndAKeptObjectStays) {
    TestWorld tw;
    Log log;
    Object& kept = tw.object("Kept");
    kept.keepAcrossScenes = true;
    note(kept, log, "kept");
    note(tw.object("Gone"), log, "gone");
    tw.wake();
    tw.step(1, 0.02f);
    tw.world.unloadScene();
    note(tw.object("New"), log, "new");
    tw.wake();
    tw.step(1, 0.02f);
    EXPECT_EQ(calls(log, "frame@1"), (std::vector<std::string>{"kept", "gone"}));
    EXPECT_EQ(calls(log, "frame@2"), (std::vector<std::string>{"kept", "new"}));
}

}  // namespace
}  // namespace dd
