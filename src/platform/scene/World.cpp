// The world's frame and its walks over the scene, the copying of template objects, and the
// unloading of scenes. The order of a frame is written once, above World::frame.
#include "platform/scene/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/Backend.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Component.h"

namespace dd {

void registerEngineComponents();

// Coroutine frames kept ready per size class: more than a busy run has waiting at once.
constexpr std::size_t kReservedSequenceFrames = 64;

World::World() {
    registerEngineComponents();
    SequencePool::reserve(kReservedSequenceFrames);
    objects_.reserve(1024);
    pendingStarts_.reserve(1024);
    physicsStepHooks_.reserve(1024);
    frameHooks_.reserve(1024);
    // Every string the record will hold is made here, with room for a long clip name, so that
    // a clip played in a running frame, the first or the thousandth, allocates nothing.
    constexpr std::size_t kClipNameRoom = 48;
    playedClips_.reserve(kRecordedClips);
    spareClipNames_.resize(kRecordedClips);
    for (std::string& name : spareClipNames_) {
        name.reserve(kClipNameRoom);
    }
}

World::~World() {
    // Objects kept across scenes outlive the scene and may outlive the backend too: their
    // destructors (an audio source stopping its voice) must not reach it.
    backend_ = nullptr;
    scheduler_.clear();
    objects_.clear();
    simulation_.reset();
}

Object& World::create(std::string name, Node* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    o.serial_ = nextSerial_++;
    if (parent != nullptr) {
        o.node.setParent(parent, false);
    }
    return o;
}

Object* World::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

void World::wake() {
    // A hook of this pass may switch on an object whose components are being woken too; their
    // onActivate is left to the second loop, so that it runs once.
    std::vector<Component*> woken;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        for (const auto& c : objects_[i]->components()) {
            if (!c->awake_) {
                c->awake_ = true;
                c->activatePending_ = true;
                woken.push_back(c.get());
            }
        }
    }
    for (Component* c : woken) {
        c->onAwake();
    }
    for (Component* c : woken) {
        c->activatePending_ = false;
        if (c->object().activeInHierarchy()) {
            c->object().activatedInWalk = walkId_;
            if (c->enabled) {
                c->onActivate();
            }
            queueStart(*c);
        }
    }
}

void World::queueStart(Component& c) {
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

void World::objectBecameLive(Object& o) {
    o.activatedInWalk = walkId_;
    for (const auto& c : o.components()) {
        if (!c->awake_ || c->activatePending_) {
            continue;  // woken later, with the rest of its scene, or by the wake() under way
        }
        if (c->enabled) {
            c->onActivate();
        }
        queueStart(*c);
    }
}

void World::objectBecameDead(Object& o) {
    for (const auto& c : o.components()) {
        scheduler_.stopAll(*c);
    }
}

// One frame:
//  0. The clock advances by dt.
//  1. Input is sampled: buttons held, keys released in this frame, pointer presses (which reach
//     UI buttons; a press on a button is that button's alone).
//  2. Components that became live and have not started get onStart, once, before anything else
//     of theirs runs.
//  3. Physics steps at a fixed 0.02 s from an accumulator (zero, one or several steps). Per step:
//     the simulation takes the scene as it stands, onPhysicsStep of every live component, the
//     simulation step, then the trigger contacts that began in that step (onContact on the
//     components of both objects).
//  4. onFrame of every live component, in scene order.
//  5. Sequences and delayed calls whose wait is over resume, in the order they were started.
//  6. The backend draws the frame; waits for the end of the frame resume.
//  7. A requested scene load or quit happens.
// Each walk takes the count of its list when it begins; an object activated during a walk
// joins from the next walk; an object deactivated during a walk is skipped from then on.
void World::frame(float dt) {
    time.frameDelta_ = dt;
    time.clock_ += static_cast<double>(dt);
    ++time.frame_;
    scheduler_.beginFrame(time.frame_, time.clock_);

    if (backend_ != nullptr && !backend_->pollInput(*this)) {
        quitRequested_ = true;
    }
    input.sample();
    dispatchPointer();

    runStarts();
    runPhysics(dt);
    runFrameHooks();
    scheduler_.resumeDue(time.frame_, time.clock_);

    if (backend_ != nullptr) {
        backend_->draw(*this);
    }
    scheduler_.resumeEndOfFrame(time.frame_, time.clock_);

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        unloadScene();
        if (sceneLoader_) {
            if (sceneLoader_(*this, name)) {
                currentScene_ = name;
                ++sceneLoads_;
            }
        } else {
            Log::error("no scene loader installed; cannot load scene '%s'", name.c_str());
        }
    }
}

