/*
 * Walks a message stream from its first unit to the end unit and turns it into calls on the
 * derived class. Process moves one offset over characters and tags, checking the remaining bytes
 * before each read; system tags go through DispatchSystemTag, which fills a typed record, and
 * other groups are passed on with their raw parameters. Errors come back as a Status and end the
 * walk at once.
 */
#include "core/text/TagProcessorBase.h"

#include <cstdio>
#include <string>

#include "platform/tf/TfFormat.h"

namespace core {
namespace tf = platform::tf;

platform::Status TagProcessorBase::Process(const void* stream, size_t limit) {
    const auto* data = static_cast<const uint8_t*>(stream);
    ProcessStart();
    size_t offset = 0;
    // The offset is captured by reference, so the message gives the start of the unit or tag that
    // failed.
    const auto truncated = [&offset] {
        return platform::Error{"Truncated message stream at byte " + std::to_string(offset)};
    };
    while (true) {
        // The offset never passes the limit, so the subtraction cannot wrap; adding to the offset
        // instead could overflow near the largest limit.
        if (limit - offset < 2) return truncated();
        const uint16_t unit = tf::ReadU16(data + offset);
        if (unit == tf::UnitEnd) {
            ProcessEnd();
            return platform::Status::Ok();
        }
        // The tag's size field has already carried the offset past its parameters, so the closing
        // unit is just skipped.
        if (unit == tf::UnitShiftIn) {
            offset += 2;
            continue;
        }
        if (unit != tf::UnitShiftOut) {
            ProcessChar(static_cast<char16_t>(unit));
            offset += 2;
            continue;
        }
        if (limit - offset < tf::TagHeaderSize) return truncated();
        const uint16_t group = tf::ReadU16(data + offset + 2);
        const uint16_t tag = tf::ReadU16(data + offset + 4);
        const uint16_t size = tf::ReadU16(data + offset + 6);
        if (limit - offset - tf::TagHeaderSize < size) return truncated();
        const uint8_t* params = data + offset + tf::TagHeaderSize;
        if (group == tf::SystemGroup) {
            if (platform::Status status = DispatchSystemTag(tag, params, size); !status) return status;
        } else {
            ProcessCustomTag(CustomTagInfo(group, tag, std::vector<uint8_t>(params, params + size)));
        }
        offset += tf::TagHeaderSize + size;
    }
}

platform::Status TagProcessorBase::DispatchSystemTag(uint16_t tag, const uint8_t* params, uint16_t size) {
    // The ruby, font and size cases read params without looking at size, so this check must come
    // first.
    const tf::StreamFault fault = tf::CheckSystemTag(tag, params, size);
    if (fault == tf::StreamFault::UnknownSystemTag)
        return platform::Error{"Unkwon System Tag ID : " + std::to_string(tag)};
    if (fault != tf::StreamFault::None)
        return platform::Error{"Short parameters for system tag " + std::to_string(tag)};
    switch (tag) {
        case tf::TagRuby: {
            RubyTagInfo info;
            info.ParentLength = tf::ReadU16(params);
            const uint16_t count = tf::ReadU16(params + 2);
            // Three characters a byte cover two digits and a separator: E3 81 82 becomes
            // "E3-81-82", 8 characters within the 9 reserved.
            info.Ruby.reserve(count * 3);
            for (uint16_t i = 0; i < count; ++i) {
                char pair[4];
                std::snprintf(pair, sizeof pair, "%02X", params[4 + i]);
                if (i > 0) info.Ruby += '-';
                info.Ruby += pair;
            }
            ProcessRubyTag(info);
            break;
        }
        case tf::TagFont: {
            FontTagInfo info;
            info.Index = tf::ReadU16(params);
            ProcessFontTag(info);
            break;
        }
        case tf::TagSize: {
            SizeTagInfo info;
            info.Size = tf::ReadU16(params);
            ProcessSizeTag(info);
            break;
        }
        case tf::TagColor: {
            // With any other size the operation is still called, with index and colour at zero.
            ColorTagInfo info;
            if (size == 2) info.Index = tf::ReadU16(params);
            if (size == 4) info.Color = {params[0], params[1], params[2], params[3]};
            ProcessColorTag(info);
            break;
        }
        // Whatever passed the check and has no case above is reported as a page break, so a new
        // system tag needs its own case.
        default: ProcessPageBreakTag(PageBreakTagInfo{}); break;
    }
    return platform::Status::Ok();
}

}  // namespace core
