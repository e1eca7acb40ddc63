// The hoverboard display: reads the saved skin straight from the store and shows its model alone.
#include "menus/CheckHoverboard.h"

#include <array>

#include "menus/Prefs.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"

namespace dd {

// Turns the saved skin number into one visible model out of four: the start handler calls
// ShowHoverboard, which can also be run as a scene operation to read the store again. The number
// sits in a static field shared by all instances until resetMenuState zeroes it.
void CheckHoverboard::onStart() {
    ShowHoverboard();
}

void CheckHoverboard::ShowHoverboard() {
    currentSkinHoverboardID = menus::prefs().getInt("Skin Hoverboard ID", 0);
    const std::array<Object*, 4> models = {Hoverboard01, Hoverboard02, Hoverboard03, Hoverboard04};
    const int id = currentSkinHoverboardID;
    // Outside 0 to 3 the models keep their active state, though the shared field already holds the
    // number read.
    if (id < 0 || id >= static_cast<int>(models.size())) {
        return;
    }
    Log::debug("CheckHoverboard: showing hoverboard %d", id + 1);
    menus::showOnly(models, models[static_cast<std::size_t>(id)]);
}

void CheckHoverboard::describe(Describer& d) {
    Component::describe(d);
    d.field("Hoverboard01", Hoverboard01);
    d.field("Hoverboard02", Hoverboard02);
    d.field("Hoverboard03", Hoverboard03);
    d.field("Hoverboard04", Hoverboard04);
    d.operation<&CheckHoverboard::ShowHoverboard>("ShowHoverboard");
}

void resetMenuState() {
    CheckHoverboard::currentSkinHoverboardID = 0;
}

}  // namespace dd
