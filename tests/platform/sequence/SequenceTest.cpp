// Tests of sequences and delayed calls: when each wait resumes, stopping (also from inside a
// step), deactivation, sequences started by a step, names, and the pool their frames come from.
#include "platform/sequence/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/scene/Component.h"

namespace dd {
namespace {

// A component that hosts the sequences of a test and writes what they do into a log.
class Host : public Component {
    DD_COMPONENT(Host)
  public:
    std::vector<std::string> log;
    bool paused = false;  // a game pause flag: holds this component's own work, not the clock
    int frames = 0;
    int calls = 0;
    std::uint64_t callFrame = 0;

    void onFrame() override {
        if (!paused) {
            ++frames;
        }
    }
    void Op() {
        ++calls;
        callFrame = world().time.frameCount();
    }

    std::uint64_t frame() const { return world().time.frameCount(); }
    void note(const std::string& what) { log.push_back(what + "@" + std::to_string(frame())); }

    // Writes every resume and what it resumed from.
    Sequence Waits() {
        note("first");
        co_await nextFrame();
        note("nextFrame");
        co_await seconds(0.5f);
        note("seconds");
        co_await endOfFrame();
        note("endOfFrame drawn " + std::to_string(drawn()));
        co_await nextFrame();
        note("nextFrame");
    }
    Sequence Loop(std::string name) {
        for (int i = 0;; ++i) {
            note(name + std::to_string(i));
            co_await nextFrame();
        }
    }
    Sequence Wait(float t) {
        co_await seconds(t);
        note("waited");
    }

