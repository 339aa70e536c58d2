// The registry refuses, at registration, what would let one describe function silently shadow
// another: a type name taken by another C++ type, and a field, static or handler named twice.
#include "engine/registry.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pounce {
namespace {

// Speedy takes the name "Speedy" first and is then registered again under it, so it stands both
// for the same type coming back and for the holder that keeps Other out.
struct Speedy : Component {
    float speed = 1.0f;
    int lives = 3;
    void Go() {}
    static void describe(TypeBuilder<Speedy>& t) {
        t.field("speed", &Speedy::speed).field("lives", &Speedy::lives).handler("Go", &Speedy::Go);
    }
};

// Declares no describe, since the case that uses it expects a refusal over the name alone.
struct Other : Component {};

struct Gem {
    int price = 0;
    int weight = 0;
    static void describe(RecordBuilder<Gem>& b) {
        // The repeated name points at two different members, so if one entry hid the other,
        // "price" could read or write the weight.
        b.name("Gem").field("price", &Gem::price).field("price", &Gem::weight);
    }
};
struct Purse : Component {
    std::vector<Gem> gems;
    // Purse names nothing twice itself. Its registration must still fail, because the element type
    // of the list is a record whose own describe repeats a field.
    static void describe(TypeBuilder<Purse>& t) { t.field("gems", &Purse::gems); }
};

// A type whose describe is whatever the case gives.
struct Described : Component {
    float a = 0.0f;
    float b = 0.0f;
    inline static int best = 0;
    inline static int worst = 0;
    void go() {}
    void stop() {}
    void goTo(int) {}
    // describe is static and gets nothing but the builder, so the case hands its function over
    // through this static. It must be set before Described is registered: calling an empty
    // std::function throws std::bad_function_call, which refusal does not catch.
    inline static std::function<void(TypeBuilder<Described>&)> with;
    static void describe(TypeBuilder<Described>& t) { with(t); }
};
struct Shadow : Component {
    float speed = 1.0f;
    float currentSpeed() const { return speed; }
    static void describe(TypeBuilder<Shadow>& t) {
        t.field("speed", &Shadow::speed)
            .property("speed", &Shadow::currentSpeed);  // a property is a field by another road
    }
};

// The message a registration is refused with, or "registered".
template <class T>
std::string refusal(Registry& registry, const std::string& name) {
    // Only RegistrationError becomes text; another exception passes through and fails the test. A
    // registration that goes through returns a word that matches no expected message, so a missing
    // refusal shows up as a plain mismatch.
    try {
        registry.add<T>(name);
        return "registered";
    } catch (const RegistrationError& e) {
        return e.what();
    }
}

TEST(RegistryTest, RefusesEachKindOfDuplicateNamingItsNames) {
    struct Case {
        const char* what;
        std::function<void(TypeBuilder<Described>&)> describe;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a field named twice",
         [](auto& t) { t.field("speed", &Described::a).field("speed", &Described::b); },
         "Mover declares the field \"speed\" twice"},
        {"two fields named twice: the one that repeats first",
         [](auto& t) {
             // The third call is the first to repeat a name, so the message must name "z",
             // although "a" is repeated too and comes first in the alphabet.
             t.field("z", &Described::a)
                 .field("a", &Described::b)
                 .field("z", &Described::a)
                 .field("a", &Described::b);
         },
         "Mover declares the field \"z\" twice"},
        {"a handler named twice",
         [](auto& t) { t.handler("Go", &Described::go).handler("Go", &Described::stop); },
         "Mover declares the handler \"Go\" twice"},
        {"a handler named twice with different arguments",
         [](auto& t) { t.handler("Go", &Described::go).handler("Go", &Described::goTo); },
         "Mover declares the handler \"Go\" twice"},
        {"a static named twice",
         [](auto& t) {
             t.staticField("best", &Described::best).staticField("best", &Described::worst);
         },
         "Mover declares the static \"best\" twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case keeps the name "Mover" and the type Described free of
        // whatever the case before did with them.
        Registry registry;
        Described::with = c.describe;
        EXPECT_EQ(refusal<Described>(registry, "Mover"), c.message);
        EXPECT_EQ(registry.find("Mover"), nullptr) << "a refused type must not be half there";
    }
}

TEST(RegistryTest, ANameTakenByAnotherTypeIsRefusedAndTheSameTypeAgainIsTheSameEntry) {
    Registry registry;
    // The entry is held by reference and compared by address below, so these checks also need it
    // to stay in place through the later calls to add.
    TypeInfo& first = registry.add<Speedy>("Speedy");
    EXPECT_EQ(&registry.add<Speedy>("Speedy"), &first);  // registering twice is harmless
    // The message spells both C++ types with their namespaces, the anonymous one included, so
    // renaming or moving these structs changes the expected text.
    EXPECT_EQ(refusal<Other>(registry, "Speedy"),
              "the component type \"Speedy\" cannot be registered for "
              "pounce::(anonymous namespace)::Other: the name is taken by "
              "pounce::(anonymous namespace)::Speedy");
    EXPECT_EQ(registry.find("Speedy"), &first);
    // The lookup by C++ type must come up empty as well: the refused Other may not be reachable by
    // its type while the name still leads to Speedy.
    EXPECT_EQ(registry.find(typeid(Other)), nullptr);
}

TEST(RegistryTest, AFieldAndAPropertyOfOneNameAndARecordsRepeatedFieldAreRefused) {
    Registry registry;
    EXPECT_EQ(refusal<Shadow>(registry, "Shadow"), "Shadow declares the field \"speed\" twice");
    EXPECT_EQ(refusal<Purse>(registry, "Purse"),
              "the record Gem declares the field \"price\" twice");
}

// A component whose Component part does not start the object: every access the registry hands
// out must still land on the member its describe named.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
// The order of the bases matters: Padding comes first and has data and a virtual destructor of its
// own, which pushes the Component part away from the start of the object.
struct Offset : Padding, Component {
    float speed = 1.5f;
    std::vector<int> counts{1, 2};
    Event hit;
    int level_ = 2;
    std::string said;
    inline static int best = 7;
    int level() const { return level_; }
    void setLevel(int l) { level_ = l; }
    float doubled() const { return speed * 2.0f; }
    void say(std::string s) { said = s; }
    void reset() { said = "reset"; }
    static void describe(TypeBuilder<Offset>& t) {
        t.field("speed", &Offset::speed)
            .field("counts", &Offset::counts)
            .field("hit", &Offset::hit)
            .property("level", &Offset::level, &Offset::setLevel)
            .property("doubled", &Offset::doubled)
            .staticField("best", &Offset::best)
            .handler("Say", &Offset::say)
            .handler("Reset", &Offset::reset);
    }
};

TEST(RegistryTest, FieldsPropertiesStaticsAndHandlersReachTheirMembers) {
    Registry registry;
    const TypeInfo& info = registry.add<Offset>("Offset");
    Offset o;
    Component& c = o;
    // Makes sure the premise holds. If both addresses were equal, the checks below would pass even
    // for accessors that never adjust the pointer.
    ASSERT_NE(static_cast<void*>(&c), static_cast<void*>(&o));

    EXPECT_FLOAT_EQ(static_cast<float>(info.field("speed")->get(c).asNumber()), 1.5f);
    EXPECT_TRUE(info.field("speed")->set(c, Value(4.0)));
    // Text does not fit a float field, so set answers false, and the next line shows that speed
    // still has the 4.0 written just before.
    EXPECT_FALSE(info.field("speed")->set(c, Value(std::string("fast"))));
    EXPECT_EQ(o.speed, 4.0f);
    // Setting a list replaces it: the {1, 2} from the initializer is gone and only 5, 6, 7 remain.
    EXPECT_TRUE(info.field("counts")->set(c, Value(Value::Array{Value(5), Value(6), Value(7)})));
    EXPECT_EQ(o.counts, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(info.field("counts")->get(c).asArray().size(), 3u);
    EXPECT_EQ(info.field("counts")->type.element->kind, FieldKind::Int);

    // The address is compared, not a value, which proves that the accessor found the member inside
    // this very object. For a field that is no event the accessor itself is empty, as the next
    // line checks.
    EXPECT_EQ(info.field("hit")->event(c), &o.hit);
    EXPECT_FALSE(info.field("speed")->event);
    EXPECT_FALSE(info.field("hit")->set(c, Value(1)));

    EXPECT_EQ(info.field("level")->get(c).asInt(), 2);
    EXPECT_TRUE(info.field("level")->set(c, Value(9)));
    EXPECT_EQ(o.level_, 9);
    // Worked out on reading from the speed set above: 4.0 * 2 = 8.0.
    EXPECT_FLOAT_EQ(static_cast<float>(info.field("doubled")->get(c).asNumber()), 8.0f);
    EXPECT_FALSE(info.field("doubled")->set(c, Value(1.0))) << "a property without a setter";

    // A static is read and written without an object, unlike the fields above, which take the
    // component.
    EXPECT_EQ(info.staticField("best")->get().asInt(), 7);
    EXPECT_TRUE(info.staticField("best")->set(Value(3)));
    EXPECT_EQ(Offset::best, 3);

    info.handler("Say")->call(c, Value(std::string("hello")));
    EXPECT_EQ(o.said, "hello");
    // Handlers are called with one Value whatever they take; reset has no parameter, so an empty
    // Value is passed.
    info.handler("Reset")->call(c, Value());
    EXPECT_EQ(o.said, "reset");

    // create hands over ownership through the Component base, and the dynamic_cast confirms that a
    // whole Offset stands behind it.
    const std::unique_ptr<Component> made = info.create();
    EXPECT_NE(dynamic_cast<Offset*>(made.get()), nullptr);
}

}  // namespace
}  // namespace pounce
