// The work a scene's colliders give the simulation, measured on the objects built aside before a
// load: how many pieces Box2D holds for them, and how many pairs of pieces overlap where the file
// places them. A pile of overlapping shapes costs the simulation in pairs, whatever the number
// of objects or bodies that make it. Also what the scene's texts and drawing ask of a frame.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/files/ScenePlan.h"

namespace dd {

class Collider;
class Object;

namespace scene {

struct PhysicsLoad {
    std::size_t colliders = 0;
    std::size_t pieces = 0;  // Box2D fixtures: one a box or circle, a polygon's convex pieces
    std::size_t pairs = 0;   // pairs of pieces whose bounds overlap, counted up to a cap
};

// The pieces of one collider's outline as the simulation cuts it (a box or circle is one).
std::size_t piecesOf(const Collider& c);

// Measures the colliders of `objects` (built from `plan`, in its order). Counting pairs stops
// once `pairCap` is passed, so a pile costs no more to measure than the cap.
PhysicsLoad measurePhysics(const std::vector<std::unique_ptr<Object>>& objects,
                           std::size_t pairCap);

// Reports a scene whose colliders pass the budgets of ScenePlan.h, at the collider that passed
// them.
void checkPhysicsBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                        std::vector<SceneProblem>& problems);

// What the scene's drawing asks of a frame at its authored sizes and scales, every object
// counted (one switched off may be switched on): window areas of pixels, as a 16:9 window shows
// the world and the canvas, and copies (DrawBudget.h).
struct DrawLoad {
    double screens = 0.0;
    std::size_t copies = 0;
};
DrawLoad measureDrawing(const std::vector<std::unique_ptr<Object>>& objects);
// Reports a scene whose drawing passes the frame's budget, at the component that passes it: the
// window draws such a scene cut short.
void checkDrawBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                     std::vector<SceneProblem>& problems);

// The characters of the scene's Text widgets.
std::size_t textBytes(const std::vector<std::unique_ptr<Object>>& objects);
// Reports a scene whose Text widgets hold more than kMaxSceneTextBytes, at the one that passes.
void checkTextBudget(const Plan& plan, const std::vector<std::unique_ptr<Object>>& objects,
                     std::vector<SceneProblem>& problems);

}  // namespace scene
}  // namespace dd
