#pragma once

#include <cstddef>
#include <cstdint>

// Layout of the compiled message files. Every number is little-endian; offsets are bytes from
// the start of the file. Both files record their own total size and a version.
//
// Message file (one document of one language):
//   header (MessageHeaderSize bytes): magic "TFBT", u16 version, u16 header size, u32 total
//   size, u32 text count, u32 entries offset, u32 sorted-index offset, u32 labels offset,
//   u32 labels size, u32 streams offset, u32 streams size
//   entries: per message in source order u32 label offset (into labels), u32 stream offset
//   (into streams), u16 label length (1..MaxLabelLength), u16 reserved 0
//   sorted index: u32 message index per message, ordered by label bytes (strictly increasing)
//   labels: zero-terminated UTF-8 labels
//   streams: the message streams, each ending with the unit 0x0000
//
// Project file:
//   header (ProjectHeaderSize bytes): magic "TFBP", u16 version, u16 header size, u32 total
//   size, u32 tag count, u32 tags offset, u32 names offset, u32 names size
//   tags: per tag u16 group, u16 tag, u32 name offset (into names), strictly increasing by
//   (group, tag)
//   names: zero-terminated UTF-8 names
namespace platform::tf {

inline constexpr char MessageMagic[4] = {'T', 'F', 'B', 'T'};
inline constexpr char ProjectMagic[4] = {'T', 'F', 'B', 'P'};
inline constexpr uint16_t FormatVersion = 1;
inline constexpr uint32_t MessageHeaderSize = 40;
inline constexpr uint32_t MessageEntrySize = 12;
inline constexpr uint32_t ProjectHeaderSize = 28;
inline constexpr uint32_t ProjectTagSize = 8;
// Labels are read into a 256-byte buffer, terminator included.
inline constexpr uint32_t MaxLabelLength = 255;
inline constexpr uint32_t LabelBufferSize = MaxLabelLength + 1;

// Stream elements.
inline constexpr uint16_t UnitEnd = 0x0000;
inline constexpr uint16_t UnitShiftOut = 0x000E;  // a tag follows
inline constexpr uint16_t UnitShiftIn = 0x000F;   // tag end, skipped
inline constexpr uint32_t TagHeaderSize = 8;      // unit, group, tag, parameter size

// System tags (group 0).
inline constexpr uint16_t SystemGroup = 0;
inline constexpr uint16_t TagRuby = 0;
inline constexpr uint16_t TagFont = 1;
inline constexpr uint16_t TagSize = 2;
inline constexpr uint16_t TagColor = 3;
inline constexpr uint16_t TagPageBreak = 4;
inline constexpr uint16_t LastSystemTag = TagPageBreak;
// The group the compiler gives placeholders ("{Name}").
inline constexpr uint16_t PlaceholderGroup = 1;

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Why a stream does not parse, or None.
enum class StreamFault { None, Truncated, UnknownSystemTag, BadTagParams };

// Whether a system tag is known and its `size` parameter bytes hold what its record reads.
StreamFault CheckSystemTag(uint16_t tag, const uint8_t* params, uint16_t size);

struct StreamCheck {
    StreamFault fault = StreamFault::None;
    size_t offset = 0;   // where the fault is, or the size including the end unit
    uint16_t tagId = 0;  // the offending system tag id
};

// Walks one message stream within [data, data + size) up to its end unit.
StreamCheck CheckStream(const uint8_t* data, size_t size);

}  // namespace platform::tf
