// The power-up user: for now only the pause switch the run coordinator sets; carrying out the
// stocked power-ups comes later.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class PowerupManager : public Component {
    DD_COMPONENT(PowerupManager)
  public:
    // Virtual so that the run's tests can override it to watch the calls.
    virtual void SetPauseState(bool state);
    // Whether a power-up was used in this run (the missions without power-ups ask).
    virtual bool PowerupUsed() const;

    void describe(Describer& d) override;

  private:
    bool powerupUsed = false;
};

}  // namespace dd
