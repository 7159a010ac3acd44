/*
 * Loads an asset through one shared loader function, lets the subclass turn the bytes into a
 * library object, and releases both in the reverse order.
 */
#include "platform/tf/BinLibtfFileBase.h"

#include <cstring>
#include <limits>

#include "platform/tf/Libtf.h"

namespace Norvale::TextForge::Lib {
namespace {

LoadResource& Loader() {
    static LoadResource loader;
    return loader;
}

}  // namespace

void BinLibtfFileBase::SetLoadResourceFunc(LoadResource loader) { Loader() = std::move(loader); }

ResourceBuffer BinLibtfFileBase::CopyToBuffer(std::span<const uint8_t> bytes) {
    // Alloc takes a signed 32-bit size, so a larger length would not survive the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return {};
    void* buffer = Libtf::Alloc(static_cast<int32_t>(bytes.size()));
    if (buffer == nullptr) return {};
    std::memcpy(buffer, bytes.data(), bytes.size());
    return {buffer, static_cast<uint32_t>(bytes.size())};
}

void BinLibtfFileBase::Load(std::string_view assetKey) {
    Release();
    // Loading makes a disposed handle usable again, even when no loader is set or the asset is
    // missing.
    disposedValue = false;
    if (!Loader()) return;
    const ResourceBuffer buffer = Loader()(assetKey);
    resourceFilePtr = buffer.data;
    resourceFileSize = buffer.size;
    // If InitObject returns null, the buffer stays held until the next Release, but IsFileLoaded
    // is false.
    if (resourceFilePtr != nullptr) FileObjectPtr = InitObject(resourceFilePtr, resourceFileSize);
}

void BinLibtfFileBase::Dispose() {
    if (disposedValue) return;
    Release();
    disposedValue = true;
}

void BinLibtfFileBase::Release() {
    if (FileObjectPtr != nullptr) {
        CloseObject(FileObjectPtr);
        FileObjectPtr = nullptr;
    }
    if (resourceFilePtr != nullptr) {
        Libtf::Free(resourceFilePtr);
        resourceFilePtr = nullptr;
        resourceFileSize = 0;
    }
}

}  // namespace Norvale::TextForge::Lib
