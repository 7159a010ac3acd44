// Random bytes as a message file: the library must refuse or accept them without reading
// outside the buffer, every answer of an accepted file must stay inside it too, and the tag
// processor must parse every stream the library accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/text/TagProcessorBase.h"
#include "platform/tf/TextForge.h"
#include "platform/tf/TfFormat.h"

namespace {

// Visits every element and keeps nothing.
class NullProcessor final : public core::TagProcessorBase {
protected:
    void ProcessChar(char16_t) override {}
    void ProcessRubyTag(const core::RubyTagInfo&) override {}
    void ProcessFontTag(const core::FontTagInfo&) override {}
    void ProcessSizeTag(const core::SizeTagInfo&) override {}
    void ProcessColorTag(const core::ColorTagInfo&) override {}
    void ProcessPageBreakTag(const core::PageBreakTagInfo&) override {}
    void ProcessCustomTag(const core::CustomTagInfo&) override {}
    void ProcessStart() override {}
    void ProcessEnd() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        TFL_SetMemFuncs([](int32_t n) { return std::malloc(static_cast<size_t>(n)); }, [](void* p) { std::free(p); });
        return true;
    }();
    (void)ready;
    // An exact-size copy, so reads past the end are caught.
    std::vector<uint8_t> buffer(data, data + size);
    void* file = TFL_InitMessage(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (file == nullptr) return 0;
    const int32_t count = TFL_GetTextNum(file);
    char label[platform::tf::LabelBufferSize];
    NullProcessor processor;
    for (int32_t i = 0; i < count && i < 4096; ++i) {
        if (TFL_GetLabelByTextIndex(file, i, label, sizeof label) > 0) (void)TFL_GetTextIndexByLabel(file, label);
        const auto* stream = static_cast<const uint8_t*>(TFL_GetText(file, i));
        if (stream != nullptr) {
            const size_t left = static_cast<size_t>(buffer.data() + buffer.size() - stream);
            if (platform::tf::CheckStream(stream, left).fault != platform::tf::StreamFault::None) std::abort();
            if (!processor.Process(stream, left)) std::abort();
        }
    }
    TFL_CloseMessage(file);
    return 0;
}
