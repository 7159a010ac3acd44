// Arbitrary bytes as each small record of the asset pack, chosen by the first byte: a picture's
// sprite sidecar (over a 64 x 64 texture), a font record, and the message project file. Every
// frame a sidecar yields must lie inside its texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/UtilText.h"
#include "fuzz/FuzzInput.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/Texture.h"
#include "platform/tf/TextForge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        TFL_SetMemFuncs([](int32_t n) { return std::malloc(static_cast<size_t>(n)); }, [](void* p) { std::free(p); });
        return true;
    }();
    (void)ready;
    const std::optional<fuzz::Selected> input = fuzz::Select(data, size);
    if (!input) return 0;
    const std::string& body = input->body;
    switch (input->kind % 3) {
        case 0: {
            static const platform::render::TextureRef texture =
                platform::render::Texture::Create(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)).value();
            if (auto frames = platform::render::SpriteSheet::Parse(texture, body)) {
                for (const platform::render::SpriteRef& frame : *frames) {
                    const auto& rect = frame->Rect();
                    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > 64 || rect.y + rect.height > 64) std::abort();
                }
                (void)platform::render::SpriteSheet::SortReadingOrder(*frames);
            }
            break;
        }
        case 1:
            if (auto record = Util::ParseFontRecord(body))
                if (record->index < 0) std::abort();
            break;
        default: {
            // An exact-size copy, so reads past the end are caught.
            std::vector<uint8_t> buffer(body.begin(), body.end());
            void* project = TFL_InitProject(buffer.data(), static_cast<uint32_t>(buffer.size()));
            if (project == nullptr) break;
            for (uint16_t group = 0; group < 4; ++group)
                for (uint16_t tag = 0; tag < 16; ++tag)
                    if (const char* name = TFL_GetTagName(project, group, tag)) (void)std::string(name);
            TFL_CloseProject(project);
            break;
        }
    }
    return 0;
}
