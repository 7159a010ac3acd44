#pragma once

#include <cstdint>
#include <string>

namespace core {

// The developer switches and number fields read by the game, the album, the costume screen and
// the text display. Shipped builds never change them: the boss switch is on and every other
// switch off, which is the app's normal behaviour. The developer panel that edits them is a
// settings screen of its own; this holds its values.
class DeveloperSettings {
public:
    // The app's one instance.
    static DeveloperSettings& Instance();

    bool bossToggle = true;
    bool soonToggle = false;
    bool showRatioToggle = false;
    bool tapBrushingToggle = false;
    bool noFaceTrackingToggle = false;
    bool showCritterEditorToggle = false;
    bool shrinkTextHighlightToggle = false;
    bool forceRatioToggle = false;
    std::string forceRatioField;
    bool forceCritterToggle = false;
    std::string forceCritterIdField;

    bool ShowCritterEditor() const { return showCritterEditorToggle; }
    bool NoFaceTrackingActive() const { return noFaceTrackingToggle; }
    bool ShrinkTextHighlightActive() const { return shrinkTextHighlightToggle; }
    bool IsBossActive() const { return bossToggle; }
    bool IsSoon() const { return soonToggle; }
    bool ShowRatioActive() const { return showRatioToggle; }
    bool TapBrushingActive() const { return tapBrushingToggle; }

    // The forced capture ratio; -1 unless its switch is on and the field holds a whole number.
    int32_t ForceRatio() const;
    // The forced target's roster number; -1 unless its switch is on and the field holds a whole
    // number.
    int32_t ForceCritterId() const;

    // Decimal integer text as a text field holds it (surrounding spaces allowed); -1 for an
    // empty field or text that is not a whole number in range, which is logged.
    static int32_t ParseField(const std::string& text);
};

}  // namespace core
