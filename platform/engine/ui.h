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

// The thing a renderer draws with: its material's main texture.
class Renderer : public Component {
  public:
    const Texture* mainTexture = nullptr;
    static void describe(TypeBuilder<Renderer>& t) {
        t.field("mainTexture", &Renderer::mainTexture);
    }
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;
    // The first active camera on an object tagged "MainCamera".
    static Camera* main();
    static void describe(TypeBuilder<Camera>& t) { t.field("fieldOfView", &Camera::fieldOfView); }
};

}  // namespace pounce