    std::size_t drawn() const;
};

TestWorld* gWorld = nullptr;  // the backend of the running test, for Host::drawn()
std::size_t Host::drawn() const {
    return gWorld->backend.framesDrawn();
}

// Runs one sequence from inside onFrame at a given frame, as game code does.
class Starter : public Component {
    DD_COMPONENT(Starter)
  public:
    Host* host = nullptr;
    std::uint64_t atFrame = 1;
    Sequence (Host::*make)() = nullptr;
    void onFrame() override {
        if (world().time.frameCount() == atFrame) {
            host->run((host->*make)(), "Started");
        }
    }
};

struct HostScene {
    TestWorld tw;
    Object& obj;
    Host& host;
    HostScene() : obj(tw.object("Host")), host(obj.add<Host>()) {
        gWorld = &tw;
        tw.wake();
        tw.step();  // the host has started
    }
    ~HostScene() { gWorld = nullptr; }
};

TEST(Sequence, FirstStepRunsInsideRun) {
    HostScene s;
    s.host.run(s.host.Loop("L"), "L");
    EXPECT_EQ(s.host.log, (std::vector<std::string>{"L0@1"}));
    EXPECT_EQ(s.host.runningSequences(), 1u);
    s.tw.step();
    EXPECT_EQ(s.host.log, (std::vector<std::string>{"L0@1", "L1@2"}));

    // Building a sequence runs nothing.
    Sequence lazy = s.host.Loop("Lazy");
    EXPECT_EQ(s.host.log.size(), 2u);
    EXPECT_TRUE(lazy.valid());
}

TEST(Sequence, EachWaitResumesWhenItIsOver) {
    TestWorld tw;
    gWorld = &tw;
    auto& host = tw.object("Host").add<Host>();
    auto& starter = tw.object("Starter").add<Starter>();
    starter.host = &host;
    starter.atFrame = 1;
    starter.make = &Host::Waits;
    tw.wake();
    tw.step(10, 0.1f);
    gWorld = nullptr;
    // Started in frame 1; frame 2 at clock 0.2 waits half a second, over at frame 7 (clock 0.7);
    // the end-of-frame step comes after frame 7 was drawn.
    EXPECT_EQ(host.log, (std::vector<std::string>{"first@1", "nextFrame@2", "seconds@7",
                                                  "endOfFrame drawn 7@7", "nextFrame@8"}));
    EXPECT_EQ(host.runningSequences(), 0u);
}

TEST(Sequence, SecondsCountGameTimeWhileTheGameIsPaused) {
    HostScene s;
    s.host.paused = true;
    s.host.run(s.host.Wait(1.0f), "Wait");
    s.tw.step(9, 0.1f);
    EXPECT_TRUE(s.host.log.empty());
    s.tw.step(1, 0.1f);
    EXPECT_EQ(s.host.log, (std::vector<std::string>{"waited@11"}));
    EXPECT_EQ(s.host.frames, 1);  // only the frame before the pause counted
}

TEST(Sequence, StopAllAndStopByName) {
    HostScene s;
    s.host.run(s.host.Loop("A"), "A");
    s.host.run(s.host.Loop("B"), "B");
    s.host.run(s.host.Loop("C"), "A");
    s.tw.step();
    s.host.stopSequences("A");
    EXPECT_EQ(s.host.runningSequences(), 1u);
    s.host.log.clear();
    s.tw.step(2);
    EXPECT_EQ(s.host.log, (std::vector<std::string>{"B2@3", "B3@4"}));

    s.host.run(s.host.Loop("D"), "D");
    s.host.stopAllSequences();
    EXPECT_EQ(s.host.runningSequences(), 0u);
    s.host.log.clear();
    s.tw.step(2);
    EXPECT_TRUE(s.host.log.empty());
}

TEST(Sequence, NameIsKeptEvenWhenTheCallersTextChanges) {
    HostScene s;
    std::string name = "Blink of the warning sign";  // longer than a short-string buffer
    s.host.run(s.host.Loop("A"), name);
    name.assign("Something else entirely, and long enough to move");
    s.host.stopSequences("Blink of the warning sign");
    EXPECT_EQ(s.host.runningSequences(), 0u);
}

TEST(Sequence, DeactivationEndsThemAndReactivationDoesNotResume) {
    HostScene s;
    s.host.run(s.host.Loop("A"), "A");
    s.obj.setActive(false);
    EXPECT_EQ(s.host.runningSequences(), 0u);
    s.obj.setActive(true);
    s.tw.step(3);
    EXPECT_EQ(s.host.log, (std::vector<std::string>{"A0@1"}));

    // Starting on an inactive object starts nothing.
    s.obj.setActive(false);
    s.host.run(s.host.Loop("B"), "B");
    EXPECT_EQ(s.host.runningSequences(), 0u);
    EXPECT_EQ(s.host.log.size(), 1u);
}

// Sequences that act on their own component or object from inside a step.
class SelfStopper : public Component {
    DD_COMPONENT(SelfStopper)
  public:
    enum class How { DeactivateObject, StopAll, StopOwnName };
    How how = How::StopAll;
    std::vector<std::string> log;
    std::string tail;  // written after the stop, inside the same step

