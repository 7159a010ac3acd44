#pragma once

#include <cstdint>

#include "platform/scene/Singleton.h"

namespace core {

// Free storage of the app's data folder. A failing query is logged and answers 0 MB, so the
// callers' low-storage checks stop rather than write into a full disk.
class DiskManager : public platform::scene::Singleton<DiskManager> {
public:
    int GetFreeDiskSpaceMB();

private:
    friend class platform::scene::Singleton<DiskManager>;
    DiskManager() = default;
};

}  // namespace core
