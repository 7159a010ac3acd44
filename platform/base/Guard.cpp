/*
 * Turns the exception being handled into text and logs such text with its context.
 */
#include "platform/base/Guard.h"

#include <exception>

#include "platform/base/Log.h"

namespace platform {

std::string CurrentExceptionText() {
    try {
        // Rethrown to learn its type; with no exception in flight this ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

void LogThrow(std::string_view context, std::string_view text) {
    Log::Error(std::string(context) + " threw: " + std::string(text));
}

}  // namespace platform
