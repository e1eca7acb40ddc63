// The command line and the headless run: choice of backend, the save file, the scene, the
// frame loop and the summary printed at the end.
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <ostream>

#include "ads/HouseAdDeck.h"
#include "ads/VidraAdScript.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "app/WindowRun.h"
#include "art/Art.h"
#include "art/Sounds.h"
#include "audio/AudioManager.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/Log.h"
#include "platform/files/SceneChecker.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "player/PlayerManager.h"

#ifndef DEEPDASH_VERSION
#define DEEPDASH_VERSION "0.0.0"
#endif

namespace dd {

PilotOptions pilotOptions(const AppOptions& o) {
    PilotOptions p;
    p.reactionDelay = static_cast<float>(o.reactionDelay);
    p.style = o.pilot == "idle"     ? PilotStyle::Idle
              : o.pilot == "rhythm" ? PilotStyle::Rhythm
                                    : PilotStyle::Steer;
    float hold = 0.0f;
    float period = 0.0f;
    if (std::sscanf(o.rhythm.c_str(), "%f,%f", &hold, &period) == 2) {
        p.rhythmHold = hold;
        p.rhythmPeriod = period;
    }
    return p;
}

int parseCommandLine(const std::vector<std::string>& args, AppOptions& o, std::ostream& out,
                     std::ostream& err) {
    CLI::App app{"Deep Dash: hold to rise, let go to fall, and dodge what the deep sends you.",
                 "deepdash"};
    app.set_version_flag("--version", std::string("deepdash ") + DEEPDASH_VERSION);
    app.add_flag("--headless", o.headless, "Run with no window and no sound");
    app.add_flag("--autoplay", o.autoplay,
                 "Let the pilot play: --runs whole runs headless, a demo in the window");
    app.add_flag("--check-scenes", o.checkScenes, "Validate every scene file and list problems");
    app.add_option("--scene", o.scene, "Scene name or scene file to start in");
    app.add_option("--data-dir", o.dataDir, "Folder of the save file");
    app.add_option("--seed", o.seed, "Seed of the game's chance");
    app.add_option("--runs", o.runs, "Runs to play with --autoplay")->check(CLI::Range(1, 1000000));
    app.add_option("--reaction-delay", o.reactionDelay,
                   "Seconds the pilot of --autoplay takes from seeing to acting (0 by default)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--pilot", o.pilot,
                   "How the pilot of --autoplay flies: steer (by what it sees), idle (holds "
                   "nothing) or rhythm (taps --rhythm whatever comes)")
        ->check(CLI::IsMember({"steer", "idle", "rhythm"}));
    app.add_option("--rhythm", o.rhythm,
                   "HOLD,PERIOD: --pilot rhythm holds for HOLD seconds every PERIOD seconds "
                   "(0.25,0.6 by default)")
        ->check([](const std::string& v) -> std::string {
            float hold = 0.0f;
            float period = 0.0f;
            char extra = 0;
            if (std::sscanf(v.c_str(), "%f,%f%c", &hold, &period, &extra) != 2 || !(hold >= 0.0f) ||
                !(period > 0.0f) || hold > period || period > 60.0f) {
                return "HOLD,PERIOD in seconds, 0 <= HOLD <= PERIOD <= 60, for example 0.25,0.6";
            }
            return {};
        });
    app.add_option("--seconds", o.seconds, "Seconds of game time to run")
        ->check(CLI::Range(0.0, 1.0e7));
    app.add_flag("--no-ads", o.noAds, "Turn every advert off");
    app.add_option("--ads-game-id", o.adsGameId, "The game's identifier with the advert kit");
    app.add_option("--ads-test-mode", o.adsTestMode, "Ask the advert kit for test adverts")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_flag("--mute", o.mute, "Start with the sound off (the saved sound switch is kept)");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    std::string size;
    app.add_option("--size", size,
                   "Size of the window (and of a --screenshot) in pixels, WxH: 1280x720 by default")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                int w = 0, h = 0;
                char x = 0, extra = 0;
                if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' ||
                    w < 160 || h < 160 || w > 7680 || h > 7680) {
                    return "expected WIDTHxHEIGHT, each 160 to 7680 pixels, such as 1280x720";
                }
                return {};
            },
            "WxH"));
    app.add_option("--screenshot", o.screenshot,
                   "Write the frame at --seconds T as a PNG file and exit (no display needed with "
                   "SDL_VIDEODRIVER=offscreen)");

    // The program as it was started (build/deepdash, an installed deepdash, ...): the commands
    // messages name are then ones the player can run as they stand.
    if (!args.empty() && !args[0].empty()) {
        o.program = args[0];
    }
    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments in reverse order
    try {
        app.parse(rest);
        if (!size.empty()) {
            char x = 0;
            std::sscanf(size.c_str(), "%d%c%d", &o.width, &x, &o.height);
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "deepdash " << DEEPDASH_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "deepdash: " << e.what() << "\n"
            << "Run '" << o.program << " --help' for the flags.\n";
        return 2;
    }
    return -1;
}

