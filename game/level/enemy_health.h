#pragma once
// Shows an enemy's health bar only while the camera is near, turned toward the camera.
#include "engine/component.h"
#include "engine/describe.h"

namespace pounce::game {

class EnemyHealth : public Component {
  public:
    Ref<GameObject> Healthbar;
    Ref<GameObject> Player;  // the object tagged "MainCamera", found at the first frame

    static constexpr float kShowDistance = 20.0f;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<EnemyHealth>& t);

  private:
    Handle<GameObject> camera_;  // the camera belongs to the scene, not to this enemy
};

}  // namespace pounce::game
