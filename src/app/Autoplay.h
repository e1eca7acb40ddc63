// The autoplay pilot: plays the game through the same input a player has. In a run it looks at
// what is ahead in the world (obstacles, torpedoes and their warning signs, coins, items), tries
// a set of heights to steer for over the next moments, and holds or releases "Fire1" to follow
// the best; around a run it taps the interface's buttons as a player would.
//
// The pilot reads the world and writes only the input; it never calls the game's components.
// Its working storage is fixed, so a frame it drives allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace dd {

class LevelGenerator;
class LevelManager;
class MovingLayer;
class Object;
class PlayerManager;
class TorpedoLayer;
class World;

// How the pilot flies a run: steering by what it sees (the default), holding nothing at all, or
// tapping a fixed rhythm whatever comes (as a beginner might). The last two use no power-up and
// take no revive: they stand for players who only know the one button.
enum class PilotStyle { Steer, Idle, Rhythm };

struct PilotOptions {
    PilotStyle style = PilotStyle::Steer;
    // The rhythm: "Fire1" held for rhythmHold seconds at the start of every rhythmPeriod.
    float rhythmHold = 0.25f;
    float rhythmPeriod = 0.6f;
    // Seconds between seeing and acting: each decision reaches the button this much later.
    float reactionDelay = 0.0f;
    // How far ahead, in seconds, the pilot tries its heights.
    float horizon = 1.3f;
    // Game seconds after which a run's pilot lets go and takes no more revives, so that every
    // run ends (after a revive the run's speed stays where it was).
    float giveUpAfter = 600.0f;
};

class Pilot {
  public:
    explicit Pilot(PilotOptions options = {});

    // Sets "Fire1" for the next frame from what the world holds now. Outside a run (no vehicle
    // that can be steered) the button is released.
    void steer(World& world);
    // Forgets everything of the scene it knew (a new scene, or a new run).
    void reset();

    bool holding() const { return holding_; }
    float targetHeight() const { return target_; }
    // True when every height it tried runs into something within the horizon.
    bool cornered() const { return cornered_; }
    // The obstacle the vehicle touches now (its object's name), or null.
    const Object* touching() const;

  private:
    struct Box {
        float x0, x1;  // horizontal extent now
        float y0, y1;
        float vx;     // horizontal speed (negative: towards the vehicle)
        float delay;  // seconds before it exists (a torpedo behind its warning sign)
        float value;  // < 0: an obstacle; > 0: worth going for (coins, items)
        const Object* object;
    };
    struct Sign {
        const Object* sign = nullptr;
        float seenAt = 0.0f;
    };

    void findScene(World& world);
    void collect(World& world);
    void addObject(const Object& o, float vx, float delay, bool obstaclesOnly);
    void addSigns(World& world);
    // The cost of steering for height h: hits come first (the earlier, the worse), then the
    // coins and items passed, then staying near the middle and near the current choice.
    float trial(float h, float y, float vy) const;
    // Notes, for every box, the steps of the horizon in which it lies across the vehicle's
    // column (the same for every height tried), and which boxes ever do.
    void findCrossings();
    // The steps of kStep seconds the horizon holds.
    int horizonSteps() const;
    bool wantsThrust(float h, float y, float vy) const;

    PilotOptions options_;
    std::uint64_t sceneLoads_ = ~0ULL;
    LevelManager* level_ = nullptr;
    PlayerManager* player_ = nullptr;
    LevelGenerator* generator_ = nullptr;
    std::array<MovingLayer*, 8> layers_{};
    std::size_t layerCount_ = 0;
    TorpedoLayer* torpedoes_ = nullptr;

    static constexpr std::size_t kMaxBoxes = 256;
    std::array<Box, kMaxBoxes> boxes_{};
    std::size_t boxCount_ = 0;
    // The boxes that cross the vehicle's column within the horizon, and from which step to
    // which they do (obstacles first, then what is worth going for).
    struct Crossing {
        int first, last;
        const Box* box;
    };
    std::array<Crossing, kMaxBoxes> crossings_{};
    std::size_t obstacleCrossings_ = 0;
    std::size_t crossingCount_ = 0;
    static constexpr int kMaxSteps = 240;  // steps of the horizon tried (4 s at 60 per second)
    std::array<Sign, 16> signs_{};

