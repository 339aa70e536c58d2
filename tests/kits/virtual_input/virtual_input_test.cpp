// The virtual input layer: stick axes glide toward their input, the pointer's axes do not.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce::testing {
namespace {

class VirtualInputTest : public GameFixture {
  protected:
    VirtualInputSystem& layer() { return *engine().system<VirtualInputSystem>(); }
};

TEST_F(VirtualInputTest, StickAxesAreSmoothedPointerAxesFollowAtOnce) {
    loadInline(R"({"objects": []})");
    layer().setAxis("Horizontal", 1.0f);
    layer().setAxis("Mouse X", 1.0f);
    layer().setAxis("Mouse Y", -0.5f);
    frames(1);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 1.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse Y"), -0.5f);

    layer().setAxis("Mouse X", 0.0f);
    frames(1);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 6.0f / 60.0f, 1e-5f);
    // Only the pointer's own axes skip the smoothing, not every name that starts alike.
    EXPECT_FALSE(VirtualInputSystem::isPointerAxis("Mousetrap"));
}

}  // namespace
}  // namespace pounce::testing
