// An animation controller: named true/false flags and a playback speed. The scene gives a pose
// per flag value; the animator tweens its object's look towards the pose its flags aim at, once
// a frame, and that tweened look is where the window draws the object and where taps find it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class Object;

// The look an animator tweens its object to while a flag has a value.
struct AnimatorPose {
    std::string flag;
    bool value = true;
    Vec2 offset{};
    Vec2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
    float rotation = 0.0f;
    std::string sprite;
    float tweenTime = 0.25f;
};

// An object's animated look at this moment: the tweened poses of the animators on it and above
// it, combined (offsets add, scales and alphas multiply, rotations add). The sprite is the one
// its own animator's aimed pose names, if any.
struct Look {
    Vec2 offset{};
    Vec2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
    float rotation = 0.0f;
    std::string_view sprite;
};

class Animator : public Component {
    DD_COMPONENT(Animator)
  public:
    Animator() { flags_.reserve(kFlagRoom); }

    // Flags up to this many (with names short enough to be held in place, as all the game's
    // are) are first set without allocating: a run sets some for the first time mid-run.
    static constexpr std::size_t kFlagRoom = 8;

    float speed = 1.0f;
    std::vector<AnimatorPose> poses;

    void setBool(std::string_view flag, bool value);
    // A flag never set reads as false.
    bool getBool(std::string_view flag) const;
    bool hasFlag(std::string_view flag) const;
    // How many times a flag was set (to either value), so tests can tell a write from no write.
    int writes(std::string_view flag) const;

    // The pose the flags aim at: the last one whose flag has its value; null for the rest pose.
    const AnimatorPose* aimedPose() const;
    // Whether the aimed pose has no alpha or no size: the object is on its way out of sight.
    bool aimsHidden() const;
    // The tweened pose now (offset, scale, alpha, rotation; no sprite). Before its first frame an
    // animator is at its aimed pose: a scene does not open with its menus sliding in.
    Look pose() const;
    // Moves the tween on by dt seconds of game time (times the playback speed) with an ease-out
    // curve; a new aim starts a new tween from wherever the look is.
    void advance(float dt);

    void onFrame() override;
    void describe(Describer& d) override;
    // Poses are not described fields; a copy made from a template takes them too (and starts
    // at its own aimed pose).
    void copyExtra(const Component& source) override;

  private:
    struct Flag {
        std::string name;
        bool value = false;
        int writes = 0;
    };
    std::vector<Flag> flags_;

    // The tween: from where the look was when the aim last changed towards the aimed pose.
    Look now_{};
    Look from_{};
    int target_ = -2;  // index of the pose aimed at (-1: the rest pose); -2: never advanced
    float progress_ = 1.0f;
};

// The animated look of an object, from the animators on it and on its ancestors.
Look lookOf(const Object& object);

}  // namespace dd
