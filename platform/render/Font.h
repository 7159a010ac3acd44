#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::assets {
class AssetStore;
}

namespace platform::render {

// A font face (a TTF/OTF file, or one face of a .ttc collection) through SDL2_ttf. Faces are
// shared and cached by file and face index, so every label of a language uses one Font; each
// pixel size a label asks for is opened once and kept with the face.
class Font {
public:
    static Result<std::shared_ptr<Font>> Load(const assets::AssetStore& store, std::string_view key,
                                              int faceIndex = 0);
    static Result<std::shared_ptr<Font>> LoadFile(const std::filesystem::path& path, int faceIndex = 0);
    // The plain system font (DejaVu Sans) for labels that take no language font.
    static Result<std::shared_ptr<Font>> System();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    int FaceIndex() const { return faceIndex_; }

    // The face at a pixel size (clamped to 1..512); null only when SDL2_ttf cannot open it.
    TTF_Font* AtSize(int pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

private:
    Font(std::filesystem::path path, int faceIndex) : path_(std::move(path)), faceIndex_(faceIndex) {}

    std::filesystem::path path_;
    int faceIndex_;
    mutable std::map<int, TTF_Font*> sizes_;
};

using FontRef = std::shared_ptr<Font>;

}  // namespace platform::render
