// The command line of deepdash and the headless run it drives.
// main() only calls runApp; tests call it too, with their own arguments and streams.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Autoplay.h"

namespace dd {

class World;

struct AppOptions {
    bool headless = false;
    bool autoplay = false;
    bool checkScenes = false;
    std::string scene;
    std::string dataDir;
    unsigned long long seed = 1;
    int runs = 1;
    double reactionDelay = 0.0;       // seconds between the pilot seeing and acting (--autoplay)
    std::string pilot = "steer";      // --pilot: steer, idle or rhythm
    std::string rhythm = "0.25,0.6";  // --rhythm HOLD,PERIOD for --pilot rhythm
    double seconds = -1.0;            // < 0: not given (a headless run then stops after 60 s)
    bool noAds = false;
    std::string adsGameId;    // empty: the scene's
    std::string adsTestMode;  // "on", "off" or empty: the scene's
    bool mute = false;
    bool fullscreen = false;
    int width = 1280;  // the window's size in pixels (--size WxH)
    int height = 720;
    std::string screenshot;  // write the frame at --seconds as a PNG file and exit
    // The program as it was started (its first argument): messages name commands with it.
    std::string program = "deepdash";
};

// The pilot as the command line set it.
PilotOptions pilotOptions(const AppOptions& options);

// Parses the command line; returns -1 to go on, or the exit status (0 after --help/--version,
// 2 for a bad command line, with its message on err).
int parseCommandLine(const std::vector<std::string>& args, AppOptions& options, std::ostream& out,
                     std::ostream& err);

// Opens the scene a run starts in, headless or in the window: --scene or else the main menu,
// found by name or path among the scenes (which the world's scene loader then reads), loaded and
// made the current scene. What went wrong goes to err as "deepdash: ..."; the result says which
// step it was.
enum class FirstScene { Open, NotFound, Broken };
FirstScene openFirstScene(World& world, const AppOptions& options,
                          const std::filesystem::path& scenes, std::ostream& err);

// The scenes the game needs by name: the main menu, the shop, the three gameplay scenes and the
// quick game "Single".
const std::vector<std::string>& gameSceneNames();

// The whole program: returns its exit status.
int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dd
