// The screen-space interface widgets: text, image and button, and the anchor that pins a group of
// them to an edge or corner of the window. They sit on a canvas of 1280x720 reference units; a
// button's press calls an operation bound in the scene file.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/scene/Component.h"

namespace dd {

// Where a widget is drawn on the canvas at this moment: its node's place and size, moved, scaled
// and faded by the animators on its object and above it. The window draws this rectangle and a
// tap tests it, so a button sits for the finger exactly where the eye sees it.
struct WidgetPlacement {
    Vec2 centre{};
    Vec2 size{};  // canvas units, never negative
    Look look;    // the animated look it was placed with
    bool contains(Vec2 canvasPoint) const;
};

// Pins the widgets of its object and of everything below it to a point of the window. `at` is
// that point, from (0, 0) the lower-left corner to (1, 1) the upper right; (0.5, 0.5), the middle,
// leaves the widgets where the 1280x720 canvas has them. Laid out on the canvas, a widget keeps
// its distance to the edges it is pinned to however much wider or taller the window is. `fill`
// stretches the widget of the anchor's own object by the room the window has past the canvas on
// each side, so a 1280x720 image in the middle covers the whole window (the dim behind a menu);
// the widgets below it keep their size. The nearest anchor above a widget is the one that counts.
class Anchor : public Component {
    DD_COMPONENT(Anchor)
  public:
    Vec2 at{0.5f, 0.5f};
    bool fill = false;
    // Moves a placement for a window whose canvas margin is `margin`; with `fill`, stretches it
    // too when it is the widget of the anchor's `own` object.
    void apply(WidgetPlacement& placement, Vec2 margin, bool own) const;
    void describe(Describer& d) override;
};

class Widget : public Component {
  public:
    Vec2 size{100.0f, 40.0f};  // canvas units, centred on the node's position
    Color color{};
    WidgetPlacement placement() const;
    // A widget with nothing to draw (an empty text) is not seen, so it takes no tap.
    virtual bool empty() const { return false; }
    // Whether a tap at this canvas point lands on the widget: it is enabled, drawn (not empty,
    // faded or shrunk to nothing) over the point, and not on its way out of sight (an animator
    // above it aims at a pose with no alpha or no size, so a closing button takes no second press).
    bool takesTapAt(Vec2 canvasPoint) const;
    void describe(Describer& d) override;
};

class Text : public Widget {
    DD_COMPONENT(Text)
  public:
    // Drawn sizes a scene file may ask for, in canvas pixels.
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 400;

    std::string text;
    int fontSize = 32;
    std::string alignment = "center";
    bool empty() const override { return text.empty(); }
    void describe(Describer& d) override;
};

class Image : public Widget {
    DD_COMPONENT(Image)
  public:
    std::string sprite;
    float fillAmount = 1.0f;
    void describe(Describer& d) override;
};

class Button : public Widget {
    DD_COMPONENT(Button)
  public:
    bool interactable = true;

    // The bound operation: set by the scene loader (or a test) on a component of the scene.
    void bind(Component& target, const OperationInfo& op, OpArg arg);
    void unbind();
    bool bound() const { return invoke_ != nullptr; }
    const char* boundOperation() const { return operationName_; }
    Component* boundTarget() const { return target_; }
    const OpArg& boundArgument() const { return arg_; }

    // A press: calls the bound operation with its argument when the button is live and
    // interactable.
    void press();
    std::size_t presses() const { return presses_; }

    void describe(Describer& d) override;

  private:
    Component* target_ = nullptr;
    const char* operationName_ = nullptr;
    void (*invoke_)(Component&, const OpArg&) = nullptr;
    OpArg arg_;
    std::size_t presses_ = 0;
};

}  // namespace dd