std::filesystem::path scenesDirectory() {
    if (const char* env = std::getenv("DEEPDASH_SCENES"); env != nullptr && *env != '\0') {
        return env;
    }
    // An installed game keeps its scenes beside it: <prefix>/bin/deepdash and
    // <prefix>/share/deepdash/scenes.
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = self.parent_path().parent_path() / "share/deepdash/scenes";
        if (std::filesystem::is_directory(installed, ec)) {
            return installed;
        }
    }
#ifdef DEEPDASH_SOURCE_DIR
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes";
#else
    return "scenes";
#endif
}

const std::vector<std::string>& gameSceneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = SceneRegistry::sceneNames();
        all.emplace_back("Single");  // the quick game, opened only with --scene Single
        return all;
    }();
    return names;
}

namespace {

std::string sceneNameList() {
    std::string list;
    const auto& names = gameSceneNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += i == 0 ? "" : (i + 1 == names.size() ? " and " : ", ");
        list += "\"" + names[i] + "\"";
    }
    return list;
}

int checkScenes(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        err << "deepdash: cannot read the scenes folder " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::size_t problems = 0;
    bool broken = false;
    SceneChecker checker;
    for (const auto& file : files) {
        SceneChecker::Result found = checker.check(file);
        for (const auto& p : found.problems) {
            out << p.text() << "\n";
            problems += p.more > 0 ? p.more : 1;  // a list cut short counts what it left out
        }
        broken = broken || !found.ok();
        // A scene the window would draw cut short loads all the same.
        const bool loads = found.repeated == 0 &&
                           std::all_of(found.problems.begin(), found.problems.end(),
                                       [](const SceneProblem& p) { return p.drawnCutShort; });
        out << file.filename().string() << ": "
            << (found.ok() ? "ok" : (loads ? "loads, but is drawn cut short" : "broken"));
        if (found.repeated > 0) {
            out << " (" << found.repeated << (found.repeated == 1 ? " problem" : " problems")
                << " already listed above)";
        }
        out << "\n";
    }
    // The game loads these by name, so a folder without one of them is not a playable game.
    std::size_t missing = 0;
    for (const std::string& name : gameSceneNames()) {
        if (!std::filesystem::is_regular_file(dir / (name + ".json"), ec)) {
            out << name << ".json: missing, the game needs its scene \"" << name << "\"\n";
            ++missing;
        }
    }
    out << files.size() << " scene files, " << problems << " problems";
    if (missing > 0) {
        out << ", " << missing << (missing == 1 ? " scene" : " scenes") << " missing";
    }
    out << "\n";
    return broken || missing > 0 ? 1 : 0;
}

}  // namespace