    // The vehicle's hit shape around its centre, and the band its hull keeps it in.
    Vec2 halfSize_{0.65f, 0.3f};
    float xOffset_ = 0.05f;
    float floor_ = -4.25f;
    float ceiling_ = 4.25f;
    float thrust_ = 25.0f;  // upward acceleration while held
    float gravity_ = -9.81f;
    float drag_ = 0.5f;
    float playerX_ = 0.0f;

    // Decisions on their way to the button, oldest first.
    static constexpr std::size_t kMaxDelaySteps = 64;
    std::array<bool, kMaxDelaySteps> queue_{};
    std::size_t queueHead_ = 0;
    std::size_t delaySteps_ = 0;
    bool holding_ = false;
    bool cornered_ = false;
    float target_ = 0.0f;
    float playerY_ = 0.0f;
};

// What one run of the pilot came to.
struct RunRecord {
    int distance = 0;  // metres
    int coins = 0;
    std::string cause;  // the name of what ended the run
    int missionsCompleted = 0;
    int revives = 0;
    int powerupsUsed = 0;
    double seconds = 0.0;  // of game time, from the start control to the finish menu
    float highestMultiplier = 0.0f;
    // The shortest time between a torpedo's warning sign and the torpedo reaching the vehicle,
    // and the multiplier then (0 when no torpedo came).
    float shortestWarning = 0.0f;
    float warningMultiplier = 0.0f;
    bool gaveUp = false;
};

// Whole games for the pilot: from the menu it taps play, taps the start control, flies the run,
// uses power-ups when it is cornered (and extra speed early on), takes the revive offer, and
// taps retry on the finish menu until it has played its runs.
class Autoplay {
  public:
    explicit Autoplay(int runs, PilotOptions options = {});
    const PilotOptions& options() const { return options_; }

    // Sets the input for the next frame.
    void beforeFrame(World& world);
    bool finished() const { return static_cast<int>(records_.size()) >= runs_; }
    // True when a minute of game time went by without a run making distance: a scene without
    // the buttons it plays through, or with buttons that lead nowhere (taps are not progress).
    bool stuck() const { return stuck_; }
    // Stuck in a run whose distance stood still for a minute, rather than outside one.
    bool stuckInRun() const { return stuckInRun_; }
    const std::vector<RunRecord>& records() const { return records_; }
    const Pilot& pilot() const { return pilot_; }

    // "run 3: 1834 m, 176 coins, hit Torpedo, 2 missions completed"
    static std::string runLine(int number, const RunRecord& r);
    // "autoplay: 50 runs, median 2104 m, best 3276 m, ..."
    static std::string totalsLine(const std::vector<RunRecord>& records);

  private:
    enum class Stage { Menu, Waiting, Running };
    void tap(World& world, const Object& o);
    bool tapIfShown(World& world, const char* name, bool needsVisibleFlag);
    static int powerupStock();
    void watchTorpedoes(const World& world, const LevelManager& level);
    void noteFinish(World& world);
    void finishRun(World& world);

    int runs_;
    PilotOptions options_;
    Pilot pilot_;
    std::vector<RunRecord> records_;
    Stage stage_ = Stage::Menu;
    std::uint64_t sceneLoads_ = ~0ULL;
    double nextTapAt_ = 0.0;
    double runStartedAt_ = 0.0;
    double lastProgressAt_ = 0.0;
    bool stuck_ = false;
    bool stuckInRun_ = false;
    float lastDistance_ = 0.0f;
    int completedAtStart_ = 0;
    int heartsBefore_ = 0;
    // The stocks as the last frame left them: a run counts what it spent, not what it tapped.
    int stockBefore_ = 0;
    int revivesBefore_ = 0;
    bool wasDead_ = false;
    bool finishNoted_ = false;
    RunRecord current_;
    // The warning signs shown now (when each came, at what height), the signs that went out
    // in the last frame (their torpedoes come in the same frame), and each torpedo in flight:
    // where it was in the last frame and when its sign came (< 0: its sign was not seen).
    struct SeenSign {
        const Object* sign = nullptr;
        float y = 0.0f;
        double at = -1.0;
    };
    struct Flight {
        const Object* torpedo = nullptr;
        float x = 0.0f;
        double signAt = -1.0;
    };
    std::array<SeenSign, 16> shownSigns_{};
    std::array<SeenSign, 16> goneSigns_{};
    std::array<Flight, 16> flights_{};
};

}  // namespace dd