namespace {

// The button a press on this widget belongs to: the widget itself or the nearest button above it
// (a button's label is a widget of its own, drawn over it).
Button* owningButton(Widget& hit) {
    for (Node* n = &hit.node(); n != nullptr; n = n->parent()) {
        if (auto* b = n->object().get<Button>(); b != nullptr && b->enabled) {
            return b;
        }
    }
    return nullptr;
}

}  // namespace

void World::dispatchPointer() {
    for (const PointerEvent& e : input.pointerEvents()) {
        // The topmost widget under the pointer is the last live one in scene order, each where
        // its animators have it drawn (a menu slid off screen leaves nothing to tap behind).
        Widget* hit = nullptr;
        for (std::size_t i = objects_.size(); i-- > 0;) {
            Object& o = *objects_[i];
            if (!o.activeInHierarchy()) {
                continue;
            }
            auto* w = o.get<Widget>();
            if (w != nullptr && w->takesTapAt(e.position)) {
                hit = w;
                break;
            }
        }
        if (hit != nullptr) {
            for (const auto& c : hit->object().components()) {
                if (c->isLive()) {
                    if (e.down) {
                        c->onPointerDown(e);
                    } else {
                        c->onPointerUp(e);
                    }
                }
            }
        }
        // Only a press on a button is kept from "Fire1"; any other press steers, for as long as
        // that pointer is down (a second finger tapping a button leaves the first one's thrust).
        Button* button = hit != nullptr ? owningButton(*hit) : nullptr;
        std::uint32_t bit = 1u << (static_cast<unsigned>(e.pointerId) & 31u);
        if (e.down) {
            if (button != nullptr) {
                pressedButton_ = button;
                pressedPointer_ = e.pointerId;
            } else {
                thrustPointers_ |= bit;
            }
        } else {
            if (e.pointerId == pressedPointer_) {
                if (button != nullptr && button == pressedButton_) {
                    button->press();
                }
                pressedButton_ = nullptr;
            }
            thrustPointers_ &= ~bit;
        }
        input.setPointerThrust(thrustPointers_ != 0);
    }
}

void World::runStarts() {
    // Starts may activate objects whose components then start in this same pass, so the list is
    // walked to its live end. Disabled components wait in the list until they are enabled.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (c->started_ || !c->object().activeInHierarchy()) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->enabled) {
            pendingStarts_[keep++] = c;
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        listHooks(*c);
        c->onStart();
    }
    pendingStarts_.resize(keep);
}

void World::runPhysics(float dt) {
    physicsAccumulator_ += static_cast<double>(dt);
    constexpr double kStep = Time::kPhysicsStep;
    while (physicsAccumulator_ + 1e-7 >= kStep) {
        physicsAccumulator_ -= kStep;
        time.inPhysicsStep_ = true;
        if (simulation_ != nullptr) {
            simulation_->beginStep();
        }
        callLiveComponents<&Component::onPhysicsStep, Component::kLacksPhysicsStep>(
            physicsStepHooks_);
        if (simulation_ != nullptr) {
            simulation_->step(Time::kPhysicsStep);
        }
        if (simulation_ != nullptr) {
            simulation_->deliverContacts();
        }
        time.inPhysicsStep_ = false;
    }
}

void World::runFrameHooks() {
    callLiveComponents<&Component::onFrame, Component::kLacksFrame>(frameHooks_);
}

