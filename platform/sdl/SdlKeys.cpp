#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

namespace quillet::platform {

int handheldKeyCode(int sym) {
    switch (sym) {
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_SPACE:
        return 32;
    case SDLK_DELETE:
        return 46;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_INSERT:
        return 45;
    case SDLK_TAB:
        return 9;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_RCTRL:
        return 134;
    case SDLK_F1:
        return 0xC1;
    case SDLK_F2:
        return 0xC2;
    case SDLK_F3:
        return 0xC3;
    case SDLK_F4:
        return 0xC4;
    default:
        break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    return 0;
}

} // namespace quillet::platform
