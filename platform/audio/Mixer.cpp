/*
 * Holds the volume of the two groups and carries each change to the players. SetParameter stores
 * the decibels and the gain, then has the group's players send new settings to the back end. The
 * player list holds plain pointers: CreatePlayer adds one, and the player's destructor takes it
 * out through Unregister.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Player.h"

namespace platform::audio {

Mixer::Mixer(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Mixer::~Mixer() = default;

// -20 dB gives 0.1 and 0 dB gives 1. The formula would still give 0.0001 at -80 dB, so the cut
// there makes silence exact.
float Mixer::DbToGain(float dB) {
    if (dB <= SilentDb) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

std::optional<MixerGroup> Mixer::GroupOfParameter(std::string_view name) {
    if (name == "BGMVolume") return MixerGroup::BGM;
    if (name == "SEVolume") return MixerGroup::SE;
    return std::nullopt;
}

bool Mixer::SetParameter(std::string_view name, float dB) {
    const std::optional<MixerGroup> group = GroupOfParameter(name);
    if (!group || std::isnan(dB)) return false;
    Group& target = groups_[static_cast<size_t>(*group)];
    target.dB = dB;
    // Must be set before the loop, as ApplySettings reads it back through GroupGain.
    target.gain = DbToGain(dB);
    for (Player* player : players_)
        if (player->Group() == *group) player->ApplySettings();
    return true;
}

std::optional<float> Mixer::GetParameter(std::string_view name) const {
    const std::optional<MixerGroup> group = GroupOfParameter(name);
    if (!group) return std::nullopt;
    return groups_[static_cast<size_t>(*group)].dB;
}

std::unique_ptr<Player> Mixer::CreatePlayer() {
    // The constructor is private to Player and its friend Mixer, so std::make_unique cannot call
    // it.
    std::unique_ptr<Player> player(new Player(*this));
    players_.push_back(player.get());
    return player;
}

void Mixer::Unregister(Player* player) { std::erase(players_, player); }

}  // namespace platform::audio
