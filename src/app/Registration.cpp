// Registration of the game's component types and of its class-wide state.
// Adding a component type to the game means adding one line here.
#include "app/Registration.h"

#include "platform/Describe.h"

namespace dd {

void registerGameTypes() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
}

void resetClassWideState() {}

}  // namespace dd
