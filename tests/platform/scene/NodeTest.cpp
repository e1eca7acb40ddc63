// Tests of the transform: world positions through parents with scale and rotation, writing a
// world position under a parent, lookups by name and path, and re-parenting.
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace dd {
namespace {

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// A parent at (10, 0) turned a quarter turn and scaled 2, with a child at (1, 0) inside it.
struct Tree {
    TestWorld tw;
    Object& parent = tw.object("Parent");
    Object& child = tw.object("Child", &parent);
    Tree() {
        parent.node.localPosition = {10.0f, 0.0f, 0.0f};
        parent.node.localRotation = {0.0f, 0.0f, 90.0f};
        parent.node.localScale = {2.0f, 2.0f, 1.0f};
        child.node.localPosition = {1.0f, 0.0f, 0.0f};
    }
};

TEST(Node, WorldPositionGoesThroughTheParentsScaleAndRotation) {
    Tree t;
    // (1, 0) scaled to (2, 0), turned to (0, 2), moved to (10, 2).
    expectNear(t.child.node.position(), {10.0f, 2.0f, 0.0f});
    auto& grandchild = t.tw.object("Grandchild", &t.child);
    grandchild.node.localPosition = {0.0f, 1.0f, 0.0f};
    // (1, 1) in the parent's space: scaled (2, 2), turned (-2, 2), moved (8, 2).
    expectNear(grandchild.node.position(), {8.0f, 2.0f, 0.0f});
    EXPECT_FLOAT_EQ(grandchild.node.worldRotationZ(), 90.0f);
    expectNear(grandchild.node.lossyScale(), {2.0f, 2.0f, 1.0f});
}

TEST(Node, SetPositionUnderAParentWritesTheMatchingLocalPosition) {
    Tree t;
    t.child.node.setPosition({8.0f, 4.0f, 0.0f});
    expectNear(t.child.node.position(), {8.0f, 4.0f, 0.0f});
    // (-2, 4) from the parent, turned back (4, 2), unscaled (2, 1).
    expectNear(t.child.node.localPosition, {2.0f, 1.0f, 0.0f});

    t.child.node.translate({0.0f, -2.0f, 0.0f});
    expectNear(t.child.node.position(), {8.0f, 2.0f, 0.0f});
    expectNear(t.child.node.localPosition, {1.0f, 1.0f, 0.0f});
}

TEST(Node, ChildByNameAndFindByPath) {
    TestWorld tw;
    auto& menu = tw.object("Menu");
    auto& panel = tw.object("Panel", &menu);
    auto& other = tw.object("Other", &menu);
    auto& text = tw.object("Mission Text", &panel);
    auto& twin = tw.object("Panel", &menu);  // a second child of the same name

    EXPECT_EQ(menu.node.child("Panel"), &panel.node);  // the first of that name
    EXPECT_EQ(menu.node.child("Other"), &other.node);
    EXPECT_EQ(menu.node.child("Mission Text"), nullptr);  // not a direct child
    EXPECT_EQ(menu.node.child(std::size_t{2}), &twin.node);
    EXPECT_EQ(menu.node.find("Panel/Mission Text"), &text.node);
    EXPECT_EQ(menu.node.find("Panel/Nothing"), nullptr);
    EXPECT_EQ(menu.node.find("Other/Mission Text"), nullptr);
    EXPECT_EQ(tw.world.find("Mission Text"), &text);
}

TEST(Node, SetParentKeepsTheWorldPositionOrTheLocalOne) {
    Tree t;
    auto& box = t.tw.object("Box");
    box.node.localPosition = {3.0f, 4.0f, 0.0f};

    box.node.setParent(&t.parent.node, true);
    EXPECT_EQ(box.node.parent(), &t.parent.node);
    EXPECT_EQ(t.parent.node.children().back(), &box.node);
    expectNear(box.node.position(), {3.0f, 4.0f, 0.0f});

    box.node.setParent(&t.child.node, true);
    expectNear(box.node.position(), {3.0f, 4.0f, 0.0f});
    EXPECT_EQ(t.parent.node.childCount(), 1u);  // left its old parent

    box.node.setParent(nullptr, false);
    Vec3 local = box.node.localPosition;
    expectNear(box.node.position(), local);
    box.node.setParent(&t.parent.node, false);
    expectNear(box.node.localPosition, local);
    EXPECT_TRUE(t.parent.node.isAncestorOf(box.node));
    EXPECT_FALSE(box.node.isAncestorOf(t.parent.node));
}

}  // namespace
}  // namespace dd
