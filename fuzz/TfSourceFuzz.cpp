// Random bytes as a message source: the compiler must refuse them with errors that hold no NUL
// (each is printed whole), or give a message file that the library accepts and whose every
// stream reads to its end inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/tf/TextForge.h"
#include "platform/tf/TfFormat.h"
#include "tools/tfc/TfCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        TFL_SetMemFuncs([](int32_t n) { return std::malloc(static_cast<size_t>(n)); }, [](void* p) { std::free(p); });
        return true;
    }();
    (void)ready;
    tools::TfCompiler compiler;
    tools::TfCompiler::Document document =
        compiler.CompileDocument(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.txt");
    for (const std::string& error : document.errors)
        if (error.find('\0') != std::string::npos) std::abort();
    if (!document.errors.empty()) return 0;
    void* file = TFL_InitMessage(document.bytes.data(), static_cast<uint32_t>(document.bytes.size()));
    if (file == nullptr) std::abort();
    if (TFL_GetTextNum(file) != static_cast<int32_t>(document.labels.size())) std::abort();
    for (int32_t i = 0; i < TFL_GetTextNum(file); ++i) {
        const auto* stream = static_cast<const uint8_t*>(TFL_GetText(file, i));
        if (stream == nullptr) std::abort();
        const size_t left = static_cast<size_t>(document.bytes.data() + document.bytes.size() - stream);
        if (platform::tf::CheckStream(stream, left).fault != platform::tf::StreamFault::None) std::abort();
    }
    TFL_CloseMessage(file);
    return 0;
}
