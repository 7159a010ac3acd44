/*
 * Holds the app-wide requests in process-wide atomics that the setters write and the host polls.
 * The screen-awake flag alone is also pushed on to SDL, through ApplyScreenSaver.
 */
#include "platform/device/Application.h"

#include <SDL.h>

#include <atomic>

namespace platform::device {
namespace {

std::atomic<bool> quitRequested{false};
std::atomic<int> targetFrameRate{Application::DefaultFrameRate};
std::atomic<bool> keepScreenAwake{false};

}  // namespace

void Application::Quit() { quitRequested = true; }

bool Application::QuitRequested() { return quitRequested; }

void Application::ResetQuit() { quitRequested = false; }

void Application::SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond; }

int Application::TargetFrameRate() { return targetFrameRate; }

void Application::SetKeepScreenAwake(bool awake) {
    keepScreenAwake = awake;
    ApplyScreenSaver();
}

bool Application::KeepScreenAwake() { return keepScreenAwake; }

void Application::ApplyScreenSaver() {
    // The flag is already stored when this returns early, so a call made once video is up still
    // applies it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (keepScreenAwake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace platform::device
