#pragma once
// The mouse pointer's look: a hand over something that can be pressed, else
// the arrow. Without a mouse (headless, the dummy driver) it does nothing.
struct SDL_Cursor;

namespace kelvarro {

class Pointer {
  public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void showHand(bool hand);

  private:
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    bool hand_ = false;
};

}  // namespace kelvarro
