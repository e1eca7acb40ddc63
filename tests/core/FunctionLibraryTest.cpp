// Tests of the timed routines: the frame-counting scheme of the interpolating ones (first
// increment in the frame of the start, clamped end, instant at duration 0) and the delayed calls.
#include "core/FunctionLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Component.h"

namespace dd {
namespace {

// The component the routines are started on, and the target of the callbacks.
class Owner : public Component {
    DD_COMPONENT(Owner)
  public:
    bool paused = false;  // a game pause flag, which the routines do not look at
    int pausedFrames = 0;
    std::vector<int> numbers;
    std::vector<std::uint64_t> callFrames;
    std::function<Sequence()> startInFrame;  // started from onFrame, when set
    std::uint64_t startFrame = 0;

    void onFrame() override {
        pausedFrames += paused ? 1 : 0;
        if (startInFrame && world().time.frameCount() == startFrame) {
            run(startInFrame(), "Routine");
        }
    }
    void Done() {
        numbers.push_back(-1);
        callFrames.push_back(world().time.frameCount());
    }
    void Show(int n) {
        numbers.push_back(n);
        callFrames.push_back(world().time.frameCount());
    }
};

struct Scene {
    TestWorld tw;
    Object& ownerObj = tw.object("Owner");
    Owner& owner = ownerObj.add<Owner>();
    Object& element = tw.object("Element");
    SpriteRenderer& sprite = element.add<SpriteRenderer>();

    // Starts the routine from the owner's onFrame in frame 1 and runs that frame.
    void startInFirstFrame(std::function<Sequence()> make, float dt) {
        owner.startInFrame = std::move(make);
        owner.startFrame = 1;
        tw.wake();
        tw.step(1, dt);
    }
};

// The three interpolating routines that write a value share one shape: from a start value to
// an end value, at the fraction min(p, 1) with p growing by dt / time from the frame of the start.
struct InterpolationCase {
    const char* name;
    void (*setUp)(Scene& s);
    Sequence (*make)(Scene& s, float time);
    std::array<float, 4> (*read)(const Scene& s);
    std::array<float, 4> start;  // the value the routine starts from (as written at fraction 0)
    std::array<float, 4> end;
};

const InterpolationCase kInterpolations[] = {
    {"MoveElementBy (1, 2) by (0, 3)",
     [](Scene& s) {
         s.element.node.localPosition = {1.0f, 2.0f, 7.0f};
     },
     [](Scene& s, float time) {
         return FunctionLibrary::MoveElementBy(&s.element.node, {0.0f, 3.0f}, time);
     },
     [](const Scene& s) {
         Vec3 p = s.element.node.localPosition;
         return std::array<float, 4>{p.x, p.y, p.z, 0.0f};
     },
     {1.0f, 2.0f, 0.0f, 0.0f},
     {1.0f, 5.0f, 0.0f, 0.0f}},
    {"ScaleTo (2, 2, 1) to (0, 0)",
     [](Scene& s) {
         s.element.node.localScale = {2.0f, 2.0f, 1.0f};
     },
     [](Scene& s, float time) {
         return FunctionLibrary::ScaleTo(&s.element.node, {0.0f, 0.0f}, time);
     },
     [](const Scene& s) {
         Vec3 v = s.element.node.localScale;
         return std::array<float, 4>{v.x, v.y, v.z, 0.0f};
     },
     {2.0f, 2.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 0.0f}},
    {"FadeScreen white to 0",
     [](Scene& s) {
         s.sprite.color = {1.0f, 1.0f, 1.0f, 1.0f};
     },
     [](Scene& s, float time) { return FunctionLibrary::FadeScreen(&s.sprite, time, 0.0f); },
     [](const Scene& s) {
         Color c = s.sprite.color;
         return std::array<float, 4>{c.r, c.g, c.b, c.a};
     },
     {1.0f, 1.0f, 1.0f, 1.0f},
     {1.0f, 1.0f, 1.0f, 0.0f}},
};

std::array<float, 4> at(const InterpolationCase& c, float f) {
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        v[i] = c.start[i] + (c.end[i] - c.start[i]) * f;
    }
    return v;
}

void expectValue(const std::array<float, 4>& got, const std::array<float, 4>& want) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
    }
}

