// Tests of the world's frame: the order of a frame, the physics accumulator, starting, walks that
// change the scene, activation down the tree, copying templates, input, pointer presses and chance.
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Component.h"
#include "platform/sequence/Random.h"

namespace dd {
namespace {

// Writes every hook the engine calls into a shared log, as "name:hook@frame".
class Recorder : public Component {
    DD_COMPONENT(Recorder)
  public:
    // Borrowed from the test, which must keep the vector alive as long as the world runs. While it
    // is null, note() writes nothing and only the counters below move.
    std::vector<std::string>* log = nullptr;
    std::string label = "r";
    // Read once, in onStart, so it has to be set before the first frame.
    bool withSequence = false;
    int activates = 0;
    int starts = 0;
    int frames = 0;
    // Grown only when a step happens, so frames after the last step have no entry, and entry 0
    // stays 0 because frames are numbered from 1.
    std::vector<int> physicsPerFrame;  // onPhysicsStep calls, indexed by frame number

    void onActivate() override {
        ++activates;
        note("activate");
    }
    void onStart() override {
        ++starts;
        note("start");
        if (withSequence) {
            run(Steps(), "Steps");
        }
    }
    void onPhysicsStep() override {
        auto f = static_cast<std::size_t>(world().time.frameCount());
        // A frame without a step leaves a gap, and resize fills it with zeros. With steps in
        // frames 2 and 4 only, the vector ends as {0, 0, 1, 0, 1}.
        if (physicsPerFrame.size() <= f) {
            physicsPerFrame.resize(f + 1, 0);
        }
        ++physicsPerFrame[f];
        note("physics");
    }
    void onFrame() override {
        ++frames;
        note("frame");
    }

    void note(const char* what) {
        if (log != nullptr) {
            log->push_back(label + ":" + what + "@" + std::to_string(world().time.frameCount()));
        }
    }

  private:
    // Runs up to the first co_await when onStart starts it, so "seq" first appears one frame after
    // the start. The second wait resumes in the same frame, which gives one "seq" and one "eof"
    // per frame.
    Sequence Steps() {
        for (;;) {
            co_await nextFrame();
            note("seq");
            co_await endOfFrame();
            note("eof");
        }
    }
};

// Switches other objects on or off from inside one of the world's walks, at a given frame.
class Switcher : public Component {
    DD_COMPONENT(Switcher)
  public:
    enum class Walk { Frame, Physics };
    // Names the hook that applies the changes; the other hook does nothing, so one class serves
    // both kinds of walk.
    Walk walk = Walk::Frame;
    std::uint64_t atFrame = 0;
    // Applied in this order. The pointers are not checked for null.
    std::vector<std::pair<Object*, bool>> changes;

    void onPhysicsStep() override {
        if (walk == Walk::Physics) {
            apply();
        }
    }
    void onFrame() override {
        if (walk == Walk::Frame) {
            apply();
        }
    }

