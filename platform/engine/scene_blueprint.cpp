/*
 * Turns checked blueprints into game objects, in slices that a caller can spread over frames. A
 * builder first flattens the object tree into a depth-first list, then walks that list twice: one
 * pass creates objects with their components, the next sets the field values, with references
 * looked up by position in the list. Literals are held as plain data with their text in an arena,
 * and become run-time values during the second pass. The finished roots stay with the builder
 * until moveInto hands them to a scene.
 */
#include "engine/scene_blueprint.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace pounce {

std::string_view arenaText(std::string_view text, BlueprintArena& arena) {
    // Empty text takes no room: its data is null and its size 0, which value() still makes an
    // empty string.
    if (text.empty()) return {};
    // No terminator is stored, so readers must go by the size.
    char* room = static_cast<char*>(arena.allocate(text.size(), 1));
    std::memcpy(room, text.data(), text.size());
    return {room, text.size()};
}

LiteralBlueprint LiteralBlueprint::ofText(std::string_view text, BlueprintArena& arena) {
    LiteralBlueprint out;
    out.kind = Kind::Text;
    const std::string_view kept = arenaText(text, arena);
    out.text = {kept.data(), static_cast<std::uint32_t>(kept.size()), 0};
    return out;
}

LiteralBlueprint LiteralBlueprint::of(const Value& v, BlueprintArena& arena) {
    LiteralBlueprint out;
    if (v.isBool()) return of(v.asBool());
    if (v.isInt()) return ofInt(v.asInt());
    if (v.isFloat()) return ofFloat(v.asNumber());
    if (v.isString()) return ofText(v.asString(), arena);
    if (v.isVec3()) return of(v.asVec3());
    if (v.isVec4()) return of(v.asVec4());
    // Only a reference to an asset alone can be a literal. One that names an object or component
    // matches nothing here and comes out as the None literal.
    if (v.isRef() && v.asRef().asset && !v.asRef().object && !v.asRef().component)
        return of(v.asRef().asset);
    if (v.isEnum()) {
        out = ofText(v.asEnum().name, arena);
        // ofText has just set the kind to Text and the number to 0, so both are put right after
        // the call.
        out.kind = Kind::Enum;
        out.text.value = v.asEnum().value;
    }
    return out;
}

Value LiteralBlueprint::value() const {
    switch (kind) {
        case Kind::None:
            return Value();
        case Kind::Bool:
            return boolean;
        case Kind::Int:
            return integer;
        case Kind::Float:
            return number;
        case Kind::Text:
            return std::string(text.data, text.size);
        case Kind::Vec3:
            return glm::vec3(vector[0], vector[1], vector[2]);
        case Kind::Vec4:
            return glm::vec4(vector[0], vector[1], vector[2], vector[3]);
        case Kind::Asset:
            return Value::asset(asset);
        case Kind::Enum:
            return EnumValue{text.value, std::string(text.data, text.size)};
    }
    return Value();
}

namespace {
// An object's index is the length of the list when it is reached, so a parent comes before its
// children. Root A with children B and C, where B holds D, gives the order A, B, D, C and the
// parents -1, 0, 1, 0. The list points into the blueprint, which must therefore stay alive while
// it is used.
void flatten(const ObjectBlueprint& o, int parent, std::vector<const ObjectBlueprint*>& order,
             std::vector<int>& parents) {
    const int me = static_cast<int>(order.size());
    order.push_back(&o);
    parents.push_back(parent);
    for (const auto& c : o.children)
        flatten(c, me, order, parents);
}
}  // namespace

// Takes no share in the blueprint: the caller must keep it until step has finished. The other
// constructor holds its tree through keepAlive_.
BlueprintBuilder::BlueprintBuilder(const SceneBlueprint& blueprint) {
    for (const auto& r : blueprint.roots)
        flatten(r, -1, order_, parentIndex_);
    objects_.reserve(order_.size());
}

BlueprintBuilder::BlueprintBuilder(std::shared_ptr<const ObjectBlueprint> root)
    : keepAlive_(std::move(root)) {
    flatten(*keepAlive_, -1, order_, parentIndex_);
    objects_.reserve(order_.size());
}

void BlueprintBuilder::moveInto(Scene& scene) {
    for (auto& r : roots_) {
        // Taken before the move empties r. A root wakes here only if the scene already runs;
        // otherwise goLive wakes it later with the others.
        GameObject* raw = r.get();
        scene.adoptRoot(std::move(r));
        if (scene.live()) raw->wake();
    }
    roots_.clear();
}