TEST(FunctionLibrary, InterpolationCountsFromTheFrameOfTheStartAndEndsOneFrameEarly) {
    // With dt 1/8 and a time of 1 s the fraction is exact: 1/8 after the frame of the start,
    // the end value at the 8th step (7 frames later, one frame before a strict count of 1 s),
    // and the routine ends at the 9th step.
    constexpr float kDt = 0.125f;
    for (const InterpolationCase& c : kInterpolations) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setUp(s);
        s.startInFirstFrame([&] { return c.make(s, 1.0f); }, kDt);
        expectValue(c.read(s), at(c, 0.125f));
        for (int k = 2; k <= 7; ++k) {
            s.tw.step(1, kDt);
            expectValue(c.read(s), at(c, 0.125f * static_cast<float>(k)));
        }
        EXPECT_NE(c.read(s), c.end);
        s.tw.step(1, kDt);            // 8th step: p reaches 1
        EXPECT_EQ(c.read(s), c.end);  // exactly, since the fraction is clamped
        EXPECT_EQ(s.owner.runningSequences(), 1u);
        s.tw.step(1, kDt);  // 9th step finds p >= 1
        EXPECT_EQ(s.owner.runningSequences(), 0u);
        EXPECT_EQ(c.read(s), c.end);
    }
}

TEST(FunctionLibrary, InterpolationClampsAStepPastTheEndToTheEndValue) {
    // dt 0.3 over 1 s: p runs 0.3, 0.6, 0.9, then 1.2, which lands exactly on the end value.
    for (const InterpolationCase& c : kInterpolations) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setUp(s);
        s.startInFirstFrame([&] { return c.make(s, 1.0f); }, 0.3f);
        s.tw.step(2, 0.3f);
        expectValue(c.read(s), at(c, 0.9f));
        s.tw.step(1, 0.3f);
        EXPECT_EQ(c.read(s), c.end);
        s.tw.step(5, 0.3f);
        EXPECT_EQ(c.read(s), c.end);
        EXPECT_EQ(s.owner.runningSequences(), 0u);
    }
}

TEST(FunctionLibrary, DurationZeroAppliesTheEndValueInsideRun) {
    for (const InterpolationCase& c : kInterpolations) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setUp(s);
        s.tw.wake();
        s.tw.step();
        Sequence seq = c.make(s, 0.0f);
        EXPECT_NE(c.read(s), c.end);  // built, not run
        s.owner.run(std::move(seq), "Routine");
        EXPECT_EQ(c.read(s), c.end);
        EXPECT_EQ(s.owner.runningSequences(), 1u);
        s.tw.step();  // ends at its next step
        EXPECT_EQ(s.owner.runningSequences(), 0u);
        EXPECT_EQ(c.read(s), c.end);
    }
    // The player's instant switch back to full size; the depth of the scale becomes 0.
    Scene s;
    s.element.node.localScale = {0.5f, 0.25f, 1.0f};
    s.tw.wake();
    s.tw.step();
    s.owner.run(FunctionLibrary::ScaleTo(&s.element.node, {1.0f, 1.0f}, 0.0f), "Scale");
    EXPECT_EQ(s.element.node.localScale, (Vec3{1.0f, 1.0f, 0.0f}));
}

TEST(FunctionLibrary, MoveElementByStartsFromTheWorldPositionAndWritesTheLocalOne) {
    // Under a parent at (10, 0) the world position (11, 2) is the start, and the local position
    // is written: the two differ by the parent's offset.
    Scene s;
    auto& parent = s.tw.object("Parent");
    parent.node.localPosition = {10.0f, 0.0f, 0.0f};
    s.element.node.setParent(&parent.node, false);
    s.element.node.localPosition = {1.0f, 2.0f, 0.0f};
    s.tw.wake();
    s.tw.step();
    s.owner.run(FunctionLibrary::MoveElementBy(&s.element.node, {0.0f, 3.0f}, 0.0f), "Move");
    EXPECT_EQ(s.element.node.localPosition, (Vec3{11.0f, 5.0f, 0.0f}));
}