FirstScene openFirstScene(World& world, const AppOptions& o, const std::filesystem::path& scenes,
                          std::ostream& err) {
    SceneRegistry::installLoader(world, scenes);
    // The game opens on the main menu unless a scene is asked for.
    const std::string name = o.scene.empty() ? std::string("Menu") : o.scene;
    std::string why;
    auto file = SceneRegistry(scenes).resolve(name, &why);
    if (!file) {
        err << "deepdash: " << why << "\n";
        return FirstScene::NotFound;
    }
    std::error_code ec;
    if (SceneRegistry::isSceneName(name) && !std::filesystem::is_regular_file(*file, ec)) {
        err << "deepdash: there is no scene \"" << name << "\" (no file " << file->string()
            << "); the game's scenes are " << sceneNameList()
            << ", or give a scene file (a path ending in .json)\n";
        return FirstScene::NotFound;
    }
    SceneLoadResult loaded = SceneLoader::load(world, *file);
    if (!loaded) {
        err << "deepdash: " << loaded.error << "\n";
        return FirstScene::Broken;
    }
    world.setCurrentScene(name);
    return FirstScene::Open;
}

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    AppOptions o;
    int parsed = parseCommandLine(args, o, out, err);
    if (parsed >= 0) {
        return parsed;
    }
    registerGameTypes();
    // A launch starts from the game's first state, whatever an earlier launch in this process
    // left in the class-wide fields (the save record, completed missions, advert settings).
    resetClassWideState();
    AudioManager::mutedThisLaunch = o.mute;
    if (!o.adsGameId.empty()) {
        VidraAdScript::gameIdSetting = o.adsGameId;
    }
    if (!o.adsTestMode.empty()) {
        VidraAdScript::testModeSetting = o.adsTestMode == "on";
    }
    // Scene files may name only sprites and sounds the game's art has (for this run; tests of
    // the loader alone use names of their own).
    struct ArtCheckScope {
        ArtCheckScope() {
            SceneLoader::setSpriteCheck(&art::hasSprite);
            SceneLoader::setClipCheck(&art::hasSound);
        }
        ~ArtCheckScope() {
            SceneLoader::setSpriteCheck(nullptr);
            SceneLoader::setClipCheck(nullptr);
        }
    } artCheckScope;
    const std::filesystem::path scenes = scenesDirectory();
    if (o.checkScenes) {
        return checkScenes(scenes, out, err);
    }

    if (!o.headless) {
        return runWindow(o, scenes, out, err);
    }
    if (!o.screenshot.empty()) {
        err << "deepdash: --screenshot draws the frame, which --headless does not; leave out "
               "--headless (SDL_VIDEODRIVER=offscreen needs no display)\n";
        return 2;
    }

    PreferenceStore store(PreferenceStore::defaultFile(o.dataDir));
    PreferenceStore::setShared(&store);

    // The pilot plays until its runs are done; otherwise a headless run lasts 60 s unless told.
    double seconds = o.seconds >= 0.0 ? o.seconds : (o.autoplay ? 1.0e9 : 60.0);
    constexpr float kFrame = 1.0f / 60.0f;
    World world;
    HeadlessBackend backend;
    world.setBackend(&backend);
    world.random.setSeed(o.seed);
    HouseAds ads(world.time, houseAdDeck());
    ads.setEnabled(!o.noAds);
    HouseAds::install(&ads);
    if (openFirstScene(world, o, scenes, err) != FirstScene::Open) {
        PreferenceStore::setShared(nullptr);
        return 1;
    }

    // The first fatal hit ends a run without the pilot: its moment and distance go into the
    // summary.
    double crashedAt = -1.0;
    int crashDistance = 0;
    LevelManager* level = nullptr;
    bool pilotStuck = false;
    if (o.autoplay) {
        // The pilot plays through the input alone: from the menu, run after run.
        Autoplay autoplay(o.runs, pilotOptions(o));
        std::size_t printed = 0;
        while (!world.quitRequested() && !autoplay.finished() && !autoplay.stuck() &&
               world.time.clock() + 1e-9 < seconds) {
            autoplay.beforeFrame(world);
            world.frame(kFrame);
            ads.update();
            for (; printed < autoplay.records().size(); ++printed) {
                out << "deepdash: "
                    << Autoplay::runLine(static_cast<int>(printed) + 1, autoplay.records()[printed])
                    << "\n";
            }
        }
        out << "deepdash: " << Autoplay::totalsLine(autoplay.records()) << "\n";
        pilotStuck = autoplay.stuck();
        if (autoplay.stuckInRun()) {
            err << "deepdash: the run in \"" << world.currentScene()
                << "\" made no distance for a minute of game time\n";
        } else if (autoplay.stuck()) {
            err << "deepdash: the pilot found nothing to tap for a minute of game time in \""
                << world.currentScene() << "\"\n";
        }
        if (!autoplay.finished()) {
            out << "deepdash: autoplay stopped after " << autoplay.records().size() << " of "
                << o.runs << " runs\n";
        }
    } else {
        // A gameplay scene starts its run at once, through its start control when it has one.
        world.frame(kFrame);
        level = world.findObjectOfType<LevelManager>();
        startRun(world);
        while (!world.quitRequested() && world.time.clock() + 1e-9 < seconds) {
            world.frame(kFrame);
            ads.update();
            if (crashedAt < 0.0 && level != nullptr && level->playerManager != nullptr &&
                level->playerManager->dead && level->levelGenerator != nullptr) {
                crashedAt = world.time.clock();
                crashDistance = level->levelGenerator->CurrentDistance();
            }
        }
    }
    out << "deepdash: ran " << world.time.frameCount() << " frames, " << std::fixed
        << std::setprecision(2) << world.time.clock() << " s of game time\n";
    // The scene may have changed during the run, so the coordinator is looked up again. The
    // pilot's runs have their own lines above: the scene it stopped in says nothing more.
    level = o.autoplay ? nullptr : world.findObjectOfType<LevelManager>();
    if (level != nullptr && level->levelGenerator != nullptr) {
        const LevelGenerator& gen = *level->levelGenerator;
        // Whole metres, as the game shows them (the distance truncated).
        out << "deepdash: distance " << gen.CurrentDistance() << " m, speed multiplier "
            << std::setprecision(3) << gen.SpeedMultiplier() << "\n";
        if (level->playerManager != nullptr) {
            out << "deepdash: ";
            if (crashedAt >= 0.0) {
                out << "crashed at " << std::setprecision(2) << crashedAt << " s, " << crashDistance
                    << " m";
            } else {
                out << "no crash";
            }
            out << "; " << level->CollectedCoins() << " coins\n";
        }
    }

    out << "deepdash: adverts " << (o.noAds ? "off" : "on") << ", " << ads.cardsShown()
        << (ads.cardsShown() == 1 ? " card" : " cards") << " shown, banner "
        << (ads.bannersShown() > 0 ? "shown" : "not shown") << ", " << ads.requestsDropped()
        << (ads.requestsDropped() == 1 ? " request" : " requests") << " dropped\n";

    world.unloadScene();
    HouseAds::install(nullptr);
    PreferenceStore::setShared(nullptr);
    store.flush();
    // A pilot that found no way on did not play what it was asked to.
    return pilotStuck ? 1 : 0;
}

}  // namespace dd
