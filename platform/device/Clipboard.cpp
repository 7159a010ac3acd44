/*
 * Puts text on SDL's clipboard, or in a mutex-guarded string when video is down or SDL refuses it;
 * reading chooses its source anew on each call.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/base/Log.h"

namespace platform::device {
namespace {

std::mutex memoryMutex;
std::string memoryText;

}  // namespace

Clipboard::Store Clipboard::SetText(std::string_view text) {
    // SDL expects a terminated string, which a string_view does not guarantee.
    const std::string copy(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(copy.c_str()) == 0) return Store::SYSTEM;
    std::lock_guard lock(memoryMutex);
    memoryText = copy;
    Log::Info("no system clipboard without video; the text is kept in the app's memory");
    return Store::MEMORY;
}

std::string Clipboard::Text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        // The buffer belongs to the caller and must go back through SDL's own allocator.
        SDL_free(text);
        return result;
    }
    std::lock_guard lock(memoryMutex);
    return memoryText;
}

}  // namespace platform::device
