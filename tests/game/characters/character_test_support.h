#pragma once
// Character screens in a few objects: a row of kittens with its buttons, camera and click
// source, and the statics of the character screens back at their start-up values.
#include <string>

#include "engine/game_object.h"
#include "game/characters/example_shop_controller.h"
#include "game_fixture.h"

namespace pounce::testing {

// A carousel of `count` kittens named K0, K1... under "Row", with `extra` fields.
inline std::string rowObjects(const std::string& type, int count, const std::string& extra = "") {
    std::string kittens, list;
    for (int i = 0; i < count; ++i) {
        const std::string n = "K" + std::to_string(i);
        kittens += std::string(i ? ", " : "") + R"({"name": ")" + n +
                   R"(", "components": [{"type": "Renderer", "mainTexture": "kitten_orange"}]})";
        list += std::string(i ? ", " : "") + "\"Row/" + n + "\"";
    }
    const std::string buttons =
        type == "CharacterSelectionController"
            ? R"("LeftBtn": "Ui/Left", "RightBtn": "Ui/Right", "audio_source": "Main Camera",
                 "audioclip": "ui_click", "m_CameraYPosition": 1.5, )"
            : "";
    return R"({"name": "Main Camera", "tag": "MainCamera",
               "components": [{"type": "Camera"}, {"type": "AudioSource"}]},
              {"name": "ViewCamera", "components": [{"type": "Camera"}]},
              {"name": "Row", "components": [{"type": ")" +
           type + R"(", )" + buttons + R"("m_CharacterViewCamera": "ViewCamera",
                "m_CameraDistance": -10, "m_Characters": [)" +
           list + "]" + extra + R"(}], "children": [)" + kittens + R"(]},
              {"name": "Ui", "children": [{"name": "Left"}, {"name": "Right"}]})";
}

class CharacterFixture : public GameFixture {
  protected:
    void SetUp() override {
        game::ExampleShopController::currentSelectedCharacterIndex = 0;
        GameFixture::SetUp();
    }
    void TearDown() override { game::ExampleShopController::currentSelectedCharacterIndex = 0; }
    bool active(const std::string& path) { return find(path)->activeSelf(); }
    glm::vec3 at(const std::string& path) { return find(path)->transform().position(); }
};

}  // namespace pounce::testing
