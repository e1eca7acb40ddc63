// The character choice: read at start (previews untouched), changed and stored by its buttons.
#include "menus/ChosePlayer.h"

#include <array>

#include "menus/Prefs.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"

namespace dd {

// Holds a choice that starting the scene only reads back, while ChangeSkin switches the previews
// and stores it. The member is set first in both paths, so currentSkin() gives the last number
// read or asked for.
void ChosePlayer::onStart() {
    currentSkinID = menus::prefs().getInt("ID", 0);
}

void ChosePlayer::ChangeSkin(int id) {
    currentSkinID = id;
    Log::debug("ChosePlayer: choice %d", id);
    const std::array<Object*, 3> previews = {Player01, Player02, Player03};
    // Ids outside 0 to 2 leave both the previews and the stored choice unchanged.
    if (id < 0 || id >= static_cast<int>(previews.size())) {
        return;
    }
    menus::showOnly(previews, previews[static_cast<std::size_t>(id)]);
    menus::prefs().setInt("ID", id);
}

void ChosePlayer::describe(Describer& d) {
    Component::describe(d);
    d.field("Player01", Player01);
    d.field("Player02", Player02);
    d.field("Player03", Player03);
    d.operation<&ChosePlayer::ChangeSkin>("ChangeSkin");
}

}  // namespace dd
