#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Backend.h"
#include "platform/audio/Mixer.h"

namespace platform::audio {

// Plays one clip at a time into a mixer group, and layers one-shots of it on top. Volume, pitch
// and group changes reach every sound the player is making; the loop switch reaches the main
// play. Made by Mixer::CreatePlayer; destroying a player silences it. Main thread only.
class Player {
public:
    // Pitch is kept within these bounds so that every single play comes to an end.
    static constexpr float MinPitch = 0.01f;
    static constexpr float MaxPitch = 16.0f;

    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Replacing the clip stops the main play; setting the same clip again changes nothing.
    void SetClip(std::shared_ptr<const Clip> clip);
    const std::shared_ptr<const Clip>& GetClip() const { return clip_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    void SetGroup(MixerGroup group);
    MixerGroup Group() const { return group_; }

    // Starts the clip from its beginning, restarting it when it plays; one-shots go on.
    void Play();
    // Another instance of the clip, once, at volume times `volumeScale`, beside whatever plays.
    void PlayOneShot(float volumeScale = 1.0f);
    // Stops the main play and every one-shot.
    void Stop();
    // Whether the main play sounds (one-shots do not count).
    bool IsPlaying() const;

private:
    friend class Mixer;

    struct OneShot {
        VoiceId voice;
        float scale;
    };

    explicit Player(Mixer& mixer) : mixer_(mixer) {}
    VoiceSettings SettingsFor(float scale, bool loop) const;
    // Pushes volume, pitch, group and loop to the voices that still sound.
    void ApplySettings();

    Mixer& mixer_;
    std::shared_ptr<const Clip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    MixerGroup group_ = MixerGroup::BGM;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace platform::audio
