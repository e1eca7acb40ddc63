// The run's record keeper in a gameplay scene: times each run, puts the marker of the best distance
// into the world and announces passing it, and at the finish counts the run into the record of
// play and says on the finish menu whether it was a new best.
#pragma once

#include <array>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class Animator;
class GUIManager;
class LevelGenerator;
class MovingLayer;
class Object;
class SpriteRenderer;
class Text;

class RunRecorder : public Component {
    DD_COMPONENT(RunRecorder)
  public:
    // Set in the scene.
    GUIManager* guiManager = nullptr;
    LevelGenerator* levelGenerator = nullptr;
    // The layer whose pace the marker keeps: it scrolls with the obstacles.
    MovingLayer* scrollLayer = nullptr;
    // The vehicle: the marker stands where the vehicle will be when the best is reached.
    Object* player = nullptr;
    // The marker in the world, its digits (left to right, the last one the metre sign) and the
    // notice shown when it is passed (flag "Visible").
    Object* marker = nullptr;
    std::vector<SpriteRenderer*> markerDigits;
    Animator* passedNotice = nullptr;
    // The finish menu's line about the best.
    Text* finishBestText = nullptr;
    // The marker is put in place once it is nearer than this, in world units right of the vehicle:
    // beyond the right edge of the widest window, as the obstacles come in.
    float showAhead = 18.5f;
    float noticeTime = 2.0f;

    void onStart() override;
    void onFrame() override;

    // The finish menu of the run: counts it in the record of play, raises the saved best when the
    // run beat it (the caller saves) and writes the finish menu's best line.
    void RunFinished(int distance, int coins);

    void describe(Describer& d) override;

    // Read access for tests.
    int Target() const { return target; }
    bool Passed() const { return passed; }
    float RunSeconds() const { return runSeconds; }
    bool LastWasBest() const { return lastWasBest; }

  private:
    void BeginRun();
    void EndRun();
    void PlaceMarker();
    static Sequence HideNotice(RunRecorder* self, float time);

    int target = 0;  // the best to beat in this run; 0 when there is none yet
    float runSeconds = 0.0f;
    bool running = false;
    bool finished = false;
    bool passed = false;
    bool lastWasBest = false;
};

}  // namespace dd
