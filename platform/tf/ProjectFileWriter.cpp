/*
 * Serialises custom tag names into the file that TFL_GetTagName searches. Add gathers them in a
 * map, and Build sizes the sections, writes the header, then walks the map once to fill tag
 * records and name bytes together. The map's ascending keys supply the strictly increasing order
 * CheckProjectFile demands, so no sort is needed.
 */
#include "platform/tf/ProjectFileWriter.h"

#include <algorithm>

#include "platform/tf/TfFormat.h"

namespace platform::tf {
namespace {

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void ProjectFileWriter::Add(uint16_t group, uint16_t tag, std::string name) {
    // With the group in the high half, integer order equals (group, tag) order.
    names_[(uint32_t{group} << 16) | tag] = std::move(name);
}

std::vector<uint8_t> ProjectFileWriter::Build() const {
    const uint32_t count = static_cast<uint32_t>(names_.size());
    uint32_t namesSize = 0;
    for (const auto& entry : names_) namesSize += static_cast<uint32_t>(entry.second.size()) + 1;
    const uint32_t tagsOffset = ProjectHeaderSize;
    const uint32_t namesOffset = tagsOffset + count * ProjectTagSize;
    const uint32_t total = namesOffset + namesSize;

    std::vector<uint8_t> out(total, 0);
    std::copy(std::begin(ProjectMagic), std::end(ProjectMagic), out.begin());
    out[4] = static_cast<uint8_t>(FormatVersion);
    out[5] = static_cast<uint8_t>(FormatVersion >> 8);
    out[6] = static_cast<uint8_t>(ProjectHeaderSize);
    out[7] = static_cast<uint8_t>(ProjectHeaderSize >> 8);
    PutU32(out, 8, total);
    PutU32(out, 12, count);
    PutU32(out, 16, tagsOffset);
    PutU32(out, 20, namesOffset);
    PutU32(out, 24, namesSize);

    size_t tagAt = tagsOffset;
    uint32_t nameAt = 0;
    for (const auto& [key, name] : names_) {
        // The halves swap because a little-endian u32 stores its low half first: key 0x00010002
        // becomes 0x00020001, written as 01 00 02 00.
        PutU32(out, tagAt, ((key >> 16) & 0xFFFF) | ((key & 0xFFFF) << 16));  // u16 group, u16 tag
        PutU32(out, tagAt + 4, nameAt);
        std::copy(name.begin(), name.end(), out.begin() + namesOffset + nameAt);
        nameAt += static_cast<uint32_t>(name.size()) + 1;
        tagAt += ProjectTagSize;
    }
    return out;
}

}  // namespace platform::tf
