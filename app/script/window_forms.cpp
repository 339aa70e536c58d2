/*
 * Holds the table of commands that exist only in the window and tells whether a name is one of
 * them. The names are taken from the table's own syntax texts, so a new entry is recognized
 * without another list to keep.
 */
#include "script/window_forms.h"

namespace pounce::script {

const std::vector<Form>& windowForms() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. An entry gives the syntax, what it does and an example.
    static const std::vector<Form> forms = {
        {"window click OBJ", "a left click at the middle of the widget drawn for OBJ",
         "window click Canvas/MainPanel/Play"},
        {"window drag OBJ DX DY", "a drag from the middle of OBJ's widget by DX, DY pixels",
         "window drag Canvas/Strip -480 0"},
        {"window key down|up NAME", "a key of the window (A, W, Space, LeftShift, N, Escape...)",
         "window key down W"},
        {"window mouse down|up left|middle|right", "a mouse button at the pointer",
         "window mouse down left"},
        {"window point X Y", "the pointer moves to pixel (X, Y)", "window point 640 360"},
        {"window shows OBJ", "fails (exit 1) unless OBJ's widget was drawn in the last frame",
         "window shows Canvas/TopBar/Coins"},
        {"window hides OBJ", "fails (exit 1) if OBJ's widget was drawn in the last frame",
         "window hides Canvas/Maps/Map1"},
        {"screenshot FILE",
         "draws the window now and writes it as a PNG, with its widgets' rectangles, the "
         "on-screen controls drawn and the camera in FILE.layout.json",
         "screenshot main_menu.png"},
    };
    return forms;
}

bool isWindowCommand(const std::string& name) {
    // "window key down|up NAME" is cut to "window". A syntax without a space would be compared
    // whole, since find then gives npos.
    for (const Form& f : windowForms())
        if (f.syntax.substr(0, f.syntax.find(' ')) == name) return true;
    return false;
}

}  // namespace pounce::script
