// An animator's parameters by name, as scripts read them.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

TEST(Animator, ParametersReadByNameThoughSetById) {
    registerEngineTypes();
    Engine engine;
    engine.scenes().startEmpty();
    auto& a = engine.createObject("Kitten").addComponent<Animator>();
    const int jump = Animator::StringToHash("Jump");
    a.SetFloat("Speed", 0.5f);
    a.SetFloat(Animator::StringToHash("Direction"), -1.0f);
    a.SetTrigger(jump);
    a.SetTrigger(jump);
    a.SetFloat(12345, 2.0f);  // an id no name was hashed to

    const Value floats = a.typeInfo()->field("floats")->get(a);
    ASSERT_TRUE(floats.isRecord());
    // An id without a known name is shown as # and its number. The keys come out in text order,
    // with # before the letters, not in the order they were set.
    EXPECT_EQ(floats.toString(), "{#12345: 2, Direction: -1, Speed: 0.5}");
    EXPECT_EQ(floats.asRecord().find("Speed")->asNumber(), 0.5);
    EXPECT_EQ(floats.asRecord().find("Jump"), nullptr);
    const Value triggers = a.typeInfo()->field("triggers")->get(a);
    // Two SetTrigger calls read back as 2, so the field gives a count and not a flag.
    EXPECT_EQ(triggers.asRecord().find("Jump")->asInt(), 2);
    // The field can't be written, even with the record it has just returned.
    EXPECT_FALSE(a.typeInfo()->field("floats")->set(a, floats));
}

}  // namespace
}  // namespace pounce