void World::listHooks(Component& c) {
    // Components start in scene order mostly, so the place is nearly always the end.
    auto insert = [&c](std::vector<Component*>& list) {
        auto before = [](const Component* a, const Component* b) {
            const std::uint64_t sa = a->object().serial_, sb = b->object().serial_;
            return sa != sb ? sa < sb : a->slot_ < b->slot_;
        };
        if (list.empty() || before(list.back(), &c)) {
            list.push_back(&c);
        } else {
            list.insert(std::upper_bound(list.begin(), list.end(), &c, before), &c);
        }
    };
    if ((c.lacksHooks_ & Component::kLacksPhysicsStep) == 0) {
        insert(physicsStepHooks_);
    }
    if ((c.lacksHooks_ & Component::kLacksFrame) == 0) {
        insert(frameHooks_);
    }
}

template <void (Component::*Hook)(), std::uint8_t Lacks>
void World::callLiveComponents(std::vector<Component*>& list) {
    // An object that comes alive during the walk is marked with the walk's id and waits for the
    // next walk. Components that start during it are not in the list (nothing starts in a walk).
    std::uint64_t walk = ++walkId_;
    const Object* object = nullptr;
    bool objectRuns = false;
    std::size_t kept = 0;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *list[i];
        // Whether an object runs is settled when the walk reaches it, as its components are
        // one after the other in the list.
        if (&c.object() != object) {
            object = &c.object();
            objectRuns = object->activatedInWalk != walk && object->activeInHierarchy();
        }
        if (objectRuns && c.isLive()) {
            (c.*Hook)();
        }
        if ((c.lacksHooks_ & Lacks) == 0) {
            list[kept++] = &c;
        }
    }
    assert(list.size() == count && "components join the hooks' lists only between walks");
    list.resize(kept);
    ++walkId_;
}

void World::unloadScene() {
    auto kept = [](const Object& o) {
        for (const Node* n = &o.node; n != nullptr; n = n->parent()) {
            if (n->object().keepAcrossScenes) {
                return true;
            }
        }
        return false;
    };
    std::vector<bool> keep(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        keep[i] = kept(*objects_[i]);
        if (!keep[i]) {
            for (const auto& c : objects_[i]->components()) {
                scheduler_.stopAll(*c);
            }
        }
    }
    scheduler_.reap();
    std::erase_if(pendingStarts_, [&](Component* c) { return !kept(c->object()); });
    std::erase_if(physicsStepHooks_, [&](Component* c) { return !kept(c->object()); });
    std::erase_if(frameHooks_, [&](Component* c) { return !kept(c->object()); });
    if (pressedButton_ != nullptr && !kept(pressedButton_->object())) {
        pressedButton_ = nullptr;
    }
    std::vector<std::unique_ptr<Object>> survivors;
    survivors.reserve(objects_.capacity());
    std::vector<std::unique_ptr<Object>> doomed;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        (keep[i] ? survivors : doomed).push_back(std::move(objects_[i]));
    }
    // Children go before their parents, so no node is left pointing at a freed parent.
    for (std::size_t i = doomed.size(); i-- > 0;) {
        doomed[i]->destroyed_ = true;
        doomed[i].reset();
    }
    objects_ = std::move(survivors);
}

namespace {

// Copies described fields from one component to another of the same type, remapping references
// that point into the copied subtree.
class FieldCopier {
  public:
    explicit FieldCopier(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}

    void copy(Component& from, Component& to) {
        auto src = fieldsOf(from);
        auto dst = fieldsOf(to);
        assert(src.size() == dst.size());
        for (std::size_t i = 0; i < src.size(); ++i) {
            copyField(src[i], dst[i]);
        }
        to.copyExtra(from);
    }

  private:
    Object* mapped(Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? o : it->second;
    }

    template <class T>
    static void copyAs(const void* from, void* to) {
        *static_cast<T*>(to) = *static_cast<const T*>(from);
    }

