/*
 * Translates SDL key symbols into the handheld's key codes, through a fixed table for the named
 * keys and by arithmetic for letters and digits. It keeps no state, and keys that match neither
 * give 0.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/KeyCode.h"

#include <SDL.h>

namespace quillet::platform {

int handheldKeyCode(int sym) {
    switch (sym) {
    case SDLK_LEFT:
        return keycode::kLeft;
    case SDLK_UP:
        return keycode::kUp;
    case SDLK_RIGHT:
        return keycode::kRight;
    case SDLK_DOWN:
        return keycode::kDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return keycode::kEnter;
    case SDLK_SPACE:
        return keycode::kSpace;
    case SDLK_DELETE:
        return keycode::kDelete;
    case SDLK_END:
        return keycode::kEnd;
    case SDLK_HOME:
        return keycode::kHome;
    case SDLK_PAGEUP:
        return keycode::kPageUp;
    case SDLK_PAGEDOWN:
        return keycode::kPageDown;
    case SDLK_INSERT:
        return keycode::kInsert;
    case SDLK_TAB:
        return keycode::kTab;
    case SDLK_BACKSPACE:
        return keycode::kBackspace;
    case SDLK_ESCAPE:
        return keycode::kEscape;
    // Only the right Ctrl key is the Action key; the left one ends at 0.
    case SDLK_RCTRL:
        return keycode::kAction;
    case SDLK_F1:
        return keycode::kButtonA;
    case SDLK_F2:
        return keycode::kButtonB;
    case SDLK_F3:
        return keycode::kButtonC;
    case SDLK_F4:
        return keycode::kButtonStart;
    case SDLK_EQUALS:
        return keycode::kPlusKey;
    case SDLK_MINUS:
        return keycode::kMinusKey;
    case SDLK_PERIOD:
        return keycode::kPeriodKey;
    case SDLK_SLASH:
        return keycode::kSlashKey;
    default:
        break;
    }
    // SDL numbers letter keys by their lower-case characters, while the result is the upper-case
    // one: SDLK_c lies 2 above SDLK_a and gives 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    // Covers the main row; the digits of the number pad have symbols outside this range and give
    // 0.
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    return 0;
}

} // namespace quillet::platform
