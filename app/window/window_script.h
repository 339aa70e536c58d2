#pragma once
// Scenario commands for a script run in the window. They send window events, which the window
// takes from the end of the next frame on (a click's release a frame later, a drag over four
// frames), the way a person's clicks and keys arrive:
//
//   window click OBJ             a left click at the middle of the widget drawn for OBJ
//   window drag OBJ DX DY        a drag from the middle of OBJ's widget by DX, DY pixels
//   window key down|up NAME      a key (A, W, Space, LeftShift, N, Escape...)
//   window mouse down|up BUTTON  a mouse button (left, middle, right) at the pointer
//   window point X Y             the pointer moves to pixel (X, Y)
//   window finger down|move|up ID X Y   a finger of the touch screen at pixel (X, Y)
//   window pad attach|detach     a virtual game controller plugged in or pulled out
//   window pad button down|up NAME, window pad axis NAME VALUE   its buttons and sticks
//   window pad focus OBJ         stops with exit 1 unless the pad's menu focus is on OBJ
//   window shows OBJ             stops with exit 1 unless OBJ's widget was drawn in the last frame
//   window hides OBJ             stops with exit 1 if it was
//   screenshot FILE              draws a picture now and writes it as a PNG (and its layout)

namespace pounce::script {
class Runner;
}
namespace pounce::view {
class View;
}

namespace pounce::app {

void addWindowCommands(script::Runner& runner, view::View& view);

}  // namespace pounce::app
