/*
 * Converts camera pictures to textures, giving one result per input at the same index. Failed
 * pictures keep their place as null, so callers can match both lists by position.
 */
#include "collection/CameraPhotos.h"

#include <cstring>

#include "platform/base/Log.h"

namespace collection {
namespace {

std::shared_ptr<platform::render::Texture> ToTexture(const cv::Mat& mat) {
    // The copy below assumes four bytes per pixel, so other formats give null.
    if (mat.empty() || mat.type() != CV_8UC4) return nullptr;
    const size_t row = static_cast<size_t>(mat.cols) * 4;
    std::vector<uint8_t> rgba(row * static_cast<size_t>(mat.rows));
    // Copied row by row because a cv::Mat may have padding between rows, while the texture data is
    // packed.
    for (int y = 0; y < mat.rows; ++y) std::memcpy(&rgba[row * static_cast<size_t>(y)], mat.ptr(y), row);
    auto texture = platform::render::Texture::Create(mat.cols, mat.rows, std::move(rgba));
    if (!texture) {
        platform::Log::Warning("session photo dropped: " + texture.error());
        return nullptr;
    }
    return std::move(texture).value();
}

}  // namespace

std::vector<std::shared_ptr<platform::render::Texture>> ToTextures(
    const std::vector<std::shared_ptr<const cv::Mat>>& pictures) {
    std::vector<std::shared_ptr<platform::render::Texture>> textures;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::shared_ptr<platform::render::Texture> texture;
        // Sameness is judged by pointer, not by content. A picture that failed earlier left null
        // there, so it is tried again.
        for (size_t j = 0; j < i && !texture; ++j)
            if (pictures[j] && pictures[j] == pictures[i]) texture = textures[j];
        if (!texture && pictures[i]) texture = ToTexture(*pictures[i]);
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace collection
