// The shared pieces of the mission kinds: the failure of an unsupported update form and the
// progress text of the counting kinds.
#include "missions/MissionTemplate.h"

#include <limits>

namespace dd {

MissionUpdateNotSupported::MissionUpdateNotSupported(const char* kind, const char* form)
    : std::logic_error(std::string(kind) + " does not take the " + form + " update") {}

std::string MissionTemplate::ProgressText(int counted, int target, bool completed) {
    // Up to "99999/99999" the text fits the string's own buffer and allocates nothing.
    std::string text = std::to_string(completed ? target : counted);
    text += '/';
    text += std::to_string(target);
    return text;
}

int MissionTemplate::Counted(int storedValue, int receivedValue) {
    long long sum = static_cast<long long>(storedValue) + receivedValue;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

}  // namespace dd
