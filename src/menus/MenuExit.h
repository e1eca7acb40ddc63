// The main menu's exit panel: the back key opens it (asking the interstitial kit for an advert)
// and closes it again; its buttons cancel or quit. The menu's quit button opens it too
// (OpenPanel), so quitting always asks first.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class MenuExit : public Component {
    DD_COMPONENT(MenuExit)
  public:
    // The exit confirmation panel, hidden until the back key opens it.
    Object* ExitMenu = nullptr;
    // True while the panel is shown.
    bool _checkExitMenu = false;

    // Created: hands the interstitial unit to the interstitial kit.
    void onAwake() override;
    void onFrame() override;

    void CancelButton();
    void QuitButton();
    // The quit button of a menu: shows the panel's question instead of quitting at once. No
    // advert is asked for on this way (the back key's opening asks for one).
    void OpenPanel();
    void ShowBanner();

    const std::string& interstitialUnitId() const { return InterstitialVidraId; }
    void describe(Describer& d) override;

  private:
    void ShowPanel(bool shown);

    // The interstitial unit of the advertising account: a setting, not a secret.
    std::string InterstitialVidraId = "deepdash-menu-exit";
};

}  // namespace dd
