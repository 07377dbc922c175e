/*
 * Holds SDL's video and the GL library open, with no matching release here.
 */
#include "apps/player/VideoDriver.h"

#include <SDL.h>

void KeepVideoDriverLoaded() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_GL_LoadLibrary(nullptr);
    }
}
