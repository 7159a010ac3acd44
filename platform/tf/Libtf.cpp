/*
 * Sends each library call through a replaceable table of function pointers and supplies the memory
 * functions that the library and the app share. The wrappers reach the table through Table(),
 * which hands over those functions before the first call. Alloc and Free keep a common count of
 * live blocks, so a block from one must go back through the other.
 */
#include "platform/tf/Libtf.h"

#include <cstdlib>

namespace Norvale::TextForge::Lib {
namespace {

// Atomic, so the count stays right if blocks are allocated and freed on different threads; it
// orders no other data, so relaxed access is enough.
std::atomic<int64_t> gOutstanding{0};

// Constant-initialised and trivially destructible, so handles released during static
// destruction still reach the library.
constinit Libtf::EntryPoints gTable{&::TFL_SetMemFuncs,         &::TFL_InitMessage,         &::TFL_CloseMessage,
                                    &::TFL_InitProject,         &::TFL_CloseProject,        &::TFL_GetTextNum,
                                    &::TFL_GetLabelByTextIndex, &::TFL_GetTextIndexByLabel, &::TFL_GetText,
                                    &::TFL_GetTagName};
bool gMemFuncsGiven = false;

}  // namespace

// Built afresh from the linked functions, so it gives the default table even while another one is
// bound.
Libtf::EntryPoints Libtf::Linked() {
    return {&::TFL_SetMemFuncs,  &::TFL_InitMessage, &::TFL_CloseMessage,        &::TFL_InitProject,
            &::TFL_CloseProject, &::TFL_GetTextNum,  &::TFL_GetLabelByTextIndex, &::TFL_GetTextIndexByLabel,
            &::TFL_GetText,      &::TFL_GetTagName};
}

Libtf::EntryPoints Libtf::Bind(const EntryPoints& entryPoints) {
    // Copied before the overwrite, so a caller can pass the result back to Bind to restore the
    // earlier table.
    const EntryPoints previous = gTable;
    gTable = entryPoints;
    gTable.SetMemFuncs(&Libtf::Alloc, &Libtf::Free);
    gMemFuncsGiven = true;
    return previous;
}

const Libtf::EntryPoints& Libtf::Table() {
    // Done on first use, not at start-up; Bind sets the flag too, so a bound table is not given
    // the functions twice.
    if (!gMemFuncsGiven) {
        gTable.SetMemFuncs(&Libtf::Alloc, &Libtf::Free);
        gMemFuncsGiven = true;
    }
    return gTable;
}

void* Libtf::Alloc(int32_t size) {
    if (size < 0) return nullptr;
    // malloc(0) may return null, which would look like a failure, so size 0 asks for one byte.
    void* block = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
    // Failed allocations are not counted, and Free ignores null, so the two stay in balance.
    if (block != nullptr) gOutstanding.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Libtf::Free(void* ptr) {
    if (ptr == nullptr) return;
    gOutstanding.fetch_sub(1, std::memory_order_relaxed);
    std::free(ptr);
}

int64_t Libtf::OutstandingBlocks() { return gOutstanding.load(std::memory_order_relaxed); }

void* Libtf::TFL_InitMessage(const void* resource, uint32_t size) { return Table().InitMessage(resource, size); }
void Libtf::TFL_CloseMessage(void* file) { Table().CloseMessage(file); }
void* Libtf::TFL_InitProject(const void* resource, uint32_t size) { return Table().InitProject(resource, size); }
void Libtf::TFL_CloseProject(void* file) { Table().CloseProject(file); }
int32_t Libtf::TFL_GetTextNum(const void* file) { return Table().GetTextNum(file); }
int32_t Libtf::TFL_GetLabelByTextIndex(const void* file, int32_t index, char* label, int32_t labelSize) {
    return Table().GetLabelByTextIndex(file, index, label, labelSize);
}
int32_t Libtf::TFL_GetTextIndexByLabel(const void* file, const char* label) {
    return Table().GetTextIndexByLabel(file, label);
}
const void* Libtf::TFL_GetText(const void* file, int32_t index) { return Table().GetText(file, index); }
const char* Libtf::TFL_GetTagName(const void* file, uint16_t groupId, uint16_t tagId) {
    return Table().GetTagName(file, groupId, tagId);
}

}  // namespace Norvale::TextForge::Lib
