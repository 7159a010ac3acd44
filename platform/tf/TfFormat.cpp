/*
 * Walks a message stream unit by unit and reports its length or its first fault. CheckStream skips
 * text and tags, passing the parameters of group 0 tags to CheckSystemTag; tags of other groups
 * need only fit in the remaining bytes.
 */
#include "platform/tf/TfFormat.h"

namespace platform::tf {

StreamFault CheckSystemTag(uint16_t tag, const uint8_t* params, uint16_t size) {
    switch (tag) {
        case TagRuby:  // parent length, ruby byte count, the ruby bytes
            // The ruby bytes follow 4 fixed bytes, so a count of 6 needs a size of at least 10.
            // Surplus bytes are accepted.
            return size >= 4 && 4u + ReadU16(params + 2) <= size ? StreamFault::None : StreamFault::BadTagParams;
        case TagFont:
        case TagSize: return size >= 2 ? StreamFault::None : StreamFault::BadTagParams;
        case TagColor:
        case TagPageBreak: return StreamFault::None;
        default: return StreamFault::UnknownSystemTag;
    }
}

StreamCheck CheckStream(const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (true) {
        // Each advance was checked against the remaining bytes, so offset cannot pass size and the
        // subtraction cannot wrap.
        if (size - offset < 2) return {StreamFault::Truncated, offset, 0};
        const uint16_t unit = ReadU16(data + offset);
        if (unit == UnitEnd) return {StreamFault::None, offset + 2, 0};
        if (unit != UnitShiftOut) {
            offset += 2;
            continue;
        }
        if (size - offset < TagHeaderSize) return {StreamFault::Truncated, offset, 0};
        const uint16_t group = ReadU16(data + offset + 2);
        const uint16_t tag = ReadU16(data + offset + 4);
        const uint16_t paramSize = ReadU16(data + offset + 6);
        if (size - offset - TagHeaderSize < paramSize) return {StreamFault::Truncated, offset, 0};
        if (group == SystemGroup) {
            const StreamFault fault = CheckSystemTag(tag, data + offset + TagHeaderSize, paramSize);
            if (fault != StreamFault::None) return {fault, offset, tag};
        }
        // Three parameter bytes advance by 11, so later units may start at odd offsets.
        offset += TagHeaderSize + paramSize;
    }
}

}  // namespace platform::tf
