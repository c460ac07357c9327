// start-floor: the least a player can do to show a picture, for bench/start-side-by-side.sh to measure
// against: one bare SDL2 window of 640x480 filled with a colour (RRGGBB, the first argument), then waiting
// until it is closed or ended. It draws into the window's own image, as the player does on X11.
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const unsigned Colour = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 16)) : 0;
  // The window's own image, as the player asks for on X11, not an accelerated renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* Window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  if (Window == nullptr) return 1;
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);
  SDL_FillRect(Surface, nullptr,
               SDL_MapRGB(Surface->format, Colour >> 16, (Colour >> 8) & 255, Colour & 255));
  SDL_UpdateWindowSurface(Window);
  for (SDL_Event Event; SDL_WaitEvent(&Event);) {
    if (Event.type == SDL_QUIT) break;
    if (Event.type == SDL_WINDOWEVENT && Event.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(Window);
  }
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
