#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Texture.h"

namespace collection {

// The candidate photos of the photo choice and who owns them. The session's list may repeat a
// photo to fill the four tiles and may hold empty places where no photo was taken; every
// distinct photo is released exactly once, and an empty tile cannot be chosen.
class PhotoOwnership {
public:
    using Photo = std::shared_ptr<platform::render::Texture>;
    // Frees a photo's texture (the renderer's copy and the pixels).
    using Release = std::function<void(const Photo&)>;

    static constexpr int32_t TileCount = 4;

    explicit PhotoOwnership(Release release) : release_(std::move(release)) {}

    // Takes the candidates; places beyond the list stay empty.
    void Reset(std::vector<Photo> candidates);
    // No photo at all: the photo step is skipped and nothing needs releasing.
    bool SkipsChoice() const;
    bool CanChoose(int32_t tile) const;
    const Photo& TileAt(int32_t tile) const;
    // Selects a tile; false for an empty or unknown tile.
    bool Choose(int32_t tile);
    std::optional<int32_t> chosen() const { return chosen_; }

    // OK: releases every photo but the chosen one and hands that one over to the editor, which
    // releases it when it closes.
    Photo DestroyOtherPhotos();
    // Quit: releases every photo once.
    void DestroyAllPhotos();

private:
    void ReleaseDistinct(const Photo& keep);

    Release release_;
    std::vector<Photo> tiles_;
    std::optional<int32_t> chosen_;
};

}  // namespace collection