    Sequence Stopper() {
        std::string local = "still here";
        log.push_back("stopper0");
        co_await nextFrame();
        log.push_back("stopper1");
        switch (how) {
            case How::DeactivateObject:
                object().setActive(false);
                break;
            case How::StopAll:
                stopAllSequences();
                break;
            case How::StopOwnName:
                stopSequences("Stopper");
                break;
        }
        tail = local;  // the frame is still alive until the step returns
        co_await nextFrame();
        log.push_back("stopper2");
    }
    Sequence Other() {
        for (int i = 0;; ++i) {
            log.push_back("other" + std::to_string(i));
            co_await nextFrame();
        }
    }
};

TEST(Sequence, StepThatStopsItselfOrItsComponentIsDestroyedSafelyAfterTheStep) {
    struct Case {
        const char* name;
        SelfStopper::How how;
        bool otherRunsOn;  // a later sequence of the same component
    };
    const Case cases[] = {
        {"deactivates its own object", SelfStopper::How::DeactivateObject, false},
        {"stops all of its component", SelfStopper::How::StopAll, false},
        {"stops its own name", SelfStopper::How::StopOwnName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        auto& obj = tw.object("Self");
        auto& s = obj.add<SelfStopper>();
        s.how = c.how;
        tw.wake();
        tw.step();
        s.run(s.Stopper(), "Stopper");
        s.run(s.Other(), "Other");
        tw.step(3);
        EXPECT_EQ(s.tail, "still here");
        std::vector<std::string> expected = {"stopper0", "other0", "stopper1"};
        if (c.otherRunsOn) {
            expected.insert(expected.end(), {"other1", "other2", "other3"});
        }
        EXPECT_EQ(s.log, expected);
        EXPECT_EQ(s.runningSequences(), c.otherRunsOn ? 1u : 0u);
    }
}

// A step that starts more sequences on its own component.
class Spawner : public Component {
    DD_COMPONENT(Spawner)
  public:
    std::vector<std::string> log;
    Sequence Parent() {
        log.push_back("P0");
        co_await nextFrame();
        log.push_back("P1");
        run(Child("B"), "B");
        run(Child("C"), "C");
        log.push_back("P1 end");
        co_await nextFrame();
        log.push_back("P2");
    }
    Sequence Child(std::string name) {
        log.push_back(name + "0");
        co_await nextFrame();
        log.push_back(name + "1");
        co_await nextFrame();
        log.push_back(name + "2");
    }
};

TEST(Sequence, StepMayStartSequencesThatResumeFromTheNextFrameInStartOrder) {
    TestWorld tw;
    auto& s = tw.object("Spawner").add<Spawner>();
    tw.wake();
    tw.step();
    s.run(s.Parent(), "P");
    tw.step();  // P's second step starts B and C, whose first steps run at once
    EXPECT_EQ(s.log, (std::vector<std::string>{"P0", "P1", "B0", "C0", "P1 end"}));
    tw.step(2);
    EXPECT_EQ(s.log, (std::vector<std::string>{"P0", "P1", "B0", "C0", "P1 end", "P2", "B1", "C1",
                                               "B2", "C2"}));
    EXPECT_EQ(s.runningSequences(), 0u);
}

TEST(Sequence, InvokeCallsOnceAfterTheDelay) {
    HostScene s;
    s.host.invoke(&Host::Op, 0.5f);  // after frame 1, at clock 1/60
    s.tw.step(4, 0.1f);
    EXPECT_EQ(s.host.calls, 0);
    s.tw.step(1, 0.1f);
    EXPECT_EQ(s.host.calls, 1);
    EXPECT_EQ(s.host.callFrame, 6u);
    s.tw.step(20, 0.1f);
    EXPECT_EQ(s.host.calls, 1);
    EXPECT_EQ(s.host.runningSequences(), 0u);
}

// Starts a few short sequences and a delayed call every frame, the way a busy scene does.
class Churn : public Component {
    DD_COMPONENT(Churn)
  public:
    int done = 0;
    void onFrame() override {
        run(Short(3), "Short");
        run(Timed(0.05f), "Timed");
        invoke(&Churn::Tick, 0.03f);
    }
    void Tick() { ++done; }

  private:
    Sequence Short(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await nextFrame();
        }
        ++done;
    }
    Sequence Timed(float t) {
        co_await seconds(t);
        co_await endOfFrame();
        ++done;
    }
};

TEST(Sequence, FramesComeFromThePoolInSteadyState) {
    TestWorld tw;
    auto& c = tw.object("Churn").add<Churn>();
    tw.wake();
    tw.step(60);  // warm-up: the pool grows to what the scene needs at once
    std::size_t fallbacks = SequencePool::heapFallbacks();
    int doneBefore = c.done;
    tw.step(600);
    EXPECT_EQ(SequencePool::heapFallbacks(), fallbacks);
    EXPECT_EQ(c.done - doneBefore, 3 * 600);
}

}  // namespace
}  // namespace dd
