// The preference store as the menu scenes reach it, for the keys they keep outside the saved-data
// record ("Skin ID" read at the menu's start, "_DemRate", "_isRate", "ID", "MagnetCount").
#pragma once

#include <cassert>

#include "platform/scene/Object.h"
#include "platform/store/PreferenceStore.h"

namespace dd::menus {

inline PreferenceStore& prefs() {
    PreferenceStore* shared = PreferenceStore::shared();
    assert(shared != nullptr && "the menu scenes need PreferenceStore::shared()");
    return *shared;
}

// Shows `shown` and hides the other previews of its family; null entries are skipped.
template <class Objects>
void showOnly(const Objects& previews, const Object* shown) {
    for (Object* o : previews) {
        if (o != nullptr) {
            o->setActive(o == shown);
        }
    }
}

}  // namespace dd::menus
