// An animation controller: named true/false flags and a playback speed. The scene gives a pose
// per flag value; backends tween the drawing towards it, while the game and tests read the flags.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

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

class Animator : public Component {
    DD_COMPONENT(Animator)
  public:
    float speed = 1.0f;
    std::vector<AnimatorPose> poses;

    void setBool(std::string_view flag, bool value);
    // A flag never set reads as false.
    bool getBool(std::string_view flag) const;
    bool hasFlag(std::string_view flag) const;
    // How many times a flag was set (to either value), so tests can tell a write from no write.
    int writes(std::string_view flag) const;

    void describe(Describer& d) override;
    // Poses are not described fields; a copy made from a template takes them too.
    void copyExtra(const Component& source) override;

  private:
    struct Flag {
        std::string name;
        bool value = false;
        int writes = 0;
    };
    std::vector<Flag> flags_;
};

}  // namespace dd
