#pragma once

#include <atomic>
#include <cstdint>

#include "platform/tf/TextForge.h"

namespace Norvale::TextForge::Lib {

// The library's entry points as the app calls them. The memory functions are handed to the
// library before the first call through this class and stay installed for the whole run.
// The table of entry points can be replaced (tests count calls with it); the default table
// is the library linked into the app.
class Libtf {
public:
    static constexpr const char* LibtfDllFileName = "tf";

    using TFLMallocPtr = ::TFLMallocPtr;
    using TFLFreePtr = ::TFLFreePtr;

    struct EntryPoints {
        decltype(&::TFL_SetMemFuncs) SetMemFuncs;
        decltype(&::TFL_InitMessage) InitMessage;
        decltype(&::TFL_CloseMessage) CloseMessage;
        decltype(&::TFL_InitProject) InitProject;
        decltype(&::TFL_CloseProject) CloseProject;
        decltype(&::TFL_GetTextNum) GetTextNum;
        decltype(&::TFL_GetLabelByTextIndex) GetLabelByTextIndex;
        decltype(&::TFL_GetTextIndexByLabel) GetTextIndexByLabel;
        decltype(&::TFL_GetText) GetText;
        decltype(&::TFL_GetTagName) GetTagName;
    };
    static EntryPoints Linked();
    // Installs another table and returns the one it replaces; the new table is given the
    // memory functions at once.
    static EntryPoints Bind(const EntryPoints& entryPoints);

    // Unmanaged memory shared by the app and the library. Alloc gives nothing for a negative
    // size.
    static void* Alloc(int32_t size);
    static void Free(void* ptr);
    // Blocks allocated and not yet freed; for leak checks.
    static int64_t OutstandingBlocks();

    static void* TFL_InitMessage(const void* resource, uint32_t size);
    static void TFL_CloseMessage(void* file);
    static void* TFL_InitProject(const void* resource, uint32_t size);
    static void TFL_CloseProject(void* file);
    static int32_t TFL_GetTextNum(const void* file);
    static int32_t TFL_GetLabelByTextIndex(const void* file, int32_t index, char* label, int32_t labelSize);
    static int32_t TFL_GetTextIndexByLabel(const void* file, const char* label);
    static const void* TFL_GetText(const void* file, int32_t index);
    static const char* TFL_GetTagName(const void* file, uint16_t groupId, uint16_t tagId);

private:
    static const EntryPoints& Table();
};

}  // namespace Norvale::TextForge::Lib
