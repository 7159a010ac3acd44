#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/text/TagInfo.h"
#include "platform/base/Result.h"

namespace core {

// Parses one message stream (16-bit little-endian units: characters, tags after 0x000E, the
// tag end 0x000F, the end 0x0000) and calls one operation per character and per kind of tag.
class TagProcessorBase {
public:
    virtual ~TagProcessorBase() = default;

    // Reads at most `limit` bytes. A stream that runs past the limit, carries an unknown system
    // tag or a system tag too short for its record stops with an error; the operations called
    // up to then have run, and ProcessEnd is not called.
    platform::Status Process(const void* stream, size_t limit = std::numeric_limits<size_t>::max());

protected:
    virtual void ProcessChar(char16_t c) = 0;
    virtual void ProcessRubyTag(const RubyTagInfo& tag) = 0;
    virtual void ProcessFontTag(const FontTagInfo& tag) = 0;
    virtual void ProcessSizeTag(const SizeTagInfo& tag) = 0;
    virtual void ProcessColorTag(const ColorTagInfo& tag) = 0;
    virtual void ProcessPageBreakTag(const PageBreakTagInfo& tag) = 0;
    virtual void ProcessCustomTag(const CustomTagInfo& tag) = 0;
    virtual void ProcessStart() = 0;
    virtual void ProcessEnd() = 0;

private:
    platform::Status DispatchSystemTag(uint16_t tag, const uint8_t* params, uint16_t size);
};

}  // namespace core