  private:
    void apply() {
        // Compares with the frame now running, so the changes are made while the world is still
        // going through its objects, not between two frames.
        if (world().time.frameCount() == atFrame) {
            for (auto [o, active] : changes) {
                o->setActive(active);
            }
        }
    }
};

// Matches the whole entry, frame number included: "r:frame@3" is not found by looking for
// "r:frame".
bool contains(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// --- The frame ---------------------------------------------------------------------------------

TEST(World, FrameRunsStartPhysicsFrameSequenceAndEndOfFrameInThatOrder) {
    TestWorld tw;
    std::vector<std::string> log;
    auto& r = tw.object("A").add<Recorder>();
    r.log = &log;
    r.withSequence = true;
    tw.wake();
    tw.step(3, 0.02f);  // one physics step per frame

    // Compared as a whole, so an extra or missing hook fails as well as a wrong order. Frame 1 has
    // no "seq" because the sequence begun in onStart is still waiting for its next frame.
    std::vector<std::string> expected = {
        "r:activate@0",                                         // wake()
        "r:start@1",    "r:physics@1", "r:frame@1",             // frame 1
        "r:physics@2",  "r:frame@2",   "r:seq@2",   "r:eof@2",  // frame 2
        "r:physics@3",  "r:frame@3",   "r:seq@3",   "r:eof@3",  // frame 3
    };
    EXPECT_EQ(log, expected);
}

TEST(World, PhysicsStepsComeFromAnAccumulatorOfFrameTime) {
    struct Case {
        float dt;
        std::vector<int> stepsPerFrame;  // frames 1, 2, ...
    };
    // A physics step takes 0.02 s and the rest is carried over. At 0.05 the first frame makes two
    // steps and keeps 0.01; the second has 0.06 and makes three. At 1/60 the first frame has only
    // 0.0167, too little for a step.
    const Case cases[] = {
        {1.0f / 60.0f, {0, 1, 1, 1, 1, 1}},  // five steps in six frames
        {0.05f, {2, 3, 2, 3}},               // several steps a frame
        {0.02f, {1, 1, 1}},
        {0.01f, {0, 1, 0, 1}},  // none in every other frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        TestWorld tw;
        auto& r = tw.object("A").add<Recorder>();
        tw.wake();
        tw.step(static_cast<int>(c.stepsPerFrame.size()), c.dt);
        // Sized by the expected list and filled with zeros, because the recorder's vector stops at
        // the last frame that had a step. Frame f goes to index f - 1.
        std::vector<int> got(c.stepsPerFrame.size(), 0);
        for (std::size_t f = 1; f < r.physicsPerFrame.size(); ++f) {
            got[f - 1] = r.physicsPerFrame[f];
        }
        EXPECT_EQ(got, c.stepsPerFrame);
    }
}

TEST(World, PhysicsKeepsItsRateOverManyFrames) {
    TestWorld tw;
    auto& r = tw.object("A").add<Recorder>();
    tw.wake();
    tw.step(600);  // ten seconds at 1/60
    int total = 0;
    for (int n : r.physicsPerFrame) {
        total += n;
    }
    // Ten seconds at 0.02 s a step make exactly 500. A remainder lost or counted twice from frame
    // to frame would drift away from that over 600 frames.
    EXPECT_EQ(total, 500);
    EXPECT_EQ(tw.world.time.frameCount(), 600u);
    EXPECT_NEAR(tw.world.time.clock(), 10.0, 1e-4);
}

// --- Starting ------------------------------------------------------------------------------------

TEST(World, OnStartRunsOnceBeforeAnyOtherHookAndNotAgainOnReactivation) {
    TestWorld tw;
    std::vector<std::string> log;
    auto& o = tw.object("A");
    auto& r = o.add<Recorder>();
    r.log = &log;
    tw.wake();
    tw.step(2, 0.02f);
    // Off between frames 2 and 3 and on again before frame 4, so only frame 3 is missed.
    o.setActive(false);
    tw.step(1, 0.02f);
    o.setActive(true);
    tw.step(2, 0.02f);

    EXPECT_EQ(r.starts, 1);
    // One activation from wake() and one from the switch back on; onStart stays at one.
    EXPECT_EQ(r.activates, 2);
    ASSERT_GE(log.size(), 2u);
    // Entry 0 is the activation from wake(), so the start has to come next, ahead of the first
    // physics step and frame.
    EXPECT_EQ(log[1], "r:start@1");
    EXPECT_FALSE(contains(log, "r:frame@3"));  // inactive during frame 3
    EXPECT_TRUE(contains(log, "r:frame@4"));
}

TEST(World, WakeRunsOnActivateOnceWhenAHookActivatesAnotherObject) {
    // A component whose onActivate switches on an object later in the scene: that object's
    // components are activated by the switch, and wake() must not activate them a second time.
    class Opener : public Component {
      public:
        // Must be set before wake(), since onActivate uses it without a check.
        Object* target = nullptr;
        void onActivate() override { target->setActive(true); }
    };
    TestWorld tw;
    auto& opener = tw.object("Opener").add<Opener>();
    auto& panel = tw.object("Panel");
    auto& r = panel.add<Recorder>();
    // The panel has to be off before wake(). The opener, earlier in the scene, then switches it on
    // while wake() is still under way, and wake() meets an object that is already live.
    panel.setActive(false);
    opener.target = &panel;
    tw.wake();
    EXPECT_TRUE(panel.activeInHierarchy());
    EXPECT_EQ(r.activates, 1);
    tw.step();
    EXPECT_EQ(r.starts, 1);
}

// --- Walks that change the scene ----------------------------------------------------------------

TEST(World, ObjectActivatedDuringAWalkJoinsFromTheNextWalk) {
    struct Case {
        const char* name;
        Switcher::Walk walk;
        // Concerns the object that has started before. Switched on in the physics walk, it is live
        // when the frame walk of the same frame begins; switched on in the frame walk, it has to
        // wait for frame 4.
        bool restartedRunsFrameInSameFrame;  // the frame walk comes after the physics walk
    };
    const Case cases[] = {
        {"frame walk", Switcher::Walk::Frame, false},
        {"physics walk", Switcher::Walk::Physics, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        std::vector<std::string> log;
        auto& sw = tw.object("Switcher").add<Switcher>();
        auto& freshObj = tw.object("Fresh");  // never started before frame 3
        auto& fresh = freshObj.add<Recorder>();
        fresh.label = "fresh";
        fresh.log = &log;
        freshObj.setActive(false);
        auto& againObj = tw.object("Again");  // started, then switched off and on
        auto& again = againObj.add<Recorder>();
        again.label = "again";
        again.log = &log;
        sw.walk = c.walk;
        sw.atFrame = 3;
        // Order matters little here, as both objects are judged by their own part of the log.
        sw.changes = {{&freshObj, true}, {&againObj, true}};
        tw.wake();
        tw.step(2, 0.02f);
        // Has run frames 1 and 2, so its onStart is behind it and the switch in frame 3 only has
        // to bring it back.
        againObj.setActive(false);
        // Drops the entries of frames 1 and 2, the first start of "again" among them, so the lists
        // below hold only what frames 3 and 4 add.
        log.clear();
        tw.step(2, 0.02f);  // frames 3 and 4

        // Both come after the switcher in scene order, so the walk that activated them would
        // have reached them; they join from the next walk.
        std::vector<std::string> freshLog, againLog;
        // rfind with position 0 tests for a prefix. Only two recorders write to this log, so
        // whatever is not "fresh" belongs to "again".
        for (const auto& e : log) {
            (e.rfind("fresh:", 0) == 0 ? freshLog : againLog).push_back(e);
        }
        // The same for both walks. Even when switched on in the physics walk, the new object gets
        // no onFrame in frame 3, because its onStart has not run yet and comes at the head of
        // frame 4.
        EXPECT_EQ(freshLog, (std::vector<std::string>{"fresh:activate@3", "fresh:start@4",
                                                      "fresh:physics@4", "fresh:frame@4"}));
        // Holds in both cases for different reasons: in the frame walk the physics of frame 3 is
        // already over, and in the physics walk the object joins too late for it.
        EXPECT_FALSE(contains(againLog, "again:physics@3"));
        EXPECT_EQ(contains(againLog, "again:frame@3"), c.restartedRunsFrameInSameFrame);
        EXPECT_TRUE(contains(againLog, "again:frame@4"));
        EXPECT_EQ(again.starts, 1);
    }
}

TEST(World, ObjectDeactivatedDuringAWalkIsSkippedFromThenOn) {
    struct Case {
        const char* name;
        Switcher::Walk walk;
    };
    const Case cases[] = {{"frame walk", Switcher::Walk::Frame},
                          {"physics walk", Switcher::Walk::Physics}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        std::vector<std::string> log;
        auto& sw = tw.object("Switcher").add<Switcher>();
        auto& victimObj = tw.object("Victim");
        auto& victim = victimObj.add<Recorder>();
        victim.log = &log;
        sw.walk = c.walk;
        sw.atFrame = 3;
        // The victim stands after the switcher in scene order, so the walk has not reached it when
        // it is switched off.
        sw.changes = {{&victimObj, false}};
        tw.wake();
        tw.step(4, 0.02f);

        EXPECT_TRUE(contains(log, "r:frame@2"));
        // Physics comes before the frame walk, so a switch made in the frame walk is too late to
        // stop this step, while one made in the physics walk prevents it.
        EXPECT_EQ(contains(log, "r:physics@3"), c.walk == Switcher::Walk::Frame);
        EXPECT_FALSE(contains(log, "r:frame@3"));
        EXPECT_FALSE(contains(log, "r:frame@4"));
    }
}

// --- Activation down the tree -------------------------------------------------------------------

class Counter : public Component {
    DD_COMPONENT(Counter)
  public:
    int activates = 0;
    int starts = 0;
    int ticks = 0;  // steps of its sequence
    void onActivate() override { ++activates; }
    void onStart() override {
        ++starts;
        // Started from onStart, which runs once, so a later activation does not begin the sequence
        // again.
        run(Tick(), "Tick");
    }

  private:
    Sequence Tick() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};

TEST(World, ActivationRunsDownTheTree) {
    TestWorld tw;
    auto& parent = tw.object("Parent");
    auto& child = tw.object("Child", &parent);
    auto& c = child.add<Counter>();
    parent.setActive(false);
    tw.wake();
    tw.step(2);

    // A child of an inactive parent is not live, though active itself.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // wake() and two frames have passed, yet an object that is not live gets neither hook.
    EXPECT_EQ(c.activates, 0);
    EXPECT_EQ(c.starts, 0);

    // Activating the parent activates the child's components; they start at the next frame.
    parent.setActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(c.activates, 1);
    tw.step(3);
    EXPECT_EQ(c.starts, 1);
    // Of the three frames the first runs onStart and leaves the sequence waiting; the second and
    // third each add a tick.
    EXPECT_EQ(c.ticks, 2);
    EXPECT_EQ(c.runningSequences(), 1u);

    // Deactivating the parent ends the child's sequences where they stand.
    parent.setActive(false);
    // Checked before any further step: the sequence ends inside setActive, not at the next frame.
    EXPECT_EQ(c.runningSequences(), 0u);
    tw.step(3);
    EXPECT_EQ(c.ticks, 2);

    // An inactive child stays dead when its parent comes back.
    child.setActive(false);
    // The child's own switch is off, so the parent's activation passes it by and the count stays
    // at 1 until the child is switched on itself.
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(c.activates, 1);
    child.setActive(true);
    EXPECT_EQ(c.activates, 2);
    EXPECT_EQ(c.starts, 1);
}

// Switches objects from its onActivate: the hooks of an activation may change the tree.
class ActivateHook : public Component {
    DD_COMPONENT(ActivateHook)
  public:
    // Replayed at every activation of the object, so a test that wants the hook quiet has to clear
    // the list.
    std::vector<std::pair<Object*, bool>> changes;
    void onActivate() override {
        for (auto [o, active] : changes) {
            o->setActive(active);
        }
    }
};

TEST(World, HooksThatSwitchObjectsDuringAnActivationAreNotifiedOnce) {
    struct Case {
        const char* name;
        bool parentSwitchesItselfOff;  // else it switches its inactive child on
    };
    for (Case c :
         {Case{"parent switches itself off", true}, Case{"parent switches its child on", false}}) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        auto& parent = tw.object("Panel");
        auto& hook = parent.add<ActivateHook>();
        auto& child = tw.object("Child", &parent);
        auto& counter = child.add<Counter>();
        // Gives {parent, false} in the first case and {child, true} in the second.
        hook.changes = {{c.parentSwitchesItselfOff ? &parent : &child, !c.parentSwitchesItselfOff}};
        if (!c.parentSwitchesItselfOff) {
            child.setActive(false);
        }
        // Keeps the hook from running in wake(), so that the switch below is its first activation.
        parent.setActive(false);
        tw.wake();

        parent.setActive(true);
        EXPECT_EQ(child.activeInHierarchy(), !c.parentSwitchesItselfOff);
        // In the first case the parent is off again before its child is told, so the child hears
        // nothing. In the second the child could be reached twice, by the hook's switch and by the
        // parent's activation going down the tree, and must still count one.
        EXPECT_EQ(counter.activates, c.parentSwitchesItselfOff ? 0 : 1);
        tw.step(2);
        EXPECT_EQ(counter.starts, c.parentSwitchesItselfOff ? 0 : 1);

        // The next activation of the child is seen as one, whatever the hook did before.
        hook.changes.clear();
        // Brings the parent back in the first case, where it had switched itself off; in the
        // second it is already on. Either way the child is live here and has been activated once.
        parent.setActive(true);
        child.setActive(false);
        // Taken after the parent's switch, so the check covers only the child's own off and on: 1
        // before, 2 after.
        int before = counter.activates;
        child.setActive(true);
        EXPECT_EQ(counter.activates, before + 1);
    }
}

TEST(World, ReparentingUnderAnInactiveParentEndsTheObjectsSequences) {
    TestWorld tw;
    auto& shelf = tw.object("Shelf");
    auto& item = tw.object("Item");
    auto& c = item.add<Counter>();
    shelf.setActive(false);
    tw.wake();
    tw.step(2);
    // Makes sure there is a sequence to end; without it the zero below would prove nothing.
    ASSERT_EQ(c.runningSequences(), 1u);

    item.node.setParent(&shelf.node);
    // No setActive is called on the item. The move alone changes its live state, since that
    // depends on the parents too.
    EXPECT_FALSE(item.activeInHierarchy());
    EXPECT_EQ(c.runningSequences(), 0u);

    item.node.setParent(nullptr);
    EXPECT_TRUE(item.activeInHierarchy());
    // One from wake() and one from the move back to the root, which counts as coming alive.
    EXPECT_EQ(c.activates, 2);
}

// --- Copies of templates ------------------------------------------------------------------------

// A small component with a reference to a node, one to another component and a plain number.
class Linker : public Component {
    DD_COMPONENT(Linker)
  public:
    Node* target = nullptr;
    Linker* peer = nullptr;
    int count = 0;
    std::vector<Node*> marks;
    int awakes = 0;
    void onAwake() override { ++awakes; }
    // Names the four values the copy tests look for. The awakes counter is left out, so each
    // component counts only its own waking.
    void describe(Describer& d) override {
        Component::describe(d);
        d.field("target", target);
        d.field("peer", peer);
        d.field("count", count);
        d.field("marks", marks);
    }
};

TEST(World, InstantiateCopiesTheSubtreeAndRemapsReferencesInsideIt) {
    ComponentRegistry::add<Linker>(Linker::kTypeName);
    TestWorld tw;
    auto& outside = tw.object("Outside");
    auto& original = tw.object("Template");
    original.tag = "Obstacle";
    original.layer = 9;
    original.node.localPosition = {3.0f, 4.0f, 0.0f};
    auto& arm = tw.object("Arm", &original);
    arm.node.localPosition = {1.0f, 0.0f, 0.0f};
    auto& hand = tw.object("Hand", &arm);
    // Switched off by itself under a live arm, to see that the copy takes over the object's own
    // switch.
    hand.setActive(false);

    auto& root = original.add<Linker>();
    auto& armLinker = arm.add<Linker>();
    root.target = &hand.node;  // inside
    // This one points forward in the subtree and armLinker.peer points back, so a copy filled in
    // object by object would meet a reference whose counterpart does not exist yet.
    root.peer = &armLinker;    // a component on a later object of the subtree
    root.count = 7;
    root.enabled = false;
    // One node inside and one outside in the same list: each element has to be judged by itself.
    root.marks = {&arm.node, &outside.node};
    armLinker.target = &outside.node;  // outside: kept as it is
    armLinker.peer = &root;            // inside, on an earlier object
    armLinker.count = -2;
    tw.wake();

    Object& copy = tw.world.instantiate(original);
    ASSERT_NE(&copy, &original);
    EXPECT_EQ(copy.name, "Template");
    EXPECT_EQ(copy.tag, "Obstacle");
    EXPECT_EQ(copy.layer, 9);
    EXPECT_EQ(copy.node.position(), (Vec3{3.0f, 4.0f, 0.0f}));
    Node* copyArm = copy.node.child("Arm");
    ASSERT_NE(copyArm, nullptr);
    ASSERT_NE(copyArm, &arm.node);
    Node* copyHand = copyArm->child("Hand");
    ASSERT_NE(copyHand, nullptr);
    EXPECT_FALSE(copyHand->object().activeSelf());
    // The arm's (1, 0) inside the copy at (3, 4), which shows that it hangs under the copied root.
    EXPECT_EQ(copyArm->position(), (Vec3{4.0f, 4.0f, 0.0f}));

    auto* rootCopy = copy.get<Linker>();
    auto* armCopy = copyArm->object().get<Linker>();
    ASSERT_NE(rootCopy, nullptr);
    ASSERT_NE(armCopy, nullptr);
    EXPECT_EQ(rootCopy->count, 7);
    EXPECT_FALSE(rootCopy->enabled);
    EXPECT_EQ(rootCopy->target, copyHand);
    EXPECT_EQ(rootCopy->peer, armCopy);
    // The inside node became its copy, the outside one stayed, and the order was kept.
    EXPECT_EQ(rootCopy->marks, (std::vector<Node*>{copyArm, &outside.node}));
    EXPECT_EQ(armCopy->count, -2);
    EXPECT_EQ(armCopy->target, &outside.node);
    EXPECT_EQ(armCopy->peer, rootCopy);
    // An inactive template gives an inactive copy that comes alive when switched on.
    original.setActive(false);
    Object& sleeper = tw.world.instantiate(original);
    auto* sleeperLinker = sleeper.get<Linker>();
    EXPECT_FALSE(sleeper.activeInHierarchy());
    // Added to the copy's arm and not to the template's, to watch the activation reach a child of
    // the copy.
    auto& armCounter = sleeper.node.child("Arm")->object().add<Counter>();
    tw.wake();
    // A second wake() must pass over objects that are not live.
    EXPECT_EQ(armCounter.activates, 0);
    sleeper.setActive(true);
    EXPECT_EQ(armCounter.activates, 1);
    // Switched on once after a wake() that found it asleep: onAwake has run once in all, neither
    // skipped nor repeated.
    EXPECT_EQ(sleeperLinker->awakes, 1);
    // The copy is awake; the original is left as it was.
    EXPECT_EQ(rootCopy->awakes, 1);
    EXPECT_EQ(root.awakes, 1);
    // The remapping must write to the copy only; these still point into the template.
    EXPECT_EQ(root.target, &hand.node);
    EXPECT_EQ(root.peer, &armLinker);
}

TEST(World, InstantiateUnderAParentKeepsLocalValuesAndStartsTheCopy) {
    ComponentRegistry::add<Linker>(Linker::kTypeName);
    TestWorld tw;
    auto& pool = tw.object("Pool");
    pool.node.localPosition = {10.0f, 0.0f, 0.0f};
    auto& original = tw.object("Template");
    original.node.localPosition = {1.0f, 2.0f, 0.0f};
    auto& c = original.add<Counter>();
    (void)c;
    ComponentRegistry::add<Counter>(Counter::kTypeName);
    tw.wake();

    // The world is already awake, so the copy must come alive inside this call; no second wake()
    // follows.
    Object& copy = tw.world.instantiate(original, &pool.node);
    EXPECT_EQ(copy.node.parent(), &pool.node);
    EXPECT_EQ(copy.node.localPosition, (Vec3{1.0f, 2.0f, 0.0f}));
    // The local (1, 2) is kept and the pool's (10, 0) is added. Keeping the world position instead
    // would have left the copy at (1, 2).
    EXPECT_EQ(copy.node.position(), (Vec3{11.0f, 2.0f, 0.0f}));
    auto* counter = copy.get<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->activates, 1);
    tw.step();
    EXPECT_EQ(counter->starts, 1);
}

TEST(World, InstantiateCopiesAnimatorPoses) {
    TestWorld tw;
    auto& original = tw.object("Effect");
    auto& animator = original.add<Animator>();
    animator.speed = 2.0f;
    // Filled by position, so a new member in the middle of the pose would shift these values. The
    // checks below read back the flag, its value, the offset and, last, the tween time.
    animator.poses.push_back(
        {"Visible", false, {0.0f, -200.0f}, {1.0f, 1.0f}, 0.0f, 0.0f, "", 0.5f});
    tw.wake();

    auto* copy = tw.world.instantiate(original).get<Animator>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed, 2.0f);
    ASSERT_EQ(copy->poses.size(), 1u);
    EXPECT_EQ(copy->poses[0].flag, "Visible");
    EXPECT_FALSE(copy->poses[0].value);
    EXPECT_EQ(copy->poses[0].offset, (Vec2{0.0f, -200.0f}));
    EXPECT_EQ(copy->poses[0].tweenTime, 0.5f);
}

TEST(World, PlayedClipsKeepTheLatestInOrder) {
    TestWorld tw;
    auto& speaker = tw.object("Speaker");
    auto& source = speaker.add<AudioSource>();
    tw.wake();
    // Written relative to the limit: the 44 extra plays push out clips 0 to 43, so the oldest one
    // kept is number 44 whatever the limit is.
    const std::size_t total = World::kRecordedClips + 44;
    for (std::size_t i = 0; i < total; ++i) {
        source.clip = "clip-with-a-long-name-" + std::to_string(i);
        source.play();
    }
    // Counts every play, while the list of names stops growing at its limit.
    EXPECT_EQ(tw.world.clipsPlayed(), total);
    const auto& clips = tw.playedClips();
    ASSERT_EQ(clips.size(), World::kRecordedClips);
    EXPECT_EQ(clips.front(), "clip-with-a-long-name-44");
    EXPECT_EQ(clips.back(), "clip-with-a-long-name-" + std::to_string(total - 1));
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(tw.backend.clipsPlayed(), total);
}

// --- Input ---------------------------------------------------------------------------------------

// Reads the input in its onFrame, the way the game does.
class InputReader : public Component {
    DD_COMPONENT(InputReader)
  public:
    // One entry per frame, so index i is frame i + 1.
    std::vector<bool> fire1;
    std::vector<bool> back;
    void onFrame() override {
        fire1.push_back(world().input.getButton("Fire1"));
        back.push_back(world().input.backReleased());
    }
};

TEST(Input, Fire1IsHeldUntilReleased) {
    TestWorld tw;
    auto& r = tw.object("Reader").add<InputReader>();
    tw.wake();
    tw.step();
    tw.holdFire1();
    tw.step(3);
    tw.releaseFire1();
    tw.step(2);
    // Frame 1 comes before the press, frames 2 to 4 are held and frames 5 and 6 follow the
    // release.
    EXPECT_EQ(r.fire1, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_FALSE(tw.world.input.getButton("Jump"));
}

TEST(Input, BackKeyReleaseCountsForOneFrameOnly) {
    TestWorld tw;
    auto& r = tw.object("Reader").add<InputReader>();
    tw.wake();
    tw.step();
    tw.releaseBack();
    tw.step(3);
    // The release arrives between frames 1 and 2 and is seen in frame 2 alone; nothing has to
    // reset it by hand.
    EXPECT_EQ(r.back, (std::vector<bool>{false, true, false, false}));
}

// A target for button presses, with the operation the scene file would bind.
class Clicker : public Component {
    DD_COMPONENT(Clicker)
  public:
    int clicks = 0;
    int lastNumber = 0;
    void Click() { ++clicks; }
    void Pick(int n) {
        ++clicks;
        lastNumber = n;
    }
    void describe(Describer& d) override {
        Component::describe(d);
        d.operation<&Clicker::Click>("Click");
        d.operation<&Clicker::Pick>("Pick");
    }
};

// Counts the pointer events a widget's object receives.
class PointerReceiver : public Component {
    DD_COMPONENT(PointerReceiver)
  public:
    int downs = 0;
    int ups = 0;
    void onPointerDown(const PointerEvent& e) override {
        (void)e;
        ++downs;
    }
    void onPointerUp(const PointerEvent& e) override {
        (void)e;
        ++ups;
    }
};

// Finds an operation by the name given in describe(). ADD_FAILURE is used because the fatal ASSERT
// macros cannot stand in a function that returns a value; the test is marked failed and goes on
// with an empty operation.
OperationInfo operationNamed(Component& c, const char* name) {
    for (const OperationInfo& op : operationsOf(c)) {
        if (std::string(op.name) == name) {
            return op;
        }
    }
    ADD_FAILURE() << "no operation " << name;
    return {};
}

// A button on the middle of a 1280 by 720 screen, bound to the clicker's Pick with the number 3.
// The world is not awake yet, so a test can still switch, move or add objects before calling
// wake().
struct ButtonScene {
    TestWorld tw;
    Clicker* clicker = nullptr;
    Button* button = nullptr;
    Object* buttonObj = nullptr;

    ButtonScene() {
        clicker = &tw.object("Target").add<Clicker>();
        buttonObj = &tw.object("Pause Button");
        buttonObj->node.localPosition = {640.0f, 360.0f, 0.0f};
        button = &buttonObj->add<Button>();
        // Around its position this covers x from 540 to 740 and y from 320 to 400, so (700, 380)
        // hits it and (100, 100) does not.
        button->size = {200.0f, 80.0f};
        OpArg arg;
        arg.number = 3;
        button->bind(*clicker, operationNamed(*clicker, "Pick"), arg);
    }
    // Only hands the event to the input as finger 0; the tests step the world before they look for
    // its effect.
    void press(Vec2 at, bool down) { tw.world.input.pushPointer({at, down, 0}); }
    bool fire1() const { return tw.world.input.getButton("Fire1"); }
};

TEST(Input, PointerDownAndUpOnALiveButtonPressesItWithoutHoldingFire1) {
    ButtonScene s;
    s.tw.wake();
    s.tw.step();
    s.press({700.0f, 380.0f}, true);
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    EXPECT_EQ(s.clicker->clicks, 0);  // a press completes on release
    s.press({700.0f, 380.0f}, false);
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    EXPECT_EQ(s.clicker->clicks, 1);
    EXPECT_EQ(s.clicker->lastNumber, 3);
    EXPECT_EQ(s.button->presses(), 1u);
}

TEST(Input, PointerPressOffEveryButtonHoldsFire1WhileDown) {
    ButtonScene s;
    s.tw.wake();
    s.tw.step();
    s.press({100.0f, 100.0f}, true);
    s.tw.step();
    EXPECT_TRUE(s.fire1());
    // No new event comes in these frames: the hold lasts until the release, not just for the frame
    // of the press.
    s.tw.step(2);
    EXPECT_TRUE(s.fire1());
    s.press({100.0f, 100.0f}, false);
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    EXPECT_EQ(s.clicker->clicks, 0);
}

TEST(Input, SecondFingerOnAButtonKeepsTheFirstFingersThrust) {
    ButtonScene s;
    s.tw.wake();
    s.tw.step();
    s.tw.world.input.pushPointer({{100.0f, 100.0f}, true, 0});
    s.tw.step();
    s.tw.world.input.pushPointer({{640.0f, 360.0f}, true, 1});
    s.tw.step();
    // The second finger's press goes to the button and must not take away the thrust of finger 0,
    // which is still down.
    EXPECT_TRUE(s.fire1());
    s.tw.world.input.pushPointer({{640.0f, 360.0f}, false, 1});
    s.tw.step();
    EXPECT_EQ(s.clicker->clicks, 1);
    EXPECT_TRUE(s.fire1());
    // Only the release of the finger that began the thrust ends it.
    s.tw.world.input.pushPointer({{100.0f, 100.0f}, false, 0});
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    EXPECT_EQ(s.clicker->clicks, 1);
}

TEST(Input, PressOnAnInactiveButtonIsFire1) {
    ButtonScene s;
    s.buttonObj->setActive(false);
    s.tw.wake();
    s.tw.step();
    s.press({640.0f, 360.0f}, true);
    s.tw.step();
    EXPECT_TRUE(s.fire1());
    s.press({640.0f, 360.0f}, false);
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    EXPECT_EQ(s.clicker->clicks, 0);
}

TEST(Input, PressOnAButtonItsAnimatorHidesIsFire1) {
    // A button faded out or shrunk to nothing by its own or its parent's animator is not seen:
    // the press steers, and a shown one is pressed again.
    struct Case {
        const char* name;
        AnimatorPose hidden;
        bool onParent;
    };
    AnimatorPose faded;
    faded.flag = "Visible";
    faded.value = false;
    faded.alpha = 0.0f;
    // Starts from the faded pose and restores alpha, so each pose hides the button in one way
    // only: fully transparent at normal size, or opaque at size zero.
    AnimatorPose shrunk = faded;
    shrunk.alpha = 1.0f;
    shrunk.scale = {0.0f, 0.0f};
    for (const Case& c : {Case{"faded", faded, false}, Case{"shrunk", shrunk, false},
                          Case{"faded parent", faded, true}}) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        Object& holder = c.onParent ? s.tw.object("Menu") : *s.buttonObj;
        if (c.onParent) {
            // Makes the button a child of the animated object, so that nothing on the button
            // itself is hidden.
            s.buttonObj->node.setParent(&holder.node);
        }
        auto& anim = holder.add<Animator>();
        // The same flag with the opposite value. Both poses are needed, so that setBool below has
        // a visible state to go to.
        AnimatorPose shown = c.hidden;
        shown.value = true;
        shown.alpha = 1.0f;
        shown.scale = {1.0f, 1.0f};
        anim.poses = {c.hidden, shown};
        s.tw.wake();
        s.tw.step();
        s.press({640.0f, 360.0f}, true);
        s.tw.step();
        EXPECT_TRUE(s.fire1());
        s.press({640.0f, 360.0f}, false);
        s.tw.step();
        EXPECT_EQ(s.clicker->clicks, 0);
        anim.setBool("Visible", true);
        // Twenty frames, a third of a second, give the change of pose time to show the button
        // before it is pressed.
        s.tw.step(20);  // shown again where it is drawn
        // Down and up are both pushed before a single step, and still have to count as one full
        // press.
        s.press({640.0f, 360.0f}, true);
        s.press({640.0f, 360.0f}, false);
        s.tw.step();
        // Exactly one: the earlier press on the hidden button must not be made up for later.
        EXPECT_EQ(s.clicker->clicks, 1);
    }
}

TEST(Input, PressOnAButtonsLabelIsTheButtons) {
    // The label is a child widget drawn over the button; the press still belongs to the button.
    ButtonScene s;
    auto& label = s.tw.object("Text", s.buttonObj);
    // Smaller than the button, with the press aimed at the middle where the two overlap.
    label.add<Text>().size = {150.0f, 40.0f};
    s.tw.wake();
    s.tw.step();
    s.press({640.0f, 360.0f}, true);
    s.tw.step();
    EXPECT_FALSE(s.fire1());
    s.press({640.0f, 360.0f}, false);
    s.tw.step();
    EXPECT_EQ(s.clicker->clicks, 1);
}

TEST(Input, PressOnAWidgetThatIsNoButtonReachesItsReceiverAndIsFire1) {
    // A full-screen pointer receiver (the play area) hears the press, and the vehicle thrusts.
    ButtonScene s;
    auto& area = s.tw.object("Input Area");
    area.node.localPosition = {640.0f, 360.0f, 0.0f};
    // Gives the area its extent, the whole screen from (0, 0) to (1280, 720), which takes in the
    // press at (100, 100).
    area.add<Image>().size = {1280.0f, 720.0f};
    auto& receiver = area.add<PointerReceiver>();
    s.tw.wake();
    s.tw.step();
    s.press({100.0f, 100.0f}, true);
    s.tw.step();
    EXPECT_EQ(receiver.downs, 1);
    // Being heard by a receiver does not use the press up; only a button keeps it from becoming
    // thrust.
    EXPECT_TRUE(s.fire1());
    s.press({100.0f, 100.0f}, false);
    s.tw.step();
    EXPECT_EQ(receiver.ups, 1);
    EXPECT_FALSE(s.fire1());
}

// --- Chance --------------------------------------------------------------------------------------

TEST(Random, SameSeedGivesTheSameNumbers) {
    Random a(1234);
    Random b(1234);
    Random c(1235);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        float x = a.range(0.0f, 10.0f);
        EXPECT_EQ(x, b.range(0.0f, 10.0f));
        // Float and integer draws alternate, so the two generators must stay in step through both
        // kinds.
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
        differences += x != c.range(0.0f, 10.0f) ? 1 : 0;
        // The result is not needed; the draw keeps c at the same place in its sequence as a, so
        // that only the seed differs.
        c.range(0, 1000);
    }
    // Not all 100, as two different seeds may now and then give the same number.
    EXPECT_GT(differences, 90);
    a.setSeed(1234);
    b.setSeed(1234);
    EXPECT_EQ(a.next(), b.next());
}

