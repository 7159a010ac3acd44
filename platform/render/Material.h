#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

namespace platform::render {

// The few picture effects the app uses, each read from the material's named parameters when the
// renderer draws a graphic with it.
enum class MaterialEffect {
    None,
    // Each texel's colour moves towards "_EffectColor" by "_EffectFactor" (0..1), keeping the
    // texel's alpha. Factor 1 is a flat silhouette of the picture in that colour; the same
    // effect serves the fill-colour factor of images.
    ColorBlend,
    // A full-rectangle colour sweep: "_Value" 0..1 is its progress, "_Inverse" 1 covers (the
    // covered part grows from the leading side) and 0 uncovers (the covered part shrinks
    // towards the far side), "_Dir" x = 1 sweeps left to right and -1 right to left, "_Color" is
    // its colour. The picture itself is not drawn.
    Wipe,
    // The picture (a camera image) with the texture "_ARTex" laid over it, shifted up by
    // "_VerticalOffset" times the rectangle's height.
    PhotoBlend,
};

// A material: an effect and named float, vector, colour and texture parameters. Materials are
// shared between the graphics that use them (the wipe, the photo blend), so parameter changes show
// on all of them. A parameter that was never set reads as its default.
class Material {
public:
    static constexpr const char* EffectColor = "_EffectColor";
    static constexpr const char* EffectFactor = "_EffectFactor";
    static constexpr const char* WipeValue = "_Value";
    static constexpr const char* WipeInverse = "_Inverse";
    static constexpr const char* WipeDir = "_Dir";
    static constexpr const char* WipeColor = "_Color";
    static constexpr const char* ARTex = "_ARTex";
    static constexpr const char* VerticalOffset = "_VerticalOffset";

    explicit Material(MaterialEffect effect = MaterialEffect::None, std::string name = {})
        : effect_(effect), name_(std::move(name)) {}

    static std::shared_ptr<Material> Create(MaterialEffect effect, std::string name = {}) {
        return std::make_shared<Material>(effect, std::move(name));
    }

    MaterialEffect Effect() const { return effect_; }
    const std::string& Name() const { return name_; }

    void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
    float GetFloat(std::string_view name, float fallback = 0.0f) const { return Get(floats_, name, fallback); }
    bool HasFloat(std::string_view name) const { return Find(floats_, name) != nullptr; }

    void SetVector(std::string_view name, Vec4 value) { Set(vectors_, name, value); }
    Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const { return Get(vectors_, name, fallback); }

    void SetColor(std::string_view name, Color value) { Set(colors_, name, value); }
    Color GetColor(std::string_view name, Color fallback = Color::White()) const {
        return Get(colors_, name, fallback);
    }

    void SetTexture(std::string_view name, TextureRef value) { Set(textures_, name, std::move(value)); }
    TextureRef GetTexture(std::string_view name) const { return Get(textures_, name, TextureRef{}); }

private:
    template <typename T>
    using Table = std::vector<std::pair<std::string, T>>;

    // A material holds a handful of parameters; a linear scan beats hashing at that size.
    template <typename T>
    static const T* Find(const Table<T>& table, std::string_view name) {
        for (const auto& [key, value] : table)
            if (key == name) return &value;
        return nullptr;
    }
    template <typename T>
    static void Set(Table<T>& table, std::string_view name, T value) {
        for (auto& [key, existing] : table)
            if (key == name) {
                existing = std::move(value);
                return;
            }
        table.emplace_back(std::string(name), std::move(value));
    }
    template <typename T>
    static T Get(const Table<T>& table, std::string_view name, T fallback) {
        const T* found = Find(table, name);
        return found ? *found : fallback;
    }

    MaterialEffect effect_;
    std::string name_;
    Table<float> floats_;
    Table<Vec4> vectors_;
    Table<Color> colors_;
    Table<TextureRef> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace platform::render
