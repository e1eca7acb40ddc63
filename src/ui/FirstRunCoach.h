// The first runs of a new save teach: a hint says to hold to rise until the player has held, and
// to let go to sink until they have let go; the first warning sign is explained when it shows;
// and the first runs of a save start with a gentler stretch (obstacle patterns further apart,
// the first torpedo later). What was learnt is kept under the key "Hints Done" (a set of bits,
// 0 when absent); the runs counted are the record's "Runs Played" (0 when absent).
//
// The gentle stretch changes only the scene's pace values of the layers (an obstacle layer's
// period between patterns, the torpedo layer's wait for its first torpedo and its period) while
// the game waits for a run and until the run has gone `gentleDistance` metres; then the
// scene's own values are back. The physics and the rules of the run are untouched.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class LevelGenerator;
class MovingLayer;
class Object;
class PlayerManager;
class Text;
class TorpedoLayer;

class FirstRunCoach : public Component {
    DD_COMPONENT(FirstRunCoach)
  public:
    // Set in the scene.
    LevelGenerator* levelGenerator = nullptr;
    PlayerManager* player = nullptr;
    MovingLayer* obstacleLayer = nullptr;
    // A layer of its own for the stretch (may be absent): it spawns only in a gentle run, until
    // the stretch ends; its scene wait and period are kept endless otherwise.
    MovingLayer* firstStretchLayer = nullptr;
    float stretchDelay = 2.0f;
    float stretchPeriod = 3.0f;
    TorpedoLayer* torpedoLayer = nullptr;
    Object* hint = nullptr;    // the hint's panel, shown while it has something to say
    Text* hintText = nullptr;  // what it says
    std::string holdText = "HOLD anywhere to rise";
    std::string releaseText = "LET GO to sink";
    // The same two hints for a player whose thrust toggles at each press.
    std::string toggleHoldText = "TAP anywhere to rise";
    std::string toggleReleaseText = "TAP again to sink";
    std::string signText = "A warning sign: a torpedo comes at its height!";
    float signSeconds = 3.0f;   // how long the sign is explained
    float learnSeconds = 0.3f;  // a hold (or a release after it) this long counts as learnt
    int gentleRuns = 5;         // runs of a save that start gently
    float gentleDistance = 300.0f;
    float gentleObstaclePeriod = 3.6f;
    float gentleObstacleDelay = 16.0f;  // the other obstacles wait out the stretch
    float gentleTorpedoDelay = 24.0f;
    float gentleTorpedoPeriod = 10.0f;

    static constexpr const char* kHintsKey = "Hints Done";
    static constexpr int kHeld = 1;
    static constexpr int kReleased = 2;
    static constexpr int kSignExplained = 4;

    void onStart() override;
    void onFrame() override;
    void describe(Describer& d) override;

    bool gentle() const { return gentle_; }

  private:
    void setGentle(bool on);
    void learnt(int bit);
    bool signShown() const;

    int done_ = 0;
    bool gentle_ = false;
    bool wasRunning_ = false;
    float heldFor_ = 0.0f;
    float releasedFor_ = 0.0f;
    float signLeft_ = 0.0f;
    // The scene's own pace values, put back after the gentle stretch.
    float obstaclePeriod_ = 0.0f;
    float obstacleDelay_ = 0.0f;
    float stretchDelayOff_ = 0.0f;
    float stretchPeriodOff_ = 0.0f;
    float torpedoDelay_ = 0.0f;
    float torpedoPeriod_ = 0.0f;
};

}  // namespace dd
