// Arbitrary bytes as each of the app's own small files, chosen by the first byte: the permission
// settings (permissions.json), the reminder schedule (notifications.json) and the cloud session
// file. A damaged file must be set aside or ignored, never thrown out of the reader, and a
// session read from the file must name an account.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/device/Notifications.h"
#include "platform/device/Permissions.h"
#include "players/CloudService.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bb-fuzz-device-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::filesystem::path Write(const char* name, const std::string& bytes) {
    const std::filesystem::path file = Folder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::optional<fuzz::Selected> input = fuzz::Select(data, size);
    if (!input) return 0;
    const std::string& body = input->body;
    switch (input->kind % 3) {
        case 0: {
            platform::device::Permissions permissions(Write("permissions.json", body));
            (void)permissions.IsGranted(platform::device::Permission::CAMERA);
            break;
        }
        case 1: {
            static platform::device::Permissions permissions(Folder() / "granted.json");
            platform::device::Notifications schedule(Write("notifications.json", body), permissions);
            (void)schedule.Channels();
            break;
        }
        default:
            if (auto session = players::CloudService::ParseStoredSession(body))
                if (session->uid.empty()) std::abort();
            break;
    }
    return 0;
}
