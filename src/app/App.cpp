// The command line and the headless run: choice of backend, the save file, the scene, the
// frame loop and the summary printed at the end.
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <ostream>

#include "app/Registration.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

#ifndef DEEPDASH_VERSION
#define DEEPDASH_VERSION "0.0.0"
#endif

namespace dd {

int parseCommandLine(const std::vector<std::string>& args, AppOptions& o, std::ostream& out,
                     std::ostream& err) {
    CLI::App app{"Deep Dash: hold to rise, let go to fall, and dodge what the deep sends you.",
                 "deepdash"};
    app.set_version_flag("--version", std::string("deepdash ") + DEEPDASH_VERSION);
    app.add_flag("--headless", o.headless, "Run with no window and no sound");
    app.add_flag("--autoplay", o.autoplay, "Let the pilot play whole runs (headless)");
    app.add_flag("--check-scenes", o.checkScenes, "Validate every scene file and list problems");
    app.add_option("--scene", o.scene, "Scene name or scene file to start in");
    app.add_option("--data-dir", o.dataDir, "Folder of the save file");
    app.add_option("--seed", o.seed, "Seed of the game's chance");
    app.add_option("--runs", o.runs, "Runs to play with --autoplay")->check(CLI::Range(1, 1000000));
    app.add_option("--seconds", o.seconds, "Seconds of game time to run")
        ->check(CLI::Range(0.0, 1.0e7));
    app.add_flag("--no-ads", o.noAds, "Adverts are never ready");
    app.add_flag("--mute", o.mute, "No sound");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");

    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments in reverse order
    try {
        app.parse(rest);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "deepdash " << DEEPDASH_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "deepdash: " << e.what() << "\n"
            << "Run 'deepdash --help' for the flags.\n";
        return 2;
    }
    return -1;
}

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    AppOptions o;
    int parsed = parseCommandLine(args, o, out, err);
    if (parsed >= 0) {
        return parsed;
    }
    registerGameTypes();

    if (!o.headless) {
        err << "deepdash: the desktop window is not part of this build yet; "
               "run 'deepdash --headless' (see --help).\n";
        return 1;
    }

    PreferenceStore store(PreferenceStore::defaultFile(o.dataDir));
    PreferenceStore::setShared(&store);

    World world;
    HeadlessBackend backend;
    world.setBackend(&backend);
    world.random.setSeed(o.seed);

    double seconds = o.seconds >= 0.0 ? o.seconds : 60.0;
    constexpr float kFrame = 1.0f / 60.0f;
    while (!world.quitRequested() && world.time.clock() + 1e-9 < seconds) {
        world.frame(kFrame);
    }
    out << "deepdash: ran " << world.time.frameCount() << " frames, " << std::fixed
        << std::setprecision(2) << world.time.clock() << " s of game time\n";

    world.unloadScene();
    PreferenceStore::setShared(nullptr);
    store.flush();
    return 0;
}

}  // namespace dd
