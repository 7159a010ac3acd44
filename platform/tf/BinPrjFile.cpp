/*
 * Opens a project file through the library and looks up tag names in it.
 */
#include "platform/tf/BinPrjFile.h"

#include "platform/tf/Libtf.h"

namespace Norvale::TextForge::Lib {

void* BinPrjFile::InitObject(const void* resource, uint32_t size) { return Libtf::TFL_InitProject(resource, size); }

void BinPrjFile::CloseObject(void* fileObject) { Libtf::TFL_CloseProject(fileObject); }

std::string BinPrjFile::GetTagName(uint16_t groupId, uint16_t tagId) const {
    if (!IsFileLoaded()) return {};
    const char* name = Libtf::TFL_GetTagName(FileObjectPtr, groupId, tagId);
    // A std::string must not be built from null, so a missing name becomes empty text.
    return name != nullptr ? std::string(name) : std::string();
}

}  // namespace Norvale::TextForge::Lib
