/*
 * Holds widget state and turns changes to it into events. Slider and toggle setters drop a request
 * that changes nothing, store the new state, then call listeners; the WithoutNotify variants,
 * which the registered properties use, only store. Presses and drags start only on an active,
 * enabled component. Positions live in the object's transform, so moving a rectangle moves the
 * object.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace pounce {

void Image::setFillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("color", &Image::color)
        .field("sprite", &Image::sprite);
}

// Orders the bounds first because std::clamp requires low <= high: minValue 10 with maxValue 0
// still means 0 to 10.
float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::awake() {
    // The bounds are plain fields, so one assigned after the value leaves it unchecked until here.
    // No listener runs.
    value_ = constrain(value_);
}

void Slider::setValue(float v) {
    v = constrain(v);
    // Compared after constraining: in the range 0 to 1, a slider at 1 asked for 5 stays silent.
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke(Value(v));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .property("value", &Slider::value, &Slider::setValueWithoutNotify)
        .field("onValueChanged", &Slider::onValueChanged);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(Value(on));
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
        .field("onValueChanged", &Toggle::onValueChanged);
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Traced before the listeners run, so the click precedes whatever events they cause.
    Engine::current().trace().event("click", {{"object", gameObject().path()}});
    onClick.invoke();
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

const Texture* Renderer::drawnTexture() const {
    if (mainTexture) return mainTexture;
    return material ? material->mainTexture : nullptr;
}

void Renderer::awake() {
    // Fills in only a missing texture; one already set wins over the material's.
    if (!mainTexture && material) mainTexture = material->mainTexture;
}

glm::vec3 RectTransform::anchoredPosition() const {
    const glm::vec3 p = transform().localPosition();
    return {p.x, p.y, 0.0f};
}

void RectTransform::setAnchoredPosition(glm::vec3 p) {
    transform().setLocalPosition({p.x, p.y, transform().localPosition().z});
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.property("anchoredPosition", &RectTransform::anchoredPosition,
               &RectTransform::setAnchoredPosition);
}

void DragArea::BeginDrag() {
    if (dragging_ || !isActiveAndEnabled()) return;
    dragging_ = true;
    onBeginDrag.invoke();
}

void DragArea::DragBy(glm::vec3 d) {
    if (!isActiveAndEnabled()) return;
    // Comes before the content check, so onBeginDrag fires even with nothing to move.
    BeginDrag();
    if (!content) return;
    const glm::vec3 p = content->anchoredPosition();
    // With only horizontal set, (10, 5) dragged by (3, 4) becomes (13, 5). The zero z is ignored
    // by the setter.
    content->setAnchoredPosition({horizontal ? p.x + d.x : p.x, vertical ? p.y + d.y : p.y, 0.0f});
}

void DragArea::EndDrag() {
    if (!dragging_) return;
    // Cleared before the event, so a listener that calls EndDrag again returns at once.
    dragging_ = false;
    onEndDrag.invoke();
}

void DragArea::onDisable() {
    // Works on a disabled component because EndDrag, unlike the other two handlers, checks only
    // dragging_.
    EndDrag();
}

void DragArea::describe(TypeBuilder<DragArea>& t) {
    t.field("content", &DragArea::content)
        .field("horizontal", &DragArea::horizontal)
        .field("vertical", &DragArea::vertical)
        .field("onBeginDrag", &DragArea::onBeginDrag)
        .field("onEndDrag", &DragArea::onEndDrag)
        .property("dragging", &DragArea::dragging)
        .handler("BeginDrag", &DragArea::BeginDrag)
        .handler("DragX", &DragArea::DragX)
        .handler("EndDrag", &DragArea::EndDrag);
}

Camera* Camera::main() {
    // Tagged objects without a usable camera are passed over, not treated as the answer.
    for (GameObject* o : Object::FindGameObjectsWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace pounce