    void copyValue(FieldKind kind, const RefType* ref, const void* from, void* to) {
        switch (kind) {
            case FieldKind::Int:
            case FieldKind::Enum:
                return copyAs<int>(from, to);
            case FieldKind::Float:
                return copyAs<float>(from, to);
            case FieldKind::Bool:
                return copyAs<bool>(from, to);
            case FieldKind::Text:
                return copyAs<std::string>(from, to);
            case FieldKind::Vec2:
                return copyAs<Vec2>(from, to);
            case FieldKind::Vec3:
                return copyAs<Vec3>(from, to);
            case FieldKind::Color:
                return copyAs<Color>(from, to);
            case FieldKind::Ref:
                ref->assign(to, mapped(ref->read(from)));
                return;
            case FieldKind::List:
                assert(false && "nested lists are not described");
                return;
        }
    }

    void copyField(const FieldInfo& from, const FieldInfo& to) {
        if (from.kind != FieldKind::List) {
            copyValue(from.kind, from.ref, from.ptr, to.ptr);
            return;
        }
        std::size_t n = from.list->size(from.ptr);
        to.list->resize(to.ptr, n);
        for (std::size_t i = 0; i < n && i < to.list->size(to.ptr); ++i) {
            copyValue(from.elementKind, from.ref, from.list->at(from.ptr, i),
                      to.list->at(to.ptr, i));
        }
    }

    const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

Object& World::instantiate(const Object& original, Node* parent) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Object*, Object*>> order;
    // Objects first (so references can be remapped), then their components.
    auto cloneTree = [&](auto&& self, const Object& src, Node* newParent) -> Object& {
        Object& dst = create(src.name, nullptr);
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf_ = src.activeSelf_;
        dst.node.localPosition = src.node.localPosition;
        dst.node.localRotation = src.node.localRotation;
        dst.node.localScale = src.node.localScale;
        if (newParent != nullptr) {
            // Attach without telling the world: the copy is not awake yet.
            dst.node.setParent(newParent, false);
        }
        map[&src] = &dst;
        order.emplace_back(&src, &dst);
        for (Node* c : src.node.children()) {
            self(self, c->object(), &dst.node);
        }
        return dst;
    };
    Object& root = cloneTree(cloneTree, original, parent);
    for (auto [src, dst] : order) {
        dst->refreshLive();  // the copied active flags were set directly; parents come first
    }
    if (parent == nullptr) {
        root.node.localPosition = original.node.position();
    }
    // Every component is attached before any field is copied, so a reference to a component of
    // a later object in the subtree (or a later one on the same object) finds its copy.
    for (auto [src, dst] : order) {
        for (const auto& c : src->components()) {
            std::unique_ptr<Component> copy = ComponentRegistry::create(c->typeName());
            assert(copy && "instantiate needs every component type registered");
            dst->attach(std::move(copy));
        }
    }
    FieldCopier copier(map);
    for (auto [src, dst] : order) {
        for (std::size_t i = 0; i < src->components().size(); ++i) {
            copier.copy(*src->components()[i], *dst->components()[i]);
        }
    }
    wake();
    return root;
}

ScreenImage World::capturePixels() {
    if (backend_ != nullptr) {
        return backend_->capture(*this);
    }
    ScreenImage img;
    img.width = screen.width;
    img.height = screen.height;
    img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
    return img;
}

void World::recordClip(std::string_view clip) {
    ++clipsPlayed_;
    if (playedClips_.size() < kRecordedClips) {
        playedClips_.push_back(std::move(spareClipNames_.back()));
        spareClipNames_.pop_back();
        playedClips_.back().assign(clip);
        return;
    }
    // Full: the oldest entry's string is reused.
    std::rotate(playedClips_.begin(), playedClips_.begin() + 1, playedClips_.end());
    playedClips_.back().assign(clip);
}

void World::clearPlayedClips() {
    for (std::string& name : playedClips_) {
        spareClipNames_.push_back(std::move(name));
    }
    playedClips_.clear();
}

}  // namespace dd
