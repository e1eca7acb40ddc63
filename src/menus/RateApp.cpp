// Counting menu starts towards the moment to ask for a rating. The count is a plain integer key
// that keeps growing; only the start that reaches 5 sets the flag.
#include "menus/RateApp.h"

#include <limits>

#include "menus/Prefs.h"
#include "platform/Log.h"
#include "platform/scene/Object.h"

namespace dd {

namespace {
constexpr int kStartsBeforeAsking = 5;
}  // namespace

void RateApp::onStart() {
    PreferenceStore& prefs = menus::prefs();
    _isRate = prefs.getInt("_isRate", 0);
    _demRate += 1;
    int stored = prefs.getInt("_DemRate", 0);
    // A count at the top of the range stays there rather than wrapping to a negative count.
    int count = stored > std::numeric_limits<int>::max() - _demRate
                    ? std::numeric_limits<int>::max()
                    : stored + _demRate;
    prefs.setInt("_DemRate", count);
    Log::debug("RateApp: menu started %d times", count);
    if (prefs.getInt("_DemRate", 0) == kStartsBeforeAsking && _isRate == 0) {
        Log::debug("RateApp: time to ask for a rating");
        _isRate = 1;
        prefs.setInt("_isRate", 1);
    }
}

}  // namespace dd
