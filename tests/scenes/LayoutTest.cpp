// Every scene laid out at every landscape window shape the game is played in, from 4:3 to 21:9,
// in each of its screens: every widget a player sees lies inside the window, no two widgets of
// the screen on top overlap (a label on its button, a picture on its backing and everything
// under a dim that covers the window are not counted), and in the gameplay scenes the world's
// parts a player must see stay in view and clear of the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "layers/MovingLayer.h"
#include "layers/TorpedoIndicator.h"
#include "layers/TorpedoLayer.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Object.h"
#include "platform/sdl/Canvas.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

using scenetest::GameScenes;

struct Shape {
    int width;
    int height;
};
constexpr Shape kShapes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}, {2400, 1080}};

std::string nameOf(Shape s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct Box {
    Vec2 lo;
    Vec2 hi;
};
Box boxOf(Vec2 centre, Vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}
// Overlapping by more than a canvas unit: edges that touch do not count.
bool overlap(const Box& a, const Box& b) {
    constexpr float kSlack = 1.0f;
    return a.lo.x < b.hi.x - kSlack && b.lo.x < a.hi.x - kSlack && a.lo.y < b.hi.y - kSlack &&
           b.lo.y < a.hi.y - kSlack;
}
bool inside(const Box& outer, const Box& inner) {
    constexpr float kSlack = 1.0f;
    return inner.lo.x >= outer.lo.x - kSlack && inner.lo.y >= outer.lo.y - kSlack &&
           inner.hi.x <= outer.hi.x + kSlack && inner.hi.y <= outer.hi.y + kSlack;
}

bool below(const Object& child, const Object& parent) {
    for (const Node* n = child.node.parent(); n != nullptr; n = n->parent()) {
        if (&n->object() == &parent) {
            return true;
        }
    }
    return false;
}

class Layout : public GameScenes {
  protected:
    struct Seen {
        const Object* object;
        Box box;
        bool dim;  // fills the window and hides what lies under it
    };

    // Opens a scene in a window of this shape: the scene fits itself to it when it starts.
    void openAt(const std::string& scene, Shape s) {
        world.screen.width = s.width;
        world.screen.height = s.height;
        open(scene);
        step(kArrival);
    }
    void settle() { step(kArrival * 2); }

    // The widgets drawn now, in drawing order, where they are drawn.
    std::vector<Seen> seen() const {
        std::vector<Seen> out;
        for (const auto& o : world.objects()) {
            const auto* w = o->get<Widget>();
            if (!o->activeInHierarchy() || w == nullptr || !w->enabled || w->empty()) {
                continue;
            }
            const WidgetPlacement at = w->placement();
            if (at.look.alpha <= 0.02f || at.size.x <= 0.5f || at.size.y <= 0.5f) {
                continue;
            }
            const Box box = boxOf(at.centre, at.size);
            if (!overlap(box, window())) {
                continue;  // put away off the window, as a closed menu's row is
            }
            const auto* a = o->get<Anchor>();
            const bool dim = a != nullptr && a->fill && at.look.alpha * w->color.a >= 0.2f;
            out.push_back({o.get(), box, dim});
        }
        return out;
    }
    Box window() const {
        const Vec2 lo = world.screen.canvasLowerLeft();
        return {lo, lo + world.screen.canvasSize()};
    }

    // Every widget inside the window; on the screen on top (from the last dim on), no two that
    // overlap unless one is the other's label or backing.
    void expectLaidOut(const std::string& what) {
        SCOPED_TRACE(what);
        const std::vector<Seen> ws = seen();
        ASSERT_FALSE(ws.empty());
        for (const Seen& s : ws) {
            EXPECT_TRUE(inside(window(), s.box))
                << s.object->name << " leaves the window: (" << s.box.lo.x << ", " << s.box.lo.y
                << ") to (" << s.box.hi.x << ", " << s.box.hi.y << ")";
        }
        std::size_t top = 0;
        for (std::size_t i = 0; i < ws.size(); ++i) {
            if (ws[i].dim) {
                top = i;
            }
        }
        for (std::size_t i = top; i < ws.size(); ++i) {
            for (std::size_t j = i + 1; j < ws.size(); ++j) {
                const Seen& a = ws[i];
                const Seen& b = ws[j];
                if (below(*b.object, *a.object) || below(*a.object, *b.object) ||
                    inside(a.box, b.box)) {
                    continue;  // a label or a picture on what is drawn under it
                }
                EXPECT_FALSE(overlap(a.box, b.box))
                    << a.object->name << " and " << b.object->name << " overlap";
            }
        }
    }

    // Canvas units a world unit takes at this window shape: the camera shows a fixed height.
    float unitsPerWorldUnit() const { return world.screen.canvasSize().y / Camera{}.viewHeight; }
    Vec2 toCanvas(Vec2 worldPoint) const {
        const float k = unitsPerWorldUnit();
        return Vec2{Screen::kCanvasWidth * 0.5f, Screen::kCanvasHeight * 0.5f} + worldPoint * k;
    }
    Box canvasBoxOf(const SpriteRenderer& r) const {
        const Vec3 s = r.node().lossyScale();
        const float k = unitsPerWorldUnit();
        return boxOf(toCanvas(r.node().position().xy()),
                     {std::abs(r.size.x * s.x) * k, std::abs(r.size.y * s.y) * k});
    }
    Box placed(const std::string& name) const {
        const WidgetPlacement at = get<Widget>(name).placement();
        return boxOf(at.centre, at.size);
    }
    float halfWorldWidth() const {
        return world.screen.canvasSize().x / unitsPerWorldUnit() * 0.5f;
    }

    // The gameplay screens: waiting, the top menu with its panels, a run with every button of
    // the HUD up, paused, and the finish menu.
    void layOutGameplay(const std::string& scene, Shape s, bool quickGame) {
        const std::string at = scene + " at " + nameOf(s) + ": ";
        openAt(scene, s);
        expectLaidOut(at + "waiting for the dive");
        if (!quickGame) {
            tap("Arrow");
            settle();
            expectLaidOut(at + "the top menu open");
        }
        tap("MissionButton");
        settle();
        expectLaidOut(at + "the mission panel open");
        tap("MissionButton");
        settle();
        tap("ShopButton");
        settle();
        expectLaidOut(at + "the shop panel open");
        tap("CloseShop");
        settle();
        if (quickGame) {
            releaseBack();
            step();
            settle();
            expectLaidOut(at + "the exit panel open");
            tap("CancelButton");
            settle();
        }

        SaveManager::extraSpeed = 2;
        SaveManager::shield = 2;
        SaveManager::sonicWave = 2;
        tap("PlayTrigger");
        stepSeconds(2.5f);
        auto& gui = *world.findObjectOfType<GUIManager>();
        gui.ShowMissionComplete("Collect over 10 coins");
        gui.ShowMissionComplete("Travel over 500 m in one run");
        gui.ShowMissionComplete("Pick up a power-up");
        obj("Revive Button").get<Animator>()->setBool("Visible", true);
        settle();
        expectLaidOut(at + "a run with every button up");
        expectTheWorldInView(at);
        obj("Revive Button").get<Animator>()->setBool("Visible", false);

        tap("PauseButton");
        settle();
        ASSERT_TRUE(shown("PauseMenu")) << at;
        expectLaidOut(at + "paused");
        tap("ResumeButton");
        for (int i = 0; i < 60 * 120 && !shown("FinishMenu"); ++i) {
            step();
        }
        ASSERT_TRUE(shown("FinishMenu")) << at;
        settle();
        expectLaidOut(at + "the finish menu");
    }

    // In a run: the vehicle at rest on the sand clear of the power-up buttons, the warning signs
    // inside the window and clear of the pause button at their highest, the sea covering the
    // window, and what comes in from the right coming in from beyond its edge.
    void expectTheWorldInView(const std::string& at) {
        const Box win = window();
        const auto& player = get<SpriteRenderer>("Player");
        const Box vehicle = canvasBoxOf(player);
        EXPECT_TRUE(inside(win, vehicle)) << at << "the vehicle leaves the window";
        for (const char* button : {"Speed Button", "Shield Button", "Sonic Wave Button"}) {
            EXPECT_FALSE(overlap(vehicle, placed(button)))
                << at << "the vehicle at rest lies under " << button;
        }
        const auto* torpedoes = world.findObjectOfType<TorpedoLayer>();
        ASSERT_NE(torpedoes, nullptr);
        ASSERT_NE(torpedoes->indicatorContainer, nullptr);
        for (Node* sign : torpedoes->indicatorContainer->children()) {
            const auto& r = *sign->object().get<SpriteRenderer>();
            const float bob = sign->object().get<TorpedoIndicator>()->distance;
            const float k = unitsPerWorldUnit();
            const Vec2 size{r.size.x * k, r.size.y * k};
            const float x = sign->position().x;
            const Box highest = boxOf(toCanvas({x, torpedoes->maxPosY + bob}), size);
            const Box lowest = boxOf(toCanvas({x, torpedoes->minPosY}), size);
            EXPECT_TRUE(inside(win, highest) && inside(win, lowest))
                << at << "a warning sign leaves the window";
            EXPECT_FALSE(overlap(highest, placed("PauseButton")))
                << at << "a top-lane warning sign lies under the pause button";
        }
        const float half = halfWorldWidth();
        for (const auto& o : world.objects()) {
            const auto* r = o->get<SpriteRenderer>();
            if (r != nullptr && r->sortingLayer == "Background") {
                const float width = std::abs(r->size.x * r->node().lossyScale().x);
                EXPECT_GE(width, 2.0f * half) << at << o->name << " does not cover the window";
            }
            const auto* layer = o->get<MovingLayer>();
            if (layer == nullptr || layer->container == nullptr) {
                continue;
            }
            // How far each element of the pool reaches left and right of its own place.
            float left = 0.0f;
            float right = 0.0f;
            for (Node* element : layer->container->children()) {
                const float x0 = element->position().x;
                std::vector<const Node*> todo{element};
                while (!todo.empty()) {
                    const Node* n = todo.back();
                    todo.pop_back();
                    if (const auto* sr = n->object().get<SpriteRenderer>()) {
                        const float hw = std::abs(sr->size.x * n->lossyScale().x) * 0.5f;
                        left = std::min(left, n->position().x - hw - x0);
                        right = std::max(right, n->position().x + hw - x0);
                    }
                    for (const Node* c : n->children()) {
                        todo.push_back(c);
                    }
                }
            }
            EXPECT_GE(layer->startAt + left, half)
                << at << o->name << " pops in inside the window: from " << layer->startAt + left;
            EXPECT_LE(layer->resetAt + right, -half)
                << at << o->name << " vanishes inside the window: at " << layer->resetAt + right;
        }
    }
};

TEST_F(Layout, TheMenuAndTheShopAtEveryShape) {
    for (Shape s : kShapes) {
        openAt("Menu", s);
        expectLaidOut("Menu at " + nameOf(s));
        releaseBack();
        step();
        settle();
        ASSERT_TRUE(shown("Exit Panel"));
        expectLaidOut("Menu at " + nameOf(s) + ": the exit panel");
        openAt("Shop", s);
        expectLaidOut("Shop at " + nameOf(s));
    }
}

TEST_F(Layout, TheGameplayScenesAtEveryShape) {
    for (Shape s : kShapes) {
        layOutGameplay("GamePlay", s, false);
    }
}

TEST_F(Layout, TheQuickGameAtEveryShape) {
    for (Shape s : kShapes) {
        layOutGameplay("Single", s, true);
    }
}

// An upright window shows the turn-your-device card over the whole scene, and a run being
// played pauses behind it; turned back, the card goes and the run waits on its pause menu.
TEST_F(Layout, AnUprightWindowShowsTheTurnCardAndPausesTheRun) {
    openAt("GamePlay", {1280, 720});
    EXPECT_FALSE(shown("TurnCardFace"));
    tap("PlayTrigger");
    stepSeconds(2.0f);
    world.screen.width = 720;
    world.screen.height = 1280;
    step(2);
    ASSERT_TRUE(shown("TurnCardFace"));
    EXPECT_TRUE(shown("PauseMenu"));
    const auto& gui = *world.findObjectOfType<GUIManager>();
    const int distance = gui.DistanceTraveled();
    stepSeconds(1.0f);
    EXPECT_EQ(gui.DistanceTraveled(), distance) << "the run goes on behind the card";
    // The card's back covers the window, and it is the screen on top.
    const Box back = placed("TurnCardBack");
    EXPECT_TRUE(inside(back, window()) && inside(window(), back));
    expectLaidOut("GamePlay upright");
    world.screen.width = 1280;
    world.screen.height = 720;
    step(2);
    EXPECT_FALSE(shown("TurnCardFace"));
    EXPECT_TRUE(shown("PauseMenu"));
}

// Every panel is modal: a tap beside it lands on its dim, never on a button it half covers.
TEST_F(Layout, APanelTakesTheTapsAroundIt) {
    openAt("Menu", {1280, 720});
    releaseBack();
    step();
    settle();
    ASSERT_TRUE(shown("Exit Panel"));
    const Box shop = placed("ShopButton");
    const Box panel = placed("ExitBack");
    tapAt({(shop.lo.x + shop.hi.x) * 0.5f, (shop.lo.y + panel.lo.y) * 0.5f});
    step(kArrival);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_FALSE(shown("Exit Panel")) << "a tap beside the panel closes it";
    stepSeconds(1.5f);
    EXPECT_EQ(scene(), "Menu") << "the shop button under the dim took the tap";

    openAt("GamePlay", {1280, 720});
    tap("Arrow");
    settle();
    tap("ShopButton");
    settle();
    ASSERT_TRUE(flag(obj("ShopPanel"), "ShowPanel"));
    const Box arrow = placed("Arrow");
    tapAt({(arrow.lo.x + arrow.hi.x) * 0.5f, (arrow.lo.y + arrow.hi.y) * 0.5f});
    settle();
    EXPECT_FALSE(flag(obj("ShopPanel"), "ShowPanel")) << "a tap beside the panel closes it";
    EXPECT_TRUE(flag(obj("TopMenu"), "MoveDown")) << "the arrow under the dim took the tap";
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// One heart icon for each heart the vehicle has: three at the start of a run, none once lost.
TEST_F(Layout, TheHeartDisplayShowsOneIconForEachHeart) {
    openAt("GamePlay", {1280, 720});
    tap("PlayTrigger");
    step(2);
    auto& player = *world.findObjectOfType<PlayerManager>();
    for (int hearts : {3, 2, 1, 0}) {
        player.newheart = hearts;
        step(2);
        int icons = 0;
        for (const char* name : {"Heart0", "Heart1", "Heart2"}) {
            icons += shown(name) ? 1 : 0;
        }
        EXPECT_EQ(icons, hearts);
    }
}

// Before a run the back key closes what the top menu has open, the innermost first.
TEST_F(Layout, TheBackKeyClosesTheTopMenuItsPanelFirst) {
    openAt("GamePlay", {1280, 720});
    tap("Arrow");
    settle();
    tap("ShopButton");
    settle();
    ASSERT_TRUE(flag(obj("ShopPanel"), "ShowPanel"));
    releaseBack();
    step();
    settle();
    EXPECT_FALSE(flag(obj("ShopPanel"), "ShowPanel"));
    EXPECT_TRUE(flag(obj("TopMenu"), "MoveDown"));
    tap("MissionButton");
    settle();
    ASSERT_TRUE(flag(obj("MissionPanel"), "ShowMissions"));
    releaseBack();
    step();
    settle();
    EXPECT_FALSE(flag(obj("MissionPanel"), "ShowMissions"));
    EXPECT_TRUE(flag(obj("TopMenu"), "MoveDown"));
    releaseBack();
    step();
    settle();
    EXPECT_FALSE(flag(obj("TopMenu"), "MoveDown"));
    EXPECT_EQ(scene(), "GamePlay");
}

// A skin's price stands under it only while it is for sale, in the shop and the in-run panel.
const Object& boundTo(const World& world, std::string_view operation) {
    for (const auto& o : world.objects()) {
        if (const auto* b = o->get<Button>();
            b != nullptr && b->bound() && operation == b->boundOperation()) {
            return *o;
        }
    }
    throw std::runtime_error("no button bound to " + std::string(operation));
}
const Object& priceOf(const Object& skin) {
    return skin.node.child(std::string_view("Price"))->object();
}

TEST_F(Layout, ASkinsPriceShowsOnlyWhileItIsLocked) {
    store().setInt("Coin ammount", 5000);
    openAt("Shop", {1280, 720});
    const Object& second = boundTo(world, "BuySubmarine2");
    EXPECT_TRUE(priceOf(second).activeInHierarchy());
    const_cast<Object&>(second).get<Button>()->press();
    step();
    EXPECT_FALSE(priceOf(second).activeInHierarchy()) << "bought, it has no price under it";
    EXPECT_EQ(priceOf(second).get<Text>()->text, "1500") << "the label keeps the price";
    EXPECT_TRUE(priceOf(boundTo(world, "BuySubmarine3")).activeInHierarchy());
    openAt("GamePlay", {1280, 720});
    tap("Arrow");
    settle();
    tap("ShopButton");
    settle();
    EXPECT_FALSE(priceOf(boundTo(world, "BuySubmarine2")).activeInHierarchy());
    EXPECT_TRUE(priceOf(boundTo(world, "BuySubmarine3")).activeInHierarchy());
}

}  // namespace
}  // namespace dd
