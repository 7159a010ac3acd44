#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace collection {

// The session's candidate pictures (RGBA camera images, shared) as textures the photo screens
// show. A picture that stands in several places becomes one texture standing there too, so that
// it is released once; an empty or unreadable picture becomes an empty place.
std::vector<std::shared_ptr<platform::render::Texture>> ToTextures(
    const std::vector<std::shared_ptr<const cv::Mat>>& pictures);

}  // namespace collection
