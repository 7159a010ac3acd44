#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/tf/BinLibtfFileBase.h"

namespace Norvale::TextForge::Lib {

// One document of one language. Without a loaded file every query answers empty and the
// library is not called.
class BinMsgFile final : public BinLibtfFileBase {
public:
    BinMsgFile() = default;
    ~BinMsgFile() override { Dispose(); }

    int32_t GetTextNum() const;
    std::optional<std::string> GetLabel(int32_t index) const;
    int32_t GetTextIndex(std::string_view label) const;
    // The message stream, valid while this handle keeps the file.
    const void* GetText(int32_t index) const;

protected:
    void* InitObject(const void* resource, uint32_t size) override;
    void CloseObject(void* fileObject) override;
};

}  // namespace Norvale::TextForge::Lib
