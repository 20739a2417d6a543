/*
 * Both cursors are made once and freed at the end, and SDL is asked to change the look only when
 * it differs from the last one wanted.
 */
#include "runtime/Pointer.h"

#include <SDL.h>

namespace kelvarro {

Pointer::Pointer()
    : handCursor_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)),
      arrowCursor_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {}

Pointer::~Pointer() {
    if (handCursor_)
        SDL_FreeCursor(handCursor_);
    if (arrowCursor_)
        SDL_FreeCursor(arrowCursor_);
}

void Pointer::showHand(bool hand) {
    if (hand == hand_)
        return;
    hand_ = hand;
    if (SDL_Cursor* cursor = hand ? handCursor_ : arrowCursor_)
        SDL_SetCursor(cursor);
}

}  // namespace kelvarro
