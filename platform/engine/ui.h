#pragma once
// Headless user-interface widgets with real state: labels, images, sliders, toggles, buttons.
#include <string>

#include <glm/vec4.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/registry.h"

namespace pounce {

class Text : public Component {
  public:
    std::string text;
    static void describe(TypeBuilder<Text>& t) { t.field("text", &Text::text); }
};

class Image : public Component {
  public:
    glm::vec4 color{1.0f};
    const Sprite* sprite = nullptr;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);  // clamped to 0..1 as a filled image is
    static void describe(TypeBuilder<Image>& t);

  private:
    float fillAmount_ = 1.0f;
};

class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event onValueChanged;  // passes the new value

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); listeners run when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void awake() override;
    static void describe(TypeBuilder<Slider>& t);

  private:
    float constrain(float v) const;
    float value_ = 0.0f;
};

class Toggle : public Component {
  public:
    Event onValueChanged;  // passes the new state

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // listeners run when the state changes
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    static void describe(TypeBuilder<Toggle>& t);

  private:
    bool isOn_ = false;
};

class Button : public Component {
  public:
    bool interactable = true;
    Event onClick;

    // A press: listeners run when the button can be pressed; false otherwise.
    bool press();
    static void describe(TypeBuilder<Button>& t);
};

// Draws a mesh with a material. `mainTexture` is the texture of this renderer's own copy of
// the material: it starts as the material's and code may change it without touching the
// material every other renderer shares.
class Renderer : public Component {
  public:
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr;

    // What it draws with, also before it has woken up.
    const Texture* drawnTexture() const;
    void awake() override;
    static void describe(TypeBuilder<Renderer>& t) {
        t.field("mesh", &Renderer::mesh)
            .field("material", &Renderer::material)
            .field("mainTexture", &Renderer::mainTexture);
    }
};

// The rectangle of a user-interface object: its anchored position is its position relative to
// its parent's anchor (the parent's centre), the same as its local position in x and y.
class RectTransform : public Component {
  public:
    glm::vec3 anchoredPosition() const;     // (x, y, 0)
    void setAnchoredPosition(glm::vec3 p);  // keeps the local z
    static void describe(TypeBuilder<RectTransform>& t);
};

// A user-interface object that can be dragged: a drag begins, moves what it drags along the
// axes it allows, and ends. The window feeds it the mouse; scripts call its handlers.
class DragArea : public Component {
  public:
    Ref<RectTransform> content;  // what a drag moves; none: nothing moves
    bool horizontal = true;
    bool vertical = false;
    Event onBeginDrag;
    Event onEndDrag;

    bool dragging() const { return dragging_; }
    void BeginDrag();          // nothing when a drag is already on
    void DragBy(glm::vec3 d);  // begins the drag first when none is on
    void DragX(float dx) { DragBy({dx, 0.0f, 0.0f}); }
    void EndDrag();             // nothing when no drag is on
    void onDisable() override;  // a drag does not outlive its object
    static void describe(TypeBuilder<DragArea>& t);

  private:
    bool dragging_ = false;
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;
    // Cameras draw in order of depth, the deepest last and over the others: the screen shows the
    // enabled camera of the highest depth.
    float depth = 0.0f;
    // The first active camera on an object tagged "MainCamera".
    static Camera* main();
    static void describe(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView).field("depth", &Camera::depth);
    }
};

}  // namespace pounce
