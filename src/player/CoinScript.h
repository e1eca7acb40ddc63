// A coin's pull towards the vehicle while the magnet is on: within 5 units it flies to the
// vehicle at 10 units per second, also while the game is paused.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class Object;

class CoinScript : public Component {
    DD_COMPONENT(CoinScript)
  public:
    static constexpr float kRange = 5.0f;
    static constexpr float kSpeed = 10.0f;

    Object* target = nullptr;  // the object tagged "Player", found at start

    void onAwake() override;
    void onActivate() override;
    void onStart() override;
    void onFrame() override;

    void describe(Describer& d) override;

  private:
    // Where the coin sits in its row. A coin that flew towards the vehicle is put back there
    // when its row comes into play again, so reused rows keep their pattern.
    Vec3 home{};
};

}  // namespace dd
