// The three active missions: for now only the load, save and event operations the run core
// calls; the mission slots, the pool and the mission kinds come later.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class MissionManager : public Component {
    DD_COMPONENT(MissionManager)
  public:
    // Virtual so that the run's tests can override them to watch the calls.
    virtual void LoadData();
    virtual void SaveData();
    virtual void CoinEvent(int collectedCoins);
    virtual void CollisionEvent(const std::string& collidedWith);
    virtual void DistanceEvent(int distance);
    virtual void CrashEvent(int distance);

    void describe(Describer& d) override;
};

}  // namespace dd
