#include "Nuvra/System/Clock.h"

#include <SDL.h>

namespace nuvra::system {

Clock::Clock() { SDL_InitSubSystem(SDL_INIT_TIMER); }

Clock::~Clock() { SDL_QuitSubSystem(SDL_INIT_TIMER); }

unsigned int Clock::getTicks() const { return SDL_GetTicks(); }

void Clock::delay(unsigned int milliseconds) { SDL_Delay(milliseconds); }

}  // namespace nuvra::system
