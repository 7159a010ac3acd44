#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The records a message stream's tags are read into (little-endian parameter bytes).
struct ITagInfo {
    virtual ~ITagInfo() = default;
    virtual uint16_t TagGroup() const = 0;
    virtual uint16_t Tag() const = 0;
};

struct TFLColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;
};

struct RubyTagInfo final : ITagInfo {
    uint16_t TagGroup() const override { return 0; }
    uint16_t Tag() const override { return 0; }
    // Units of the base text the reading stands over.
    uint16_t ParentLength = 0;
    // The reading's bytes as upper-case hexadecimal pairs joined by "-".
    std::string Ruby;
};

struct FontTagInfo final : ITagInfo {
    uint16_t TagGroup() const override { return 0; }
    uint16_t Tag() const override { return 1; }
    uint16_t Index = 0;
};

struct SizeTagInfo final : ITagInfo {
    uint16_t TagGroup() const override { return 0; }
    uint16_t Tag() const override { return 2; }
    uint16_t Size = 0;
};

// Two parameter bytes carry a colour index, four a colour; any other count sets neither.
struct ColorTagInfo final : ITagInfo {
    uint16_t TagGroup() const override { return 0; }
    uint16_t Tag() const override { return 3; }
    uint16_t Index = 0;
    TFLColor Color;
};

struct PageBreakTagInfo final : ITagInfo {
    uint16_t TagGroup() const override { return 0; }
    uint16_t Tag() const override { return 4; }
};

struct CustomTagInfo final : ITagInfo {
    CustomTagInfo(uint16_t group, uint16_t tag, std::vector<uint8_t> params)
        : Params(std::move(params)), group_(group), tag_(tag) {}
    uint16_t TagGroup() const override { return group_; }
    uint16_t Tag() const override { return tag_; }
    std::vector<uint8_t> Params;

private:
    uint16_t group_;
    uint16_t tag_;
};

}  // namespace core
