#pragma once
// The desktop keyboard standing in for the handheld's keys.

namespace quillet::platform {

// The handheld's key code for an SDL key (SDL_Keycode), or 0 for keys the program does not know.
int handheldKeyCode(int sdlKey);

} // namespace quillet::platform
