#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/Backend.h"

namespace platform::audio {

class Player;

// The mixer's two output groups: music and jingles, and effects.
enum class MixerGroup { BGM = 0, SE = 1 };

// Owns the back end and scales each group by an exposed decibel parameter: "BGMVolume" for
// MixerGroup::BGM and "SEVolume" for MixerGroup::SE, both 0 dB to begin with. -80 dB and below is
// silence. A tween fades a group by calling SetParameter each step. Main thread only; the mixer
// must outlive its players.
class Mixer {
public:
    static constexpr float SilentDb = -80.0f;

    explicit Mixer(std::unique_ptr<Backend> backend);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // 10^(dB / 20); 0 at SilentDb and below.
    static float DbToGain(float dB);

    // False, with nothing changed, for an unknown name or a value that is not a number.
    bool SetParameter(std::string_view name, float dB);
    std::optional<float> GetParameter(std::string_view name) const;
    float GroupGain(MixerGroup group) const { return groups_[static_cast<size_t>(group)].gain; }

    // A new idle player in the BGM group at volume 1.
    std::unique_ptr<Player> CreatePlayer();
    Backend& GetBackend() { return *backend_; }

private:
    friend class Player;

    struct Group {
        float dB = 0.0f;
        float gain = 1.0f;
    };

    static std::optional<MixerGroup> GroupOfParameter(std::string_view name);
    void Unregister(Player* player);

    std::unique_ptr<Backend> backend_;
    std::array<Group, 2> groups_{};
    std::vector<Player*> players_;
};

}  // namespace platform::audio
