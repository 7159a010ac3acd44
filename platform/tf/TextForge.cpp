/*
 * Opens compiled message and project buffers and answers lookups in them without copying their
 * contents. An Init call checks the buffer in full, then allocates a small object of pointers into
 * it, using the function pair that TFL_SetMemFuncs stored for the whole library. The getters check
 * their own arguments but follow the file's offsets without testing them again, so a new offset in
 * the format needs its check in the Init path. Label and tag lookups are binary searches and
 * depend on the order those checks enforce.
 */
#include "platform/tf/TextForge.h"

#include <cstring>
#include <new>

#include "platform/tf/TfFormat.h"

using namespace platform::tf;

namespace {

TFLMallocPtr gMalloc = nullptr;
TFLFreePtr gFree = nullptr;

// The header's offsets already turned into pointers, so lookups need not read the header. The
// buffer is not owned: closing frees this record alone.
struct MessageObject {
    const uint8_t* base;
    uint32_t textCount;
    const uint8_t* entries;
    const uint8_t* sorted;
    const uint8_t* labels;
    const uint8_t* streams;
};

struct ProjectObject {
    const uint8_t* tags;
    uint32_t tagCount;
    const uint8_t* names;
};

// The Close calls hand the memory straight to gFree and run no destructor, so T must stay
// trivially destructible.
template <typename T>
T* NewObject() {
    // gFree is required as well, or an object could be made that Close has no means to release.
    if (gMalloc == nullptr || gFree == nullptr) return nullptr;
    void* memory = gMalloc(static_cast<int32_t>(sizeof(T)));
    return memory ? new (memory) T{} : nullptr;
}

// A section [offset, offset + size) lies inside the file and after its header.
bool SectionFits(uint64_t offset, uint64_t size, uint64_t headerSize, uint64_t total) {
    // Testing offset against total first keeps the subtraction from wrapping. With total 100, a
    // section at 80 of size 30 fails because 30 > 20; an empty section at 100 passes.
    return offset >= headerSize && offset <= total && size <= total - offset;
}

struct Label {
    const uint8_t* bytes;
    uint16_t length;
};

Label LabelOf(const MessageObject& file, uint32_t index) {
    const uint8_t* entry = file.entries + static_cast<size_t>(index) * MessageEntrySize;
    return {file.labels + ReadU32(entry), ReadU16(entry + 8)};
}

// Orders by unsigned bytes, and when one label is a prefix of the other the shorter comes first:
// "ab" before "abc". The file's sorted index must use this same order or the search misses labels.
int CompareLabels(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
    const size_t common = aLength < bLength ? aLength : bLength;
    const int byBytes = std::memcmp(a, b, common);
    if (byBytes != 0) return byBytes;
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

bool CheckHeader(const uint8_t* data, uint32_t size, const char (&magic)[4], uint32_t headerSize) {
    // The size test comes first, so the reads after it, and the callers' reads of the remaining
    // header fields, stay inside the buffer. Requiring the recorded total to equal size refuses
    // both cut-off files and files with extra bytes.
    return size >= headerSize && std::memcmp(data, magic, 4) == 0 && ReadU16(data + 4) == FormatVersion &&
           ReadU16(data + 6) == headerSize && ReadU32(data + 8) == size;
}

bool CheckMessageFile(const uint8_t* data, uint32_t size, MessageObject& out) {
    if (!CheckHeader(data, size, MessageMagic, MessageHeaderSize)) return false;
    const uint32_t count = ReadU32(data + 12);
    const uint32_t entriesOffset = ReadU32(data + 16);
    const uint32_t sortedOffset = ReadU32(data + 20);
    const uint32_t labelsOffset = ReadU32(data + 24);
    const uint32_t labelsSize = ReadU32(data + 28);
    const uint32_t streamsOffset = ReadU32(data + 32);
    const uint32_t streamsSize = ReadU32(data + 36);
    // The products are taken in 64 bits because count comes from the file: 0x40000000 * 4 would
    // wrap to 0 in 32 bits and let a huge index pass as empty.
    if (!SectionFits(entriesOffset, uint64_t{count} * MessageEntrySize, MessageHeaderSize, size) ||
        !SectionFits(sortedOffset, uint64_t{count} * 4, MessageHeaderSize, size) ||
        !SectionFits(labelsOffset, labelsSize, MessageHeaderSize, size) ||
        !SectionFits(streamsOffset, streamsSize, MessageHeaderSize, size))
        return false;
    // Filled before the loops because LabelOf works on it. If a later check fails the pointers
    // remain set, so a caller must use out only after true.
    out = {data, count, data + entriesOffset, data + sortedOffset, data + labelsOffset, data + streamsOffset};

    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = out.entries + static_cast<size_t>(i) * MessageEntrySize;
        const uint32_t labelOffset = ReadU32(entry);
        const uint32_t streamOffset = ReadU32(entry + 4);
        const uint16_t labelLength = ReadU16(entry + 8);
        if (labelLength == 0 || labelLength > MaxLabelLength) return false;
        // With labelsSize 5, offset 3 and length 1 the sum is 4 and passes, leaving byte 4 for the
        // terminator; length 2 is refused.
        if (uint64_t{labelOffset} + labelLength >= labelsSize) return false;  // room for the terminator
        const uint8_t* label = out.labels + labelOffset;
        if (label[labelLength] != 0 || std::memchr(label, 0, labelLength) != nullptr) return false;
        // Keeps the subtraction below from wrapping. The stream may run up to the end of the
        // section; its end unit, not the next entry's offset, decides where it stops.
        if (streamOffset >= streamsSize) return false;
        if (CheckStream(out.streams + streamOffset, streamsSize - streamOffset).fault != StreamFault::None)
            return false;
    }

    // Strictly increasing labels: no duplicates, and every slot names a different message.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = ReadU32(out.sorted + static_cast<size_t>(i) * 4);
        if (index >= count) return false;
        if (i == 0) continue;
        // The previous slot's index passed the range test on the preceding turn, so LabelOf can
        // follow it.
        const Label previous = LabelOf(out, ReadU32(out.sorted + static_cast<size_t>(i - 1) * 4));
        const Label current = LabelOf(out, index);
        if (CompareLabels(previous.bytes, previous.length, current.bytes, current.length) >= 0) return false;
    }
    return true;
}

