// The desktop host: opens a window when a display is present (offscreen otherwise) and runs
// frames at 60 per second until the window closes. "--headless --frames N" runs N frames and exits.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Log.h"

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    }
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            platform::Log::Error(std::string("cannot start video: ") + SDL_GetError());
            return 1;
        }
    }
    SDL_Window* window = SDL_CreateWindow("Brightbrush", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720, SDL_WINDOW_RESIZABLE);
    bool running = window != nullptr;
    for (long frame = 0; running && (frames < 0 || frame < frames); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        if (!headless) SDL_Delay(16);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
