#pragma once
// Draws the HUD's slotted widgets with Dear ImGui, each in a small window of its own where its
// slot puts it (so the world between them keeps the pointer): texts on dark chips with their
// caption or glyph before them, round thumb buttons with a glyph, bars with their caption beside
// the fill (never over it), icons. Also the glyphs themselves, for the window's own controls.
#include <string>
#include <vector>

#include <imgui.h>

#include "view/ui_layout.h"
#include "view/ui_painter.h"

namespace pounce::view {

// A small picture drawn in `colour` within a square of side `size` centred on `centre`: coin,
// gun, claws, jump, run, reload, switch, pause, auto, grenade, pickup. False for a name it does
// not know (nothing is drawn).
// The generator's icon of that name, fitted into a square of `size` at `centre` and tinted; a
// dark picture gets a pale disc behind it so that it reads on the HUD. False when there is none.
bool drawPicture(ImDrawList* dl, const std::string& name, ImVec2 centre, float size, ImU32 tint);
bool drawGlyph(ImDrawList* dl, const std::string& glyph, ImVec2 centre, float size, ImU32 colour);

// A round thumb button as the HUD draws it, pressed or not, with its glyph or else its label.
void drawRoundButton(ImDrawList* dl, const Rect& r, const std::string& glyph,
                     const std::string& label, bool held, bool enabled);

void drawHud(const UiPanel& hud, float scale, bool interactive, bool faded,
             std::vector<UiAction>& actions);

}  // namespace pounce::view
