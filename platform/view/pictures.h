#pragma once
// The generator's icons (assets/icons/NAME.png), as textures the HUD and the menus draw: a
// weapon's picture on its button, the kittens' faces on the strip, the coin beside the balance;
// and its textures (assets/textures/NAME.png), that repeat, for the models' fur and the grounds.
// Each is read the first time it is asked for, in the window's GL context; a file that is missing
// leaves the caller to draw its own glyph, and one that is not a PNG is a content error, told once.
#include <cstdint>
#include <memory>
#include <string>

namespace pounce::view {

struct Picture {
    std::uint32_t texture = 0;  // a GL texture name
    int width = 0;
    int height = 0;
    bool dark = false;  // mostly dark ink (a gun's metal): drawn on a pale backing over dark HUD
};

class Pictures {
  public:
    // `assetDir` holds icons/ and textures/; empty: no pictures, every caller draws its glyph.
    explicit Pictures(std::string assetDir);
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The icon of that name in any case ("ShotGun" is the Shotgun), or of the name without a
    // trailing "_icon" ("coin_icon" is the coin); null when there is none.
    const Picture* icon(const std::string& name);
    // The texture of exactly that name, repeating, with its smaller copies made for a sampler
    // that reads them; null when there is none.
    const Picture* texture(const std::string& name);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a PNG's bytes into RGBA pixels; false and a reason when they are not a PNG picture.
bool decodePng(const std::string& bytes, int& width, int& height, std::string& rgba,
               std::string& error);

// The window's pictures while it is open, for the painters; null when there are none.
Pictures* activePictures();
void setActivePictures(Pictures* pictures);

}  // namespace pounce::view
