// The exit panel: one interstitial request each time the back key opens it, none when it is
// closed, cancelled or confirmed. The menu never waits for the advert.
#include "menus/MenuExit.h"

#include "platform/Log.h"
#include "platform/ads/AdKits.h"
#include "platform/files/Describe.h"
#include "platform/scene/World.h"

namespace dd {

// Runs a confirmation panel as a two-state toggle, with _checkExitMenu deciding what the next back
// key release does. Waking gives the interstitial kit its unit before any frame can request an
// advert, and each path that shows or hides the panel sets the flag too.
void MenuExit::onAwake() {
    InterstitialKit* kit = InterstitialKit::shared();
    if (kit == nullptr) {
        return;  // no adverts in this launch
    }
    if (kit->isInitialized()) {
        // On a kit that is already initialized, only the unit is swapped, and only when it
        // differs.
        if (kit->interstitialUnitId() != InterstitialVidraId) {
            kit->setInterstitialUnitId(InterstitialVidraId);
        }
    } else {
        kit->initialize(InterstitialVidraId);
    }
}

void MenuExit::onFrame() {
    if (!world().input.backReleased()) {
        return;
    }
    if (!_checkExitMenu) {
        ShowBanner();
        Log::debug("Menu: exit panel opened");
        ShowPanel(true);
        _checkExitMenu = true;
    } else {
        ShowPanel(false);
        _checkExitMenu = false;
    }
}

void MenuExit::ShowPanel(bool shown) {
    // Without a panel in the scene nothing is drawn, but the callers still flip the flag.
    if (ExitMenu != nullptr) {
        ExitMenu->setActive(shown);
    }
}

void MenuExit::CancelButton() {
    ShowPanel(false);
    // If the flag stayed true, the next back key release would hide an already hidden panel
    // instead of opening it.
    _checkExitMenu = false;
}

void MenuExit::OpenPanel() {
    // A second press leaves the panel open, unlike the back key, which would close it.
    if (_checkExitMenu) {
        return;
    }
    Log::debug("Menu: exit panel opened by the quit button");
    ShowPanel(true);
    _checkExitMenu = true;
}

void MenuExit::QuitButton() {
    world().quit();
}

void MenuExit::ShowBanner() {
    if (InterstitialKit* kit = InterstitialKit::shared()) {
        kit->startInterstitial();
    }
}

void MenuExit::describe(Describer& d) {
    Component::describe(d);
    d.field("ExitMenu", ExitMenu);
    d.field("_checkExitMenu", _checkExitMenu);
    d.operation<&MenuExit::CancelButton>("CancelButton");
    d.operation<&MenuExit::QuitButton>("QuitButton");
    d.operation<&MenuExit::OpenPanel>("OpenPanel");
    d.operation<&MenuExit::ShowBanner>("ShowBanner");
}

}  // namespace dd
