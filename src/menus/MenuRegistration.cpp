// Registers the menu scenes' component types with the scene loader.
#include "menus/BackButtonMobile.h"
#include "menus/CheckHoverboard.h"
#include "menus/ChosePlayer.h"
#include "menus/FadeInOut.h"
#include "menus/MenuExit.h"
#include "menus/RateApp.h"
#include "menus/RecordsScreen.h"
#include "menus/SettingsPanel.h"
#include "menus/ShopControl.h"
#include "platform/files/Describe.h"

namespace dd {

// Enters nine component types in the registry, each under the kTypeName its own class carries, so
// the key and the type cannot drift apart here. It has to run before a scene holding one of these
// components is loaded, and a new menu component needs its own line and include.
void registerMenuTypes() {
    ComponentRegistry::add<FadeInOut>(FadeInOut::kTypeName);
    ComponentRegistry::add<MenuExit>(MenuExit::kTypeName);
    ComponentRegistry::add<RateApp>(RateApp::kTypeName);
    ComponentRegistry::add<BackButtonMobile>(BackButtonMobile::kTypeName);
    ComponentRegistry::add<ShopControl>(ShopControl::kTypeName);
    ComponentRegistry::add<ChosePlayer>(ChosePlayer::kTypeName);
    ComponentRegistry::add<CheckHoverboard>(CheckHoverboard::kTypeName);
    ComponentRegistry::add<RecordsScreen>(RecordsScreen::kTypeName);
    ComponentRegistry::add<SettingsPanel>(SettingsPanel::kTypeName);
}

}  // namespace dd
