#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace Norvale::TextForge::Lib {

// A file's bytes in unmanaged memory (Libtf::Alloc), as the library reads them.
struct ResourceBuffer {
    void* data = nullptr;
    uint32_t size = 0;
};

// Turns a message asset (by key) into a resource buffer; an empty buffer when there is none.
using LoadResource = std::function<ResourceBuffer(std::string_view assetKey)>;

// A handle of one library file. It owns the resource buffer and the library's object made
// from it; the object points into the buffer, so the object is closed first.
class BinLibtfFileBase {
public:
    BinLibtfFileBase() = default;
    BinLibtfFileBase(const BinLibtfFileBase&) = delete;
    BinLibtfFileBase& operator=(const BinLibtfFileBase&) = delete;
    // Subclasses release in their own destructor, while CloseObject still reaches them.
    virtual ~BinLibtfFileBase() = default;

    // Releases what the handle holds, then reads the asset and hands it to the library.
    void Load(std::string_view assetKey);
    // Releases what the handle holds; a second call does nothing.
    void Dispose();

    bool IsFileLoaded() const { return FileObjectPtr != nullptr; }
    bool IsDisposed() const { return disposedValue; }
    uint32_t ResourceSize() const { return resourceFileSize; }

    // Set once at start; shared by every handle.
    static void SetLoadResourceFunc(LoadResource loader);
    // The standard loader's copy: a buffer of exactly the bytes' length holding all of them;
    // empty for no bytes or more than the library can address.
    static ResourceBuffer CopyToBuffer(std::span<const uint8_t> bytes);

protected:
    virtual void* InitObject(const void* resource, uint32_t size) = 0;
    virtual void CloseObject(void* fileObject) = 0;

    void* FileObjectPtr = nullptr;

private:
    void Release();

    void* resourceFilePtr = nullptr;
    uint32_t resourceFileSize = 0;
    bool disposedValue = false;
};

}  // namespace Norvale::TextForge::Lib
