// Loading and checking scene files: a file planned, then built twice, aside to find every
// problem, and into the world when none was found.
#include "platform/files/SceneLoader.h"

#include <cassert>
#include <exception>
#include <memory>

#include "platform/files/SceneBudget.h"
#include "platform/files/SceneBuilder.h"
#include "platform/files/ScenePlan.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

std::string SceneProblem::text() const {
    std::string out = file;
    if (!pointer.empty()) {
        out += ": " + pointer;
    }
    out += ": " + message;
    return out;
}

namespace {

using scene::Builder;

// Builds the plan aside: objects that belong to no world's list, never woken, destroyed at the end.
// A check (not a load) also lists a scene the window would draw cut short.
void buildAside(World& world, const scene::Plan& plan, std::vector<SceneProblem>& problems,
                bool resolveReferences, bool drawing) {
    std::vector<std::unique_ptr<Object>> aside;
    aside.reserve(plan.objects.size());
    Builder builder(plan, problems);
    builder.build([&](const std::string& name, Object* parent) -> Object& {
        aside.push_back(std::make_unique<Object>(world, name));
        Object& o = *aside.back();
        if (parent != nullptr) {
            o.node.setParent(&parent->node, false);
        }
        return o;
    });
    if (resolveReferences) {
        builder.resolve();
        // The colliders' work for the simulation is known once every value is read.
        if (problems.empty()) {
            scene::checkPhysicsBudget(plan, aside, problems);
            scene::checkTextBudget(plan, aside, problems);
        }
        if (problems.empty() && drawing) {
            scene::checkDrawBudget(plan, aside, problems);
        }
    }
    // Children before parents, as the world unloads.
    while (!aside.empty()) {
        aside.pop_back();
    }
}

std::vector<SceneProblem> checkWith(World& world, const scene::Plan& plan,
                                    std::vector<SceneProblem> problems, bool drawing) {
    // The values of a plan with problems are still checked, but not its references: one that
    // names an object which failed to plan would only repeat that problem.
    const bool resolve = problems.empty();
    buildAside(world, plan, problems, resolve, drawing);
    return problems;
}

SceneLoadResult loadPlan(World& world, const scene::Plan& plan,
                         std::vector<SceneProblem> problems) {
    SceneLoadResult result;
    result.problems = checkWith(world, plan, std::move(problems), false);
    if (!result.problems.empty()) {
        result.error = result.problems.front().text();
        return result;
    }
    std::vector<SceneProblem> again;
    Builder builder(plan, again);
    builder.build([&](const std::string& name, Object* parent) -> Object& {
        return world.create(name, parent != nullptr ? &parent->node : nullptr);
    });
    builder.resolve();
    // The same plan was built without problems a moment ago.
    assert(again.empty());
    result.ok = true;
    result.objectsCreated = plan.objects.size();
    world.wake();
    return result;
}

SceneLoadResult failure(const std::filesystem::path& file, const std::exception& e) {
    SceneLoadResult result;
    result.problems.push_back({file.generic_string(), "", std::string("cannot load: ") + e.what()});
    result.error = result.problems.front().text();
    return result;
}

}  // namespace

SceneLoadResult SceneLoader::load(World& world, const std::filesystem::path& file) {
    try {
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planFile(file, plan, problems);
        return loadPlan(world, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e);
    }
}

SceneLoadResult SceneLoader::loadText(World& world, std::string_view json,
                                      const std::filesystem::path& file) {
    try {
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planText(json, file, plan, problems);
        return loadPlan(world, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e);
    }
}

namespace {
SceneLoader::SpriteCheck installedSpriteCheck = nullptr;
SceneLoader::ClipCheck installedClipCheck = nullptr;
}  // namespace

void SceneLoader::setClipCheck(ClipCheck check) {
    installedClipCheck = check;
}

SceneLoader::ClipCheck SceneLoader::clipCheck() {
    return installedClipCheck;
}

void SceneLoader::setSpriteCheck(SpriteCheck check) {
    installedSpriteCheck = check;
}

SceneLoader::SpriteCheck SceneLoader::spriteCheck() {
    return installedSpriteCheck;
}

std::vector<SceneProblem> SceneLoader::check(const std::filesystem::path& file) {
    try {
        World scratch;
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planFile(file, plan, problems);
        return checkWith(scratch, plan, std::move(problems), true);
    } catch (const std::exception& e) {
        return failure(file, e).problems;
    }
}

std::vector<SceneProblem> SceneLoader::checkText(std::string_view json,
                                                 const std::filesystem::path& file) {
    try {
        World scratch;
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planText(json, file, plan, problems);
        return checkWith(scratch, plan, std::move(problems), true);
    } catch (const std::exception& e) {
        return failure(file, e).problems;
    }
}

}  // namespace dd