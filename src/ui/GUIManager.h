// The in-run interface: for now only the operations the run core calls to show the distance,
// the coins, a picked-up power-up and the crash screen; the HUD and the menus come later.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class GUIManager : public Component {
    DD_COMPONENT(GUIManager)
  public:
    // Virtual so that the run's tests can override them to watch the calls.
    virtual void UpdateCoins(int newCoins);
    virtual void UpdateDistance(int newDist);
    virtual void ShowPowerup(const std::string& name);
    virtual void ShowCrashScreen(int distance);
    // A mission was completed: its description is announced in a notification.
    virtual void ShowMissionComplete(const std::string& text);
    // True from the start of a run until the run is left through Retry.
    virtual bool InPlayMode() const;

    void describe(Describer& d) override;

  private:
    bool inPlayMode = false;
};

}  // namespace dd