std::vector<GameObject*> BlueprintBuilder::roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

float BlueprintBuilder::fraction() const {
    if (order_.empty() || phase_ == Phase::Done) return 1.0f;
    // Each object counts twice, once for each pass. With 10 objects, 4 of them through the second
    // pass, this is (10 + 4) / 20 = 0.7. An empty blueprint has returned 1 above, which avoids a
    // division by zero.
    const std::size_t doneUnits = (phase_ == Phase::Objects ? 0 : order_.size()) + next_;
    return static_cast<float>(doneUnits) / static_cast<float>(2 * order_.size());
}

// Recurses through arrays and records, keeping the order of their items. An object index outside
// the list gives an empty Value, and so do listeners, which step adds to an event instead.
Value resolveValue(const ValueBlueprint& v, const std::vector<GameObject*>& objects) {
    switch (v.kind) {
        case ValueBlueprint::Kind::Literal:
            return v.literal.value();
        case ValueBlueprint::Kind::ObjectRef:
            return v.object >= 0 && v.object < static_cast<int>(objects.size())
                       ? Value::object(objects[v.object])
                       : Value();
        case ValueBlueprint::Kind::Array: {
            Value::Array out;
            out.reserve(v.items.size());
            for (const auto& i : v.items)
                out.push_back(resolveValue(i, objects));
            return out;
        }
        case ValueBlueprint::Kind::Record: {
            Value::Record out;
            out.names.assign(v.names.begin(), v.names.end());
            out.values.reserve(v.items.size());
            for (const auto& i : v.items)
                out.values.push_back(resolveValue(i, objects));
            return out;
        }
        case ValueBlueprint::Kind::Listeners:
            return Value();
    }
    return Value();
}

// Each object costs one unit per pass and each change of phase one more, so n objects take 2n + 2
// units: 3 objects need 8. Fields wait for the second pass because they may refer to objects that
// come later in the order.
bool BlueprintBuilder::step(int budget) {
    while (budget-- > 0 && phase_ != Phase::Done) {
        if (next_ >= order_.size()) {
            phase_ = phase_ == Phase::Objects ? Phase::Fields : Phase::Done;
            next_ = 0;
            continue;
        }
        const ObjectBlueprint& blueprint = *order_[next_];
        if (phase_ == Phase::Objects) {
            const int p = parentIndex_[next_];
            GameObject* obj = nullptr;
            if (p < 0) {
                roots_.push_back(std::make_unique<GameObject>(std::string(blueprint.name)));
                obj = roots_.back().get();
            } else {
                // The parent stands earlier in the list, so its object is already there.
                obj = &objects_[p]->createChild(std::string(blueprint.name));
            }
            obj->setTag(std::string(blueprint.tag));
            obj->setLayer(blueprint.layer);
            obj->transform().setLocalPosition(blueprint.position);
            obj->transform().setLocalRotation(quatFromEuler(blueprint.rotation));
            obj->transform().setLocalScale(blueprint.scale);
            obj->SetActive(blueprint.active);
            for (const auto& cs : blueprint.components) {
                auto c = cs.type->create();
                c->setEnabled(cs.enabled);
                obj->addComponent(std::move(c), cs.type->phases);
            }
            objects_.push_back(obj);
        } else {
            GameObject* obj = objects_[next_];
            for (std::size_t ci = 0; ci < blueprint.components.size(); ++ci) {
                const ComponentBlueprint& cs = blueprint.components[ci];
                // Relies on the first pass having added the components in blueprint order, with
                // none inserted or removed since.
                Component& comp = *obj->components()[ci];
                for (const auto& [field, value] : cs.fields) {
                    if (value.kind == ValueBlueprint::Kind::Listeners) {
                        // Listeners are added to the field's event rather than assigned; a field
                        // that yields no event is skipped.
                        Event* ev = field->event ? field->event(comp) : nullptr;
                        if (!ev) continue;
                        for (const auto& l : value.listeners)
                            ev->addPersistent({Handle<GameObject>(objects_[l.target]),
                                               std::string(l.component), std::string(l.handler),
                                               l.arg.value()});
                        continue;
                    }
                    field->set(comp, resolveValue(value, objects_));
                }
            }
        }
        ++next_;
    }
    return phase_ == Phase::Done;
}

}  // namespace pounce