TEST(FunctionLibrary, ChangeEnabledStateSwitchesOneFrameAfterTheTimeIsReached) {
    // dt 0.1 over 0.5 s: p is 0.2 after the frame of the start (frame 1), then 0.4, 0.6, 0.8, and
    // 1 at frame 5, when 0.5 s have passed counting the frame of the start; frame 6 switches.
    struct Case {
        bool state;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.state ? "activate" : "deactivate");
        Scene s;
        s.element.setActive(!c.state);
        s.startInFirstFrame(
            [&] { return FunctionLibrary::ChangeEnabledState(&s.element, c.state, 0.5f); }, 0.1f);
        s.tw.step(4, 0.1f);
        EXPECT_EQ(s.tw.world.time.frameCount(), 5u);
        EXPECT_EQ(s.element.activeSelf(), !c.state);
        s.tw.step(1, 0.1f);
        EXPECT_EQ(s.element.activeSelf(), c.state);
        EXPECT_EQ(s.owner.runningSequences(), 0u);
    }
}

TEST(FunctionLibrary, CallWithDelayCallsOnceAfterTheDelayAlsoAcrossAPause) {
    struct Case {
        const char* name;
        float dt;
        std::uint64_t callFrame;  // started in frame 1
        bool withNumber;
    };
    const Case cases[] = {
        {"with a number, dt 0.1", 0.1f, 26, true},            // 1 + 2.5 / 0.1
        {"with a number, dt 1/60", 1.0f / 60.0f, 151, true},  // 1 + 150
        {"without, dt 0.1", 0.1f, 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        auto del = FunctionLibrary::myDelegate::bind<&Owner::Done>(s.owner);
        auto delInt = FunctionLibrary::myDelegateInt::bind<&Owner::Show>(s.owner);
        s.startInFirstFrame(
            [&]() {
                return c.withNumber ? FunctionLibrary::CallWithDelay(delInt, 7, 2.5f)
                                    : FunctionLibrary::CallWithDelay(del, 2.5f);
            },
            c.dt);
        s.owner.paused = true;  // the game pauses right after the start and resumes later
        s.tw.step(static_cast<int>(c.callFrame) - 3, c.dt);
        EXPECT_TRUE(s.owner.numbers.empty());
        s.tw.step(1, c.dt);
        EXPECT_TRUE(s.owner.numbers.empty());
        s.tw.step(1, c.dt);
        EXPECT_EQ(s.owner.numbers, (std::vector<int>{c.withNumber ? 7 : -1}));
        EXPECT_EQ(s.owner.callFrames, (std::vector<std::uint64_t>{c.callFrame}));
        s.owner.paused = false;
        s.tw.step(100, c.dt);
        EXPECT_EQ(s.owner.numbers.size(), 1u);
        EXPECT_GT(s.owner.pausedFrames, 0);
    }
}

TEST(FunctionLibrary, StoppingTheOwnersSequencesCancelsADelayedCall) {
    Scene s;
    auto del = FunctionLibrary::myDelegate::bind<&Owner::Done>(s.owner);
    s.startInFirstFrame([&] { return FunctionLibrary::CallWithDelay(del, 2.5f); }, 0.1f);
    s.tw.step(10, 0.1f);  // one second in
    ASSERT_EQ(s.owner.runningSequences(), 1u);
    s.owner.stopAllSequences();
    s.tw.step(50, 0.1f);
    EXPECT_TRUE(s.owner.numbers.empty());
}

TEST(FunctionLibrary, DelegatesCallTheBoundOperation) {
    Scene s;
    auto del = FunctionLibrary::myDelegate::bind<&Owner::Done>(s.owner);
    auto delInt = FunctionLibrary::myDelegateInt::bind<&Owner::Show>(s.owner);
    EXPECT_TRUE(static_cast<bool>(del));
    EXPECT_FALSE(static_cast<bool>(FunctionLibrary::myDelegate{}));
    del();
    delInt(42);
    EXPECT_EQ(s.owner.numbers, (std::vector<int>{-1, 42}));
}

}  // namespace
}  // namespace dd
