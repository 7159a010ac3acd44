/*
 * Turns play requests into back-end voices and keeps their ids: one for the main play, where 0
 * means none, and a list for the one-shots. The setters for volume, pitch, loop and group store
 * their value and call ApplySettings, which sends fresh settings to the voices. Play and
 * PlayOneShot build theirs with the same SettingsFor.
 */
#include "platform/audio/Player.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

Player::~Player() {
    Stop();
    // Leaves the mixer's list, so that a later SetParameter does not reach a destroyed player.
    mixer_.Unregister(this);
}

void Player::SetClip(std::shared_ptr<const Clip> clip) {
    if (clip == clip_) return;
    // Only the main voice is stopped; one-shots of the old clip play on.
    if (main_ != 0) {
        mixer_.GetBackend().Stop(main_);
        main_ = 0;
    }
    clip_ = std::move(clip);
}

void Player::SetVolume(float volume) {
    // std::clamp would pass NaN on, so it is caught first and becomes silence.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplySettings();
}

void Player::SetPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, MinPitch, MaxPitch);
    ApplySettings();
}

void Player::SetLoop(bool loop) {
    loop_ = loop;
    ApplySettings();
}

void Player::SetGroup(MixerGroup group) {
    group_ = group;
    ApplySettings();
}

void Player::Play() {
    Backend& backend = mixer_.GetBackend();
    if (main_ != 0) backend.Stop(main_);
    main_ = clip_ ? backend.Start(clip_, SettingsFor(1.0f, loop_)) : 0;
}

void Player::PlayOneShot(float volumeScale) {
    if (!clip_) return;
    Backend& backend = mixer_.GetBackend();
    // Drops the one-shots that have ended, so the list does not grow with each effect played.
    std::erase_if(oneShots_, [&](const OneShot& shot) { return !backend.IsPlaying(shot.voice); });
    // There is no upper limit: volume 0.5 at a scale of 3 gives 1.5 before the group's gain.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    if (VoiceId voice = backend.Start(clip_, SettingsFor(scale, false)); voice != 0)
        oneShots_.push_back(OneShot{voice, scale});
}

void Player::Stop() {
    Backend& backend = mixer_.GetBackend();
    if (main_ != 0) backend.Stop(main_);
    main_ = 0;
    for (const OneShot& shot : oneShots_) backend.Stop(shot.voice);
    oneShots_.clear();
}

// main_ keeps its id after the clip has run out, so the back end has to be asked as well.
bool Player::IsPlaying() const { return main_ != 0 && mixer_.GetBackend().IsPlaying(main_); }

VoiceSettings Player::SettingsFor(float scale, bool loop) const {
    // Volume 0.5, scale 0.5 and a group at -20 dB (gain 0.1) give 0.025.
    return VoiceSettings{volume_ * scale * mixer_.GroupGain(group_), pitch_, loop};
}

void Player::ApplySettings() {
    Backend& backend = mixer_.GetBackend();
    if (main_ != 0) backend.Update(main_, SettingsFor(1.0f, loop_));
    std::erase_if(oneShots_, [&](const OneShot& shot) { return !backend.IsPlaying(shot.voice); });
    // The stored scale is needed to work out the gain again. Loop stays false, so SetLoop cannot
    // make a one-shot endless.
    for (const OneShot& shot : oneShots_) backend.Update(shot.voice, SettingsFor(shot.scale, false));
}

}  // namespace platform::audio
