/*
 * Answers text and label queries on a message file by passing them to the library, after checking
 * that a file is loaded.
 */
#include "platform/tf/BinMsgFile.h"

#include "platform/tf/Libtf.h"
#include "platform/tf/TfFormat.h"

namespace Norvale::TextForge::Lib {

void* BinMsgFile::InitObject(const void* resource, uint32_t size) { return Libtf::TFL_InitMessage(resource, size); }

void BinMsgFile::CloseObject(void* fileObject) { Libtf::TFL_CloseMessage(fileObject); }

int32_t BinMsgFile::GetTextNum() const { return IsFileLoaded() ? Libtf::TFL_GetTextNum(FileObjectPtr) : 0; }

std::optional<std::string> BinMsgFile::GetLabel(int32_t index) const {
    if (!IsFileLoaded()) return std::nullopt;
    char label[platform::tf::LabelBufferSize];
    const int32_t length =
        Libtf::TFL_GetLabelByTextIndex(FileObjectPtr, index, label, static_cast<int32_t>(sizeof label));
    // Only lengths from 1 to one less than the buffer size count as a label, so the string below
    // never reads past the buffer.
    if (length <= 0 || length >= static_cast<int32_t>(sizeof label)) return std::nullopt;
    return std::string(label, static_cast<size_t>(length));
}

int32_t BinMsgFile::GetTextIndex(std::string_view label) const {
    if (!IsFileLoaded()) return -1;
    // The library takes a zero-terminated label; one with a zero inside can match nothing.
    if (label.find('\0') != std::string_view::npos) return -1;
    // A string_view need not end in a zero, so the label is copied to get one.
    const std::string terminated(label);
    return Libtf::TFL_GetTextIndexByLabel(FileObjectPtr, terminated.c_str());
}

const void* BinMsgFile::GetText(int32_t index) const {
    return IsFileLoaded() ? Libtf::TFL_GetText(FileObjectPtr, index) : nullptr;
}

}  // namespace Norvale::TextForge::Lib