TEST(Random, IntegerRangeExcludesItsUpperEnd) {
    Random r(7);
    int seen[2] = {0, 0};
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(0, 2);
        // Has to come before the count below, which uses v as an index into an array of two.
        ASSERT_TRUE(v == 0 || v == 1) << v;
        ++seen[v];
    }
    // About 5000 are expected with a spread of some 50, so 4000 fails only for a clearly uneven
    // generator.
    EXPECT_GT(seen[0], 4000);
    EXPECT_GT(seen[1], 4000);

    int lo = 100;
    int hi = -100;
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(-3, 4);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, -3);
    // The upper end 4 is never drawn, and with seven possible values 10000 draws are ample to meet
    // both -3 and 3.
    EXPECT_EQ(hi, 3);
    // An empty range gives its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Random, FloatRangeStaysInsideBothEndsAndReachesThem) {
    Random r(99);
    // Both begin beyond the opposite end of the range, so the first draw replaces them.
    float lo = 10.0f;
    float hi = -10.0f;
    for (int i = 0; i < 200000; ++i) {
        float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The last 0.0001 of a range 2 wide is hit about once in 20000 draws, so 200000 draws should
    // land there around ten times. The fixed seed makes the outcome the same on every run.
    EXPECT_LT(lo, -0.9999f);
    EXPECT_GT(hi, 0.9999f);
    for (int i = 0; i < 1000; ++i) {
        // Swapped ends must give the same span from 1 to 3, not values outside it.
        float v = r.range(3.0f, 1.0f);  // ends given the other way round
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 3.0f);
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace dd
