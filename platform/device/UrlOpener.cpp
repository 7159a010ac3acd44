/*
 * Checks a web address and hands it to an external opener program. Open runs Validate first and,
 * if that passes, starts the command that CommandFor builds. The command is shared by the whole
 * process behind commandMutex and can be replaced through SetCommand.
 */
#include "platform/device/UrlOpener.h"

#include <cctype>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/device/Process.h"

namespace platform::device {
namespace {

std::mutex commandMutex;
std::vector<std::string> command{"xdg-open"};

// Only text is lowered, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

Status UrlOpener::Validate(std::string_view url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return Error{"the address contains a space or a control character"};
    }
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return Error{"only http and https addresses can be opened"};
    const std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    const size_t at = authority.rfind('@');
    const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (hostPort.empty() || hostPort.front() == ':') return Error{"the address has no host"};
    return Status::Ok();
}

Status UrlOpener::Open(std::string_view url) {
    if (Status valid = Validate(url); !valid) {
        Log::Warning("not opening \"" + std::string(url) + "\": " + valid.error());
        return valid;
    }
    return Process::StartDetached(CommandFor(url));
}

void UrlOpener::SetCommand(std::vector<std::string> newCommand) {
    std::lock_guard lock(commandMutex);
    command = std::move(newCommand);
}

std::vector<std::string> UrlOpener::CommandFor(std::string_view url) {
    // The copy is made under the lock, so the process starts without holding it.
    std::lock_guard lock(commandMutex);
    std::vector<std::string> argv = command;
    argv.emplace_back(url);
    return argv;
}

}  // namespace platform::device
