// A run with the whole in-run interface on: frames of the interface fixture after its first
// minute of a run, the HUD rebuilt whenever its numbers change, and the heap allocations per
// steady frame (none is the target).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "FrameTimer.h"
#include "RunLoop.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/media/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

void BM_InterfaceRunFrame(benchmark::State& state) {
    registerGameTypes();
    resetClassWideState();
    bench::BenchSave save("interface");
    save.store().setInt("Coin ammount", 500);
    save.store().setInt("Shield", 3);
    save.store().setInt("Extra Speed", 2);
    {
        World world;
        HeadlessBackend backend;
        world.setBackend(&backend);
        SceneRegistry::installLoader(
            world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/ui");
        world.loadScene("InterfaceRun");
        world.frame(bench::kFrame);
        world.frame(bench::kFrame);
        GUIManager* gui = world.findObjectOfType<GUIManager>();
        PlayerManager* player = world.findObjectOfType<PlayerManager>();
        Object* trigger = world.find("PlayTrigger");
        if (gui == nullptr || player == nullptr || trigger == nullptr) {
            state.SkipWithError("the interface fixture did not load");
            return;
        }
        // The dive, as a tap on the start control.
        Vec3 p = trigger->node.position();
        world.input.pushPointer({{p.x, p.y}, true, 0});
        world.input.pushPointer({{p.x, p.y}, false, 0});
        world.frame(bench::kFrame);
        // The vehicle holds still in the middle and meets nothing, so the run goes on for ever:
        // the frames are the run's and the interface's, with the distance on the HUD changing
        // every few frames.
        Body* body = player->object().get<Body>();
        body->gravityScale = 0.0f;
        body->setVelocity({0.0f, 0.0f});
        player->object().node.setPosition({player->object().node.position().x, 0.0f, 0.0f});
        for (Collider* hitShape : {player->normalCollider, player->shieldCollider}) {
            if (hitShape != nullptr) {
                hitShape->enabled = false;
            }
        }
        for (int i = 0; i < 60 * 60; ++i) {
            world.frame(bench::kFrame);
        }
        Text* distance = world.find("DistanceText")->get<Text>();
        const std::string hudBefore = distance->text;
        bench::measureFrames(state, world);
        state.counters["hud_changed"] = distance->text != hudBefore ? 1 : 0;
        state.counters["in_run"] = gui->InPlayMode() && !player->dead ? 1 : 0;
        world.unloadScene();
    }
}
BENCHMARK(BM_InterfaceRunFrame)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
