// The game's reusable timed routines: move, scale, switch on or off, call later, fade.
// Each returns a sequence that has not run yet; the caller starts it on one of its components.
#pragma once

#include "platform/Math.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class Node;
class Object;
class SpriteRenderer;

class FunctionLibrary {
  public:
    FunctionLibrary() = delete;

    // A callback bound to one component and one of its operations, with no argument.
    class myDelegate {
      public:
        myDelegate() = default;
        template <auto Operation, class T>
        static myDelegate bind(T& target) {
            myDelegate d;
            d.target_ = &target;
            d.call_ = [](void* t) { (static_cast<T*>(t)->*Operation)(); };
            return d;
        }
        void operator()() const { call_(target_); }
        explicit operator bool() const { return call_ != nullptr; }

      private:
        void* target_ = nullptr;
        void (*call_)(void*) = nullptr;
    };

    // The same with one 32-bit signed integer argument.
    class myDelegateInt {
      public:
        myDelegateInt() = default;
        template <auto Operation, class T>
        static myDelegateInt bind(T& target) {
            myDelegateInt d;
            d.target_ = &target;
            d.call_ = [](void* t, int n) { (static_cast<T*>(t)->*Operation)(n); };
            return d;
        }
        void operator()(int n) const { call_(target_, n); }
        explicit operator bool() const { return call_ != nullptr; }

      private:
        void* target_ = nullptr;
        void (*call_)(void*, int) = nullptr;
    };

    static Sequence MoveElementBy(Node* element, Vec2 ammount, float time);
    static Sequence ScaleTo(Node* element, Vec2 endScale, float time);
    static Sequence ChangeEnabledState(Object* go, bool state, float time);
    static Sequence CallWithDelay(myDelegate del, float delay);
    static Sequence CallWithDelay(myDelegateInt del, int num, float delay);
    static Sequence FadeScreen(SpriteRenderer* overlay, float time, float to);
};

}  // namespace dd
