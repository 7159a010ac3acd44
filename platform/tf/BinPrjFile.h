#pragma once

#include <cstdint>
#include <string>

#include "platform/tf/BinLibtfFileBase.h"

namespace Norvale::TextForge::Lib {

// The message project file: the names of custom tags.
class BinPrjFile final : public BinLibtfFileBase {
public:
    BinPrjFile() = default;
    ~BinPrjFile() override { Dispose(); }

    // The empty text when the file is not loaded or has no such tag.
    std::string GetTagName(uint16_t groupId, uint16_t tagId) const;

protected:
    void* InitObject(const void* resource, uint32_t size) override;
    void CloseObject(void* fileObject) override;
};

}  // namespace Norvale::TextForge::Lib
