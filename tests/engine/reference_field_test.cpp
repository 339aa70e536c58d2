// Reference fields read as unset once their target is removed: in code and through the registry
// that scene files and the scenario inspector use.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"

namespace pounce::testing {
namespace {

// One field for each kind of target: an object, a built-in component, an added component and a
// list. Only fields named in describe() can be reached through the registry.
struct Holder : Component {
    Ref<GameObject> target;
    Ref<Transform> where;
    Ref<Text> label;
    std::vector<Ref<GameObject>> many;
    static void describe(TypeBuilder<Holder>& t) {
        t.field("target", &Holder::target)
            .field("where", &Holder::where)
            .field("label", &Holder::label)
            .field("many", &Holder::many);
    }
};

class ReferenceField : public ::testing::Test {
  protected:
    void SetUp() override {
        // gtest builds a new fixture for each test, so the registration runs again every time and
        // info is taken from the latest call.
        info = &Registry::instance().add<Holder>("ReferenceFieldHolder");
        engine.scenes().startEmpty();
        holder = &engine.createObject("holder").addComponent<Holder>();
    }
    // Goes through the registered getter rather than the member, so it yields the Value form of
    // the field. The name must be one from describe(), because the lookup result is dereferenced
    // at once.
    Value read(const char* field) const { return info->field(field)->get(*holder); }

    Engine engine;
    const TypeInfo* info = nullptr;
    Holder* holder = nullptr;
};

TEST_F(ReferenceField, ReadsAsUnsetOnceItsTargetIsRemoved) {
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    GameObject& c = engine.createObject("c");
    Text& text = c.addComponent<Text>();
    holder->target = &a;
    holder->where = &b.transform();
    holder->label = &text;
    holder->many = {&a, &b};

    engine.destroy(&a);
    engine.destroy(&b);
    engine.destroy(&text);  // the component alone: its object stays
    EXPECT_EQ(holder->target, &a) << "removal takes effect at the end of the frame";
    EXPECT_EQ(read("target").refObject(), &a);
    // The removals requested above are carried out within this frame; the checks before it still
    // see the old targets, those after it see none.
    engine.frame();

    EXPECT_EQ(holder->target, nullptr);
    EXPECT_FALSE(holder->target);
    EXPECT_EQ(holder->where.get(), nullptr);
    EXPECT_EQ(holder->label, nullptr);
    // ASSERT stops the test here on a wrong length, which keeps the two index accesses below in
    // range.
    ASSERT_EQ(holder->many.size(), 2u) << "a list keeps its length; its entries read as unset";
    EXPECT_EQ(holder->many[0], nullptr);
    EXPECT_EQ(holder->many[1], nullptr);
    for (const char* f : {"target", "where", "label"})
        EXPECT_TRUE(read(f).isNull()) << f;
    const Value many = read("many");
    ASSERT_TRUE(many.isArray());
    for (const Value& v : many.asArray())
        EXPECT_TRUE(v.isNull());
    // Destroying the Text left its object in place, so the lookup by name still finds it.
    EXPECT_NE(Object::Find("c"), nullptr);
}

TEST_F(ReferenceField, ReadsComparesAndAssignsLikeAPointer) {
    GameObject& a = engine.createObject("a");
    Text& text = a.addComponent<Text>();
    text.text = "hi";
    holder->label = &text;
    EXPECT_EQ(holder->label->text, "hi");
    EXPECT_EQ((*holder->label).text, "hi");
    // Needs an implicit conversion from the reference to a pointer to the component's base class.
    Component* asBase = holder->label;
    EXPECT_EQ(asBase, &text);
    EXPECT_TRUE(holder->label == &text && holder->label != nullptr);
    holder->label = nullptr;
    EXPECT_TRUE(!holder->label);

    // Through the registry, the way a scene file or a script sets it.
    EXPECT_TRUE(info->field("label")->set(*holder, Value::object(&a)));
    EXPECT_EQ(holder->label, &text) << "an object path finds the component on the object";
    EXPECT_TRUE(info->field("where")->set(*holder, Value::object(&a)));
    EXPECT_EQ(holder->where, &a.transform());
    // A component reference reads back as the object that carries it: where holds a's Transform,
    // yet the Value refers to a itself.
    EXPECT_EQ(read("where").refObject(), &a);
    // A null Value is accepted and clears the reference, unlike the two refused values below.
    EXPECT_TRUE(info->field("label")->set(*holder, Value()));
    EXPECT_EQ(holder->label, nullptr);
    EXPECT_FALSE(info->field("label")->set(*holder, Value(3))) << "a number is no reference";
    // The holder's object carries no Text, so there is nothing for the label to refer to and the
    // set reports false.
    EXPECT_FALSE(info->field("label")->set(*holder, Value::object(&holder->gameObject())))
        << "an object without the component";
}

}  // namespace
}  // namespace pounce::testing