bool CheckProjectFile(const uint8_t* data, uint32_t size, ProjectObject& out) {
    if (!CheckHeader(data, size, ProjectMagic, ProjectHeaderSize)) return false;
    const uint32_t count = ReadU32(data + 12);
    const uint32_t tagsOffset = ReadU32(data + 16);
    const uint32_t namesOffset = ReadU32(data + 20);
    const uint32_t namesSize = ReadU32(data + 24);
    if (!SectionFits(tagsOffset, uint64_t{count} * ProjectTagSize, ProjectHeaderSize, size) ||
        !SectionFits(namesOffset, namesSize, ProjectHeaderSize, size))
        return false;
    out = {data + tagsOffset, count, data + namesOffset};
    uint32_t previousKey = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* tag = out.tags + static_cast<size_t>(i) * ProjectTagSize;
        const uint32_t key = (uint32_t{ReadU16(tag)} << 16) | ReadU16(tag + 2);
        // The first key is exempt because group 0, tag 0 packs to 0, which equals the initial
        // previousKey.
        if (i > 0 && key <= previousKey) return false;
        previousKey = key;
        const uint32_t nameOffset = ReadU32(tag + 4);
        // The terminator must lie within the names section, since TFL_GetTagName returns a bare
        // pointer with no length. An empty name passes.
        if (nameOffset >= namesSize || std::memchr(out.names + nameOffset, 0, namesSize - nameOffset) == nullptr)
            return false;
    }
    return true;
}

}  // namespace

