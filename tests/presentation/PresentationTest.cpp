// Screen fitting and the small presentation components: the stretch factors, objects in both
// lists, the letterbox after a resize, speeds and layers at start, a follower every frame, and
// scene files naming a drawing layer that does not exist.
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/Animator.h"
#include "platform/media/DrawingLayers.h"
#include "platform/media/SpriteRenderer.h"
#include "presentation/ResolutionManager.h"
#include "presentation/SmallComponents.h"

namespace dd {
namespace {

// A Fitted holds raw pointers into the TestWorld that built it, so it is only good while that
// scene is loaded. The tests of the screen fit set the window size, build the scene, call wake and
// then step, and read the results back through these pointers. The order matters because the fit
// is made once per load, from the window size found at that time. The later tests build their own
// small worlds for components that act at start or every frame, and for scene text that must be
// refused.
struct Fitted {
    Object* both = nullptr;
    Object* atOrigin = nullptr;
    Object* child = nullptr;
    SpriteRenderer* sand = nullptr;
    ResolutionManager* manager = nullptr;
};

// A scene laid out for 1.28: one object stretched and moved, one at x = 0, a moved child of a
// shifted parent (world positions are stretched), and the sand strip.
Fitted buildFitted(TestWorld& tw, bool emptyLists = false) {
    Fitted f;
    f.both = &tw.object("Wall");
    f.both->node.localPosition = {5.0f, 2.0f, 1.0f};
    f.both->node.localScale = {2.0f, 3.0f, 4.0f};
    f.atOrigin = &tw.object("Middle");
    f.atOrigin->node.localPosition = {0.0f, -1.0f, 0.0f};
    Object& parent = tw.object("Rig");
    parent.node.localPosition = {1.0f, 0.0f, 0.0f};
    f.child = &tw.object("Marker", &parent);
    f.child->node.localPosition = {3.0f, 1.0f, 0.0f};
    Object& ground = tw.object("Sand");
    f.sand = &ground.add<SpriteRenderer>();
    f.sand->textureScale = {3.0f, 2.0f};  // replaced by the fit
    f.manager = &tw.object("Screen").add<ResolutionManager>();
    // With emptyLists the manager gets no objects to stretch or move, but the sand below is still
    // set, so the tiling can be checked alone.
    if (!emptyLists) {
        // The null entry is deliberate: the fit has to get past it and still handle the rest.
        f.manager->toScale = {&f.both->node, nullptr};
        // Rig itself is not listed, only its child, so the child's stretch cannot come from a
        // moved parent.
        f.manager->toReposition = {&f.both->node, &f.atOrigin->node, &f.child->node};
    }
    f.manager->sand = f.sand;
    return f;
}

TEST(ResolutionManager, StretchesByTheWindowAspectOverTheDesignAspect) {
    struct Case {
        int width;
        int height;
        float factor;
    };
    // The factor is width / height / 1.28, rounded here to three decimals: 1280 / 720 = 1.7778,
    // and 1.7778 / 1.28 = 1.3889.
    const Case cases[] = {
        {1280, 720, 1.389f},   // 16:9
        {1280, 800, 1.25f},    // 16:10
        {1024, 768, 1.042f},   // 4:3
        {1280, 1024, 0.977f},  // 5:4: narrower than the layout, so it shrinks
        {1280, 1000, 1.0f},    // exactly 1.28
    };
    for (const Case& c : cases) {
        // A fresh world for each case, since a scene already fitted does not fit again.
        TestWorld tw;
        tw.world.screen.width = c.width;
        tw.world.screen.height = c.height;
        Fitted f = buildFitted(tw);
        tw.wake();
        tw.step();
        // The rounded factor is only compared loosely; the checks below use the manager's own
        // value, so they can be tighter.
        const float k = f.manager->ScaleFactor();
        EXPECT_NEAR(k, c.factor, 0.0005f) << c.width << "x" << c.height;
        // In both lists: wider and moved; y and z untouched.
        EXPECT_FLOAT_EQ(f.both->node.localScale.x, 2.0f * k);
        EXPECT_EQ(f.both->node.localScale.y, 3.0f);
        EXPECT_EQ(f.both->node.localScale.z, 4.0f);
        EXPECT_FLOAT_EQ(f.both->node.position().x, 5.0f * k);
        EXPECT_EQ(f.both->node.position().y, 2.0f);
        EXPECT_EQ(f.both->node.position().z, 1.0f);
        EXPECT_EQ(f.atOrigin->node.position(), (Vec3{0.0f, -1.0f, 0.0f}));
        // Marker stands at world x = 1 + 3 = 4. Stretching its local x instead would give 1 + 3k,
        // which differs from 4k unless k is 1.
        EXPECT_NEAR(f.child->node.position().x, 4.0f * k, 1e-5f) << "world x, about the origin";
        EXPECT_EQ(f.child->node.position().y, 1.0f);
        // The tiling is set, not multiplied: the 3 and 2 given by the scene leave no trace.
        EXPECT_EQ(f.sand->textureScale, (Vec2{k, 1.0f}));
    }
}

TEST(ResolutionManager, EmptyListsStillTileTheSand) {
    TestWorld tw;
    Fitted f = buildFitted(tw, /*emptyLists=*/true);
    tw.wake();
    tw.step();
    EXPECT_NEAR(f.sand->textureScale.x, 1.389f, 0.0005f);
    EXPECT_EQ(f.sand->textureScale.y, 1.0f);
    EXPECT_EQ(f.both->node.localScale.x, 2.0f);
    EXPECT_EQ(f.both->node.position().x, 5.0f);
}

TEST(ResolutionManager, AResizedWindowIsLetterboxedUntilTheNextSceneFitsAgain) {
    TestWorld tw;
    Fitted f = buildFitted(tw);
    tw.wake();
    tw.step();
    // Kept as a plain number to show that the resize below moves nothing.
    const float wide = f.both->node.position().x;
    EXPECT_EQ(tw.world.screen.viewport(), (Viewport{0, 0, 1280, 720}));

    tw.world.screen.width = 1024;
    tw.world.screen.height = 768;  // 4:3 now
    tw.step(5);
    EXPECT_EQ(f.both->node.position().x, wide) << "fitted once per load";
    EXPECT_NEAR(tw.world.screen.cameraAspect(), 16.0f / 9.0f, 1e-4f);
    // The width limits the picture: 1024 * 9 / 16 = 576 high, which leaves (768 - 576) / 2 = 96
    // above and below.
    EXPECT_EQ(tw.world.screen.viewport(), (Viewport{0, 96, 1024, 576})) << "bars above and below";

    // Unloading lets go of the fitted aspect, so the view fills the window until another scene
    // fits itself. From here the checks go through next, not f.
    tw.world.unloadScene();
    EXPECT_EQ(tw.world.screen.viewport(), (Viewport{0, 0, 1024, 768}));
    Fitted next = buildFitted(tw);
    tw.wake();
    tw.step();
    EXPECT_NEAR(next.manager->ScaleFactor(), 1.042f, 0.0005f);
    EXPECT_EQ(tw.world.screen.viewport(), (Viewport{0, 0, 1024, 768}));

    tw.world.screen.width = 2000;  // now wider than the fit: bars at the sides
    // No step is needed, as the viewport follows the window size when asked. At 4:3 the height of
    // 768 allows 1024 across, leaving (2000 - 1024) / 2 = 488 at each side.
    EXPECT_EQ(tw.world.screen.viewport(), (Viewport{488, 0, 1024, 768}));
}

TEST(SmallComponents, SpeedAndLayerAreAppliedAtStart) {
    TestWorld tw;
    Object& diver = tw.object("Diver");
    auto& animator = diver.add<Animator>();
    auto& speed = tw.object("Speed").add<SetAnimationSpeed>();
    // The speed component sits on another object and reaches the animator through this pointer,
    // while the layer component below is given none and changes the renderer beside it.
    speed.animator = &animator;
    speed.animatorSpeed = 0.5f;
    Object& sign = tw.object("Sign");
    auto& renderer = sign.add<SpriteRenderer>();
    auto& layer = sign.add<SetRenderingLayer>();
    layer.sortingLayer = "Effects";
    layer.sortingOrder = 7;
    tw.wake();
    EXPECT_EQ(animator.speed, 1.0f) << "nothing before the start";
    tw.step();
    EXPECT_EQ(animator.speed, 0.5f);
    EXPECT_EQ(renderer.sortingLayer, "Effects");
    EXPECT_EQ(renderer.sortingOrder, 7);
    EXPECT_GT(drawingLayerIndex("Effects"), drawingLayerIndex("Player"));
    // An unknown layer name gives -1 rather than a valid index.
    EXPECT_EQ(drawingLayerIndex("Sky"), -1);
}

// Moves its object every frame, as a layer moves its elements.
class Drifter : public Component {
    DD_COMPONENT(Drifter)
  public:
    // Each axis moves by a different amount, so a follower that missed or swapped one would show
    // it. One that copied the position before this move would trail by 0.5 in x.
    void onFrame() override { node().translate({0.5f, -0.25f, 0.1f}); }
};

TEST(SmallComponents, AFollowerIsOnItsTargetEveryFrameWithItsOwnRotationAndScale) {
    TestWorld tw;
    Object& target = tw.object("Submarine");
    target.add<Drifter>();
    // Rotation and scale differ from the follower's, so copying more than the position would fail
    // the last two checks.
    target.node.localRotation = {0.0f, 0.0f, 30.0f};
    target.node.localScale = {2.0f, 2.0f, 1.0f};
    Object& follower = tw.object("Bubbles");  // after the target in scene order
    follower.node.localScale = {0.5f, 0.5f, 1.0f};
    follower.add<Follow>().target = &target.node;
    tw.wake();
    for (int i = 0; i < 5; ++i) {
        tw.step();
        EXPECT_EQ(follower.node.position(), target.node.position()) << "frame " << i;
    }
    EXPECT_EQ(follower.node.localRotation, (Vec3{}));
    EXPECT_EQ(follower.node.localScale, (Vec3{0.5f, 0.5f, 1.0f}));
}

TEST(SmallComponents, ALayerNameThatDoesNotExistIsALoadErrorNamingTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // A layer can be named in two places, by a component and by the renderer itself, and both must
    // be checked at load. The pointer is the path to the bad field, with list positions counted
    // from 0.
    const Case cases[] = {
        {R"({"objects": [{"id": "sign", "renderer": {},
              "components": [{"type": "SetRenderingLayer", "sortingLayer": "Sky"}]}]})",
         "/objects/0/components/0/sortingLayer"},
        {R"({"objects": [{"id": "rock", "renderer": {"sortingLayer": "Sky"}}]})",
         "/objects/0/renderer/sortingLayer"},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        SceneLoadResult r = SceneLoader::loadText(tw.world, c.json, "scenes/Broken.json");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("scenes/Broken.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.pointer), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("drawing layer"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("\"Sky\""), std::string::npos) << r.error;
        // A refused scene leaves nothing behind, not even the object that carried the bad name.
        EXPECT_TRUE(tw.world.objects().empty());
    }
    // The counterpart: the same two fields with known layers load, so it is the name that is
    // refused above and not the fields.
    TestWorld tw;
    SceneLoadResult ok =
        SceneLoader::loadText(tw.world,
                              R"({"objects": [{"renderer": {"sortingLayer": "Ground"},
             "components": [{"type": "SetRenderingLayer", "sortingLayer": "Foreground"}]}]})",
                              "scenes/Fine.json");
    EXPECT_TRUE(ok) << ok.error;
}

}  // namespace
}  // namespace dd
