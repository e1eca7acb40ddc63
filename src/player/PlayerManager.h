// The player's vehicle controller: for now only the operations the run coordinator calls when a
// run starts, is revived, is paused or is reset; steering, contacts and hearts come later.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class PlayerManager : public Component {
    DD_COMPONENT(PlayerManager)
  public:
    // Virtual so that the run's tests can override them to watch the calls.
    virtual void EnableSubmarine();
    virtual void Revive();
    virtual void SetPauseState(bool state);
    virtual void Reset();

    void describe(Describer& d) override;
};

}  // namespace dd