extern "C" {

void TFL_SetMemFuncs(TFLMallocPtr pMalloc, TFLFreePtr pFree) {
    // Close uses whichever gFree is set at that moment, so the pair should not change while
    // objects from an earlier pair are open.
    gMalloc = pMalloc;
    gFree = pFree;
}

void* TFL_InitMessage(const void* pResource, uint32_t nResourceSize) {
    if (pResource == nullptr) return nullptr;
    // The check fills a local copy, so a refused buffer costs no allocation and needs no cleanup.
    MessageObject checked{};
    if (!CheckMessageFile(static_cast<const uint8_t*>(pResource), nResourceSize, checked)) return nullptr;
    MessageObject* file = NewObject<MessageObject>();
    if (file != nullptr) *file = checked;
    return file;
}

void TFL_CloseMessage(void* pFile) {
    if (pFile != nullptr && gFree != nullptr) gFree(pFile);
}

void* TFL_InitProject(const void* pResource, uint32_t nResourceSize) {
    if (pResource == nullptr) return nullptr;
    ProjectObject checked{};
    if (!CheckProjectFile(static_cast<const uint8_t*>(pResource), nResourceSize, checked)) return nullptr;
    ProjectObject* file = NewObject<ProjectObject>();
    if (file != nullptr) *file = checked;
    return file;
}

void TFL_CloseProject(void* pFile) {
    if (pFile != nullptr && gFree != nullptr) gFree(pFile);
}

int32_t TFL_GetTextNum(const void* pFile) {
    if (pFile == nullptr) return 0;
    return static_cast<int32_t>(static_cast<const MessageObject*>(pFile)->textCount);
}

int32_t TFL_GetLabelByTextIndex(const void* pFile, int32_t nTextIndex, char* labelName, int32_t nLabelBufferSize) {
    if (pFile == nullptr || labelName == nullptr || nTextIndex < 0) return 0;
    const auto& file = *static_cast<const MessageObject*>(pFile);
    if (static_cast<uint32_t>(nTextIndex) >= file.textCount) return 0;
    const Label label = LabelOf(file, static_cast<uint32_t>(nTextIndex));
    // Equality is refused too, since the terminator needs a byte: a label of 5 bytes needs a
    // buffer of 6. Negative sizes also fail here, and labelName is left untouched.
    if (nLabelBufferSize <= label.length) return 0;
    std::memcpy(labelName, label.bytes, label.length);
    labelName[label.length] = '\0';
    return label.length;
}

int32_t TFL_GetTextIndexByLabel(const void* pFile, const char* labelName) {
    if (pFile == nullptr || labelName == nullptr) return -1;
    const auto& file = *static_cast<const MessageObject*>(pFile);
    // Looking one byte past the limit tells a label of 255 bytes from a longer one without
    // scanning the rest of it.
    const size_t length = strnlen(labelName, MaxLabelLength + 1);
    if (length == 0 || length > MaxLabelLength) return -1;
    const auto* wanted = reinterpret_cast<const uint8_t*>(labelName);
    uint32_t low = 0;
    uint32_t high = file.textCount;
    // If the label exists, its slot lies in [low, high). The result is the message index stored in
    // the slot, not the slot: with the index 1, 0 for "b" and "ab", "b" is found in slot 1 and
    // returns 0.
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint32_t index = ReadU32(file.sorted + static_cast<size_t>(middle) * 4);
        const Label label = LabelOf(file, index);
        const int order = CompareLabels(label.bytes, label.length, wanted, length);
        if (order == 0) return static_cast<int32_t>(index);
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return -1;
}

const void* TFL_GetText(const void* pFile, int32_t nTextIndex) {
    if (pFile == nullptr || nTextIndex < 0) return nullptr;
    const auto& file = *static_cast<const MessageObject*>(pFile);
    if (static_cast<uint32_t>(nTextIndex) >= file.textCount) return nullptr;
    const uint8_t* entry = file.entries + static_cast<size_t>(nTextIndex) * MessageEntrySize;
    // Points into the caller's buffer, so it stays valid after TFL_CloseMessage for as long as
    // that buffer lives.
    return file.streams + ReadU32(entry + 4);
}

const char* TFL_GetTagName(const void* pFile, uint16_t nGroupId, uint16_t nTagId) {
    if (pFile == nullptr) return nullptr;
    const auto& file = *static_cast<const ProjectObject*>(pFile);
    // Packed the same way as in CheckProjectFile, so comparing keys follows the file's tag order.
    const uint32_t wanted = (uint32_t{nGroupId} << 16) | nTagId;
    uint32_t low = 0;
    uint32_t high = file.tagCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint8_t* tag = file.tags + static_cast<size_t>(middle) * ProjectTagSize;
        const uint32_t key = (uint32_t{ReadU16(tag)} << 16) | ReadU16(tag + 2);
        if (key == wanted) return reinterpret_cast<const char*>(file.names + ReadU32(tag + 4));
        if (key < wanted) low = middle + 1;
        else high = middle;
    }
    return nullptr;
}

}  // extern "C"
