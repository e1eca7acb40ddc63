// The component base: liveness, and the sequences a component owns in the world's scheduler.
// Starting a sequence on a component whose object is not live drops it, as deactivation would.
#include "platform/scene/Component.h"

#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

Node& Component::node() const {
    return object_->node;
}
World& Component::world() const {
    return object_->world();
}

bool Component::isLive() const {
    return enabled && started_ && object_->activeInHierarchy();
}

void Component::run(Sequence sequence, std::string_view name) {
    if (!object_->activeInHierarchy()) {
        Log::warning("sequence '%s' not started: '%s' is inactive", LogName(name).c_str(),
                     LogName(object_->name).c_str());
        return;  // the frame is destroyed with `sequence`
    }
    world().scheduler().start(*this, std::move(sequence), name);
}

void Component::stopAllSequences() {
    world().scheduler().stopAll(*this);
}

void Component::stopSequences(std::string_view name) {
    world().scheduler().stop(*this, name);
}

std::size_t Component::runningSequences() const {
    return world().scheduler().countFor(*this);
}

}  // namespace dd
