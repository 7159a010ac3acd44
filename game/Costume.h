#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/data/CostumeData.h"
#include "core/ui/UtilAssets.h"
#include "detection/ARLayer.h"
#include "game/ARProjection.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace game {

class CostumeEffect;

// The costume the player wears over the head in the camera picture: a normal look, and a good
// look with its own particles while the brushing is good. It follows the head pose; a clean
// sparkle and a change smoke play above it.
//
// The component sits on the head's node, which Follow places where the pose puts the head
// model's origin, in canvas units per head-model unit and turned with the head. The overlay is
// its child at the costume row's position and scale, in those units, as the AR objects are.
class Costume : public platform::scene::Component {
public:
    // The costume pictures' width in head-model units at scale 1.
    static constexpr float PictureUnits = 2.56f;
    static constexpr float PicturePixels = 256.0f;

    // Makes the head's node and the overlay under `parent` (the AR layer; hidden until a face
    // is tracked).
    static Costume& Build(platform::scene::Node& parent);

    // Dresses the overlay in the row's pictures, placement and effect; `changed` plays the
    // change smoke when the overlay is shown. The good look and the sparkle end.
    void Reset(const core::CostumeData& costume, bool changed);
    bool Good() const { return good; }
    void SetGood(bool on);
    // The clean sparkle is playing.
    bool Clean() const;
    // Plays the sparkle, or stops its emission and lets its live particles finish.
    void SetClean(bool on);

    // Places the head's node where the pose puts the head model's origin, scaled and turned
    // with the head; nothing moves while there is no pose.
    void Follow(const BrushDetection::ARConfig::Pose& pose, const ARProjection& projection,
                const ARProjection::FrameOnCanvas& frame);
    // The costume as the camera frame sees it, for photos: its picture placed on a layer of
    // `pixelScale` times the frame's size; empty while it is hidden or not yet placed.
    BrushDetection::ARLayer ARLayer(int pixelScale) const;

    // Shown while a face is tracked (the detection side decides).
    void SetShown(bool on);
    bool IsShown() const;

    int32_t CostumeId() const { return costumeId_; }
    platform::scene::Node& Overlay() const { return *overlay_; }

    // Sound, replaceable by tests; by default the scene's sound manager.
    std::function<void(std::string_view key)> playSE;

    platform::ui::ParticleEmitter* costumeCleanEffect = nullptr;
    platform::ui::ParticleEmitter* costumeChangeEffect = nullptr;
    Util::SpriteHolder costume0;
    Util::SpriteHolder costume1;
    CostumeEffect* costumeEffect = nullptr;
    bool good = false;

private:
    platform::ui::Image* image_ = nullptr;
    // The last placement of the head on the frame (frame pixels from its centre, y up).
    ARProjection::Placement onFrame_;
    cv::Size2f frameSize_{0, 0};
    platform::scene::Node* overlay_ = nullptr;
    int32_t costumeId_ = 0;
    int32_t x_ = 0, y_ = 150, scale_ = 40;
};

}  // namespace game
