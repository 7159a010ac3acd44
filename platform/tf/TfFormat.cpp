#include "platform/tf/TfFormat.h"

namespace platform::tf {

int32_t MinSystemTagParams(uint16_t tag) {
    switch (tag) {
        case TagRuby: return 4;  // parent length, ruby byte count
        case TagFont:
        case TagSize: return 2;
        case TagColor:
        case TagPageBreak: return 0;
        default: return -1;
    }
}

StreamCheck CheckStream(const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (true) {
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
            const int32_t minimum = MinSystemTagParams(tag);
            if (minimum < 0) return {StreamFault::UnknownSystemTag, offset, tag};
            if (paramSize < minimum) return {StreamFault::BadTagParams, offset, tag};
            if (tag == TagRuby && 4u + ReadU16(data + offset + TagHeaderSize + 2) > paramSize)
                return {StreamFault::BadTagParams, offset, tag};
        }
        offset += TagHeaderSize + paramSize;
    }
}

}  // namespace platform::tf
